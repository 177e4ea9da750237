#include "position.h"

#include <vector>

#include "catalogue.h"

namespace {

uint32_t ringsMask(int rings)
{
    return rings <= 0 ? 0 : rings >= positionCapacity ? ~uint32_t{0} : (uint32_t{1} << rings) - 1;
}

// The ring that changes between places p - 1 and p: the lowest set bit of p.
int ringChangedAt(uint32_t place)
{
    return lowestBit(place) + 1;
}

// The double move links place p with p + 2 where p is 0 or 5 modulo 8: there
// rings 1 and 2 are both off or both on and the places above are the same.
bool shortcutUp(uint32_t place)
{
    return (0x21U >> (place & 7) & 1) != 0;
}

bool shortcutDown(uint32_t place)
{
    return (0x84U >> (place & 7) & 1) != 0;
}

// How many shortcuts start at a place below `place`.
long shortcutsBelow(uint32_t place)
{
    const uint32_t rest = place & 7;
    return 2 * static_cast<long>(place >> 3) + (rest > 0 ? 1 : 0) + (rest > 5 ? 1 : 0);
}

}  // namespace

int bitCount(uint32_t bits)
{
    int count = 0;
    for (; bits != 0; bits &= bits - 1) {
        ++count;
    }
    return count;
}

// Each run of three rings or more as a range, the others one by one, in a
// list of the language's way.
std::string ringList(uint32_t rings)
{
    std::vector<std::string> items;
    for (int first = 1; first <= positionCapacity; ++first) {
        if ((rings >> (first - 1) & 1) == 0) {
            continue;
        }
        int last = first;
        while (last < positionCapacity && (rings >> last & 1) != 0) {
            ++last;
        }
        if (last - first >= 2) {
            items.push_back(
                fill(tr("{first} to {last}"), {{"first", std::to_string(first)}, {"last", std::to_string(last)}}));
        } else {
            for (int ring = first; ring <= last; ++ring) {
                items.push_back(std::to_string(ring));
            }
        }
        first = last;
    }
    return listWords(items);
}

std::string ringsNamed(uint32_t rings)
{
    return fill(trCount("ring {rings}", "rings {rings}", bitCount(rings)), {{"rings", ringList(rings)}});
}

PositionText readPosition(const std::string &text, Position &position)
{
    if (text.empty()) {
        return PositionText::empty;
    }
    if (text.find_first_not_of("01") != std::string::npos) {
        return PositionText::notBinary;
    }
    if (text.size() > static_cast<size_t>(positionCapacity)) {
        return PositionText::tooLong;
    }
    position = {static_cast<int>(text.size()), 0};
    for (size_t i = 0; i < text.size(); ++i) {
        position.on |= static_cast<uint32_t>(text[i] == '1') << i;
    }
    return PositionText::valid;
}

std::string positionText(Position position)
{
    std::string text;
    for (int ring = 1; ring <= position.rings; ++ring) {
        text += ringIsOn(position, ring) ? '1' : '0';
    }
    return text;
}

Position allOn(int rings)
{
    return {rings, ringsMask(rings)};
}

Position allOff(int rings)
{
    return {rings, 0};
}

bool ringIsOn(Position position, int ring)
{
    return (position.on >> (ring - 1) & 1) != 0;
}

bool mayMove(Position position, int ring)
{
    return ring == 1 || (ringIsOn(position, ring - 1) && (position.on & ringsMask(ring - 2)) == 0);
}

// The ring before must be on; then the rings that are on among those
// before it, named together once: only what is in the way.
std::string moveRefusal(Position position, int ring)
{
    if (mayMove(position, ring)) {
        return "";
    }
    const uint32_t inTheWay = ring >= 3 ? position.on & ringsMask(ring - 2) : 0;
    const std::vector<Field> fields = {{"ring", std::to_string(ring - 1)}, {"rings", ringList(inTheWay)}};
    if (inTheWay == 0) {
        return fill(tr("ring {ring} must be on"), fields);
    }
    if (ringIsOn(position, ring - 1)) {
        return fill(trCount("ring {rings} must be off", "rings {rings} must be off", bitCount(inTheWay)), fields);
    }
    return fill(trCount("ring {ring} must be on and ring {rings} must be off",
                        "ring {ring} must be on and rings {rings} must be off", bitCount(inTheWay)),
                fields);
}

Position moved(Position position, int ring)
{
    position.on ^= uint32_t{1} << (ring - 1);
    return position;
}

bool mayMoveBoth(Position position)
{
    return position.rings >= 2 && ringIsOn(position, 1) == ringIsOn(position, 2);
}

Position moved(Position position, RingMove move)
{
    position.on ^= (move.both ? uint32_t{3} : uint32_t{1}) << (move.ring - 1);
    return position;
}

// The inverse of the Gray code: each bit of the place is the parity of the
// position's bits from there up.
uint32_t placeOf(Position position)
{
    uint32_t place = position.on;
    for (int shift = 1; shift < 32; shift <<= 1) {
        place ^= place >> shift;
    }
    return place;
}

// Under the double rule every shortcut that starts at or above the lower
// place and ends at or below the higher one saves a move.
long movesBetween(Position from, Position to, Rule rule)
{
    const uint32_t a = placeOf(from);
    const uint32_t b = placeOf(to);
    const uint32_t low = a < b ? a : b;
    const uint32_t high = a < b ? b : a;
    const long saved = rule == Rule::withDouble && high > low ? shortcutsBelow(high - 1) - shortcutsBelow(low) : 0;
    return static_cast<long>(high - low) - saved;
}

RingMove nextMove(Position from, Position to, Rule rule)
{
    Way way = wayBetween(from, to, rule);
    return walkOn(way);
}

Way wayBetween(Position from, Position to, Rule rule)
{
    return {from, placeOf(from), placeOf(to), rule};
}

// Between places p and p + 1 the Gray code changes in the lowest set bit of
// p + 1, so the ring that moves is read off the place, not searched for.
RingMove walkOn(Way &way)
{
    const bool forward = way.goalPlace > way.place;
    if (way.rule == Rule::withDouble && (forward ? shortcutUp(way.place) && way.place + 2 <= way.goalPlace
                                                 : shortcutDown(way.place) && way.place - 2 >= way.goalPlace)) {
        way.place = forward ? way.place + 2 : way.place - 2;
        way.at.on ^= 3;
        return {1, ringIsOn(way.at, 1) ? 1 : 0, true};
    }
    const int ring = ringChangedAt(forward ? way.place + 1 : way.place);
    way.place = forward ? way.place + 1 : way.place - 1;
    way.at.on ^= uint32_t{1} << (ring - 1);
    return {ring, ringIsOn(way.at, ring) ? 1 : 0};
}
