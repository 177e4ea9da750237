// The positions: the rule, the reasons for a refusal, the places on the line
// and the walk along it, checked for every position of 1 to 12 rings (the
// walk against the recursion in the drivers' tests).
#include "position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board.h"
#include "frames.h"
#include "search.h"

namespace {

std::vector<Position> everyPosition(int rings)
{
    std::vector<Position> positions;
    for (uint32_t on = 0; on < (uint32_t{1} << rings); ++on) {
        positions.push_back({rings, on});
    }
    return positions;
}

bool isOn(Position position, int ring)
{
    return (position.on >> (ring - 1) & 1) != 0;
}

// The rule as a puzzler states it, ring by ring.
bool allowed(Position position, int ring)
{
    if (ring == 1) {
        return true;
    }
    for (int below = 1; below <= ring - 2; ++below) {
        if (isOn(position, below)) {
            return false;
        }
    }
    return isOn(position, ring - 1);
}

// What is wrong with a move the walk makes from a position, or null.
const char *moveFault(Position from, RingMove move, Rule rule)
{
    if (move.ring < 1 || move.ring > from.rings) {
        return "no such ring";
    }
    if (move.both && rule != Rule::withDouble) {
        return "a double move under the single rule";
    }
    if (move.both && (move.ring != 1 || !doubleAllowed(from.on, from.rings) || isOn(from, 1) != isOn(from, 2))) {
        return "rings 1 and 2 may not move together";
    }
    if (!move.both && !allowed(from, move.ring)) {
        return "the rule forbids the move";
    }
    return isOn(from, move.ring) == (move.direction == 1) ? "ring already there" : nullptr;
}

// Walks from one position to another by nextMove, checking every move;
// returns the moves made. The first fault fails the test and ends the walk.
std::vector<Move> walk(Position from, Position to, Rule rule = Rule::single)
{
    std::vector<Move> moves;
    const long length = movesBetween(from, to, rule);
    while (from != to && static_cast<long>(moves.size()) <= length) {
        const RingMove move = nextMove(from, to, rule);
        if (const char *fault = moveFault(from, move, rule)) {
            ADD_FAILURE() << positionText(from) << " ring " << move.ring << (move.both ? "+2" : "") << ": " << fault;
            return moves;
        }
        moves.push_back({move.ring, move.direction, move.both});
        from = moved(from, {move.ring, move.direction, move.both});
    }
    EXPECT_EQ(from, to) << "did not arrive";
    EXPECT_EQ(static_cast<long>(moves.size()), length);
    return moves;
}

// Takes the way between two positions move by move, checking each against
// the rule; returns what went wrong, or an empty text.
std::string wayFault(int rings, uint32_t from, uint32_t to, int distance, Rule rule = Rule::single)
{
    int steps = 0;
    uint32_t at = from;
    for (Way way = wayBetween({rings, from}, {rings, to}, rule); !wayOver(way); ++steps) {
        if (steps == distance) {
            return "longer than " + std::to_string(distance);
        }
        const RingMove move = takeStep(way);
        if (move.both) {
            if (rule != Rule::withDouble || move.ring != 1 || !doubleAllowed(at, rings)) {
                return "rings 1 and 2 may not move together at " + std::to_string(at);
            }
            at ^= 3U;
        } else if (move.ring < 1 || move.ring > rings || !ruleAllows(at, move.ring)) {
            return "ring " + std::to_string(move.ring) + " may not move at " + std::to_string(at);
        } else {
            at ^= uint32_t{1} << (move.ring - 1);
        }
        if ((((at >> (move.ring - 1)) & 1) == 1) != (move.direction == 1) || way.at.on != at) {
            return "the move's direction or the way's position is wrong at " + std::to_string(at);
        }
    }
    return at != to ? "ends elsewhere" : steps != distance ? "shorter than the search" : "";
}

// The way from one position to another is as short as a search over the
// rule finds, and every move on it is one the rule allows.
void expectShortestAsSearched(int rings, uint32_t from, const std::vector<int> &distance, uint32_t to)
{
    const std::string fault = wayFault(rings, from, to, distance[to]);
    const long counted = movesBetween({rings, from}, {rings, to});
    if (!fault.empty() || counted != distance[to]) {
        ADD_FAILURE() << positionText({rings, from}) << " to " << positionText({rings, to}) << ": " << fault
                      << ", counted " << counted << ", searched " << distance[to];
    }
}

// Every pair of positions up to 8 rings; beyond, the way from a seeded
// sample of starts to the line's two ends, ring n alone and a few others.
TEST(Positions, everyWayIsTheShortestThatASearchFinds)
{
    for (int rings = 1; rings <= 8; ++rings) {
        const uint32_t count = uint32_t{1} << rings;
        for (uint32_t from = 0; from < count && !HasFailure(); ++from) {
            const std::vector<int> distance = distancesFrom(rings, from);
            for (uint32_t to = 0; to < count; ++to) {
                expectShortestAsSearched(rings, from, distance, to);
            }
        }
    }
    std::mt19937 random(20261224);
    for (int rings = 9; rings <= maxItems && !HasFailure(); ++rings) {
        const uint32_t last = (uint32_t{1} << rings) - 1;
        std::uniform_int_distribution<uint32_t> any(0, last);
        for (int sample = 0; sample < 128; ++sample) {
            const uint32_t from = any(random);
            const std::vector<int> distance = distancesFrom(rings, from);
            for (const uint32_t to : {uint32_t{0}, last, uint32_t{1} << (rings - 1), any(random), any(random)}) {
                expectShortestAsSearched(rings, from, distance, to);
            }
        }
    }
}

// How many shortest ways lead from the search's start to each position,
// counted over the rules as the search states them.
std::vector<long> shortestWayCounts(int rings, const std::vector<int> &distance, bool withDouble)
{
    std::vector<uint32_t> byDistance(distance.size());
    for (uint32_t on = 0; on < distance.size(); ++on) {
        byDistance[on] = on;
    }
    std::sort(byDistance.begin(), byDistance.end(), [&](uint32_t a, uint32_t b) { return distance[a] < distance[b]; });
    std::vector<long> count(distance.size(), 0);
    count[byDistance[0]] = 1;
    for (const uint32_t on : byDistance) {
        for (int ring = 0; ring <= rings; ++ring) {
            const bool allowedHere = ring == 0 ? withDouble && doubleAllowed(on, rings) : ruleAllows(on, ring);
            const uint32_t before = ring == 0 ? on ^ 3U : on ^ (uint32_t{1} << (ring - 1));
            if (allowedHere && distance[before] == distance[on] - 1) {
                count[on] += count[before];
            }
        }
    }
    return count;
}

// Under the double rule too the way is as short as the search finds, every
// move on it allowed, and no other way is as short.
TEST(Positions, underTheDoubleRuleEveryWayIsTheOneShortestThatASearchFinds)
{
    for (int rings = 1; rings <= 8; ++rings) {
        const uint32_t count = uint32_t{1} << rings;
        for (uint32_t from = 0; from < count; ++from) {
            const std::vector<int> distance = distancesFrom(rings, from, true);
            const std::vector<long> ways = shortestWayCounts(rings, distance, true);
            for (uint32_t to = 0; to < count; ++to) {
                const std::string fault = wayFault(rings, from, to, distance[to], Rule::withDouble);
                const long counted = movesBetween({rings, from}, {rings, to}, Rule::withDouble);
                if (!fault.empty() || counted != distance[to] || ways[to] != 1) {
                    FAIL() << positionText({rings, from}) << " to " << positionText({rings, to}) << ": " << fault
                           << ", counted " << counted << ", searched " << distance[to] << ", " << ways[to]
                           << " shortest ways";
                }
            }
        }
    }
}

// All off from all on, and all on from all off: 2^(n+1)/3 moves one ring at
// a time; 2^(n-1) for odd n and 2^(n-1) - 1 for even n with the double move.
TEST(Positions, theCountsForOneToTwelveRingsUnderBothRules)
{
    const long single[] = {1, 2, 5, 10, 21, 42, 85, 170, 341, 682, 1365, 2730};
    const long withDouble[] = {1, 1, 4, 7, 16, 31, 64, 127, 256, 511, 1024, 2047};
    for (int rings = 1; rings <= maxItems; ++rings) {
        SCOPED_TRACE(rings);
        const auto n = static_cast<size_t>(rings - 1);
        for (const auto &[rule, wanted] :
             {std::make_pair(Rule::single, single[n]), std::make_pair(Rule::withDouble, withDouble[n])}) {
            EXPECT_EQ(movesBetween(allOn(rings), allOff(rings), rule), wanted);
            EXPECT_EQ(movesBetween(allOff(rings), allOn(rings), rule), wanted);
            EXPECT_EQ(static_cast<long>(walk(allOn(rings), allOff(rings), rule).size()), wanted);
            EXPECT_EQ(static_cast<long>(walk(allOff(rings), allOn(rings), rule).size()), wanted);
        }
        EXPECT_EQ(withDouble[n], (1L << (rings - 1)) - (rings % 2 == 0 ? 1 : 0));
    }
}

// The longest shortest way of twelve rings with the double move: 3071 moves,
// from all off to 100000000001 (and from 000000000001 to all off).
TEST(Positions, theLongestTwelveRingWayWithTheDoubleMoveIs3071)
{
    long longest = 0;
    for (uint32_t from = 0; from < 4096; from += 1) {
        for (const uint32_t to : {uint32_t{0}, uint32_t{4095}, uint32_t{0b100000000001}, uint32_t{0b100000000000}}) {
            longest = std::max(longest, movesBetween({12, from}, {12, to}, Rule::withDouble));
        }
    }
    EXPECT_EQ(longest, 3071);
    EXPECT_EQ(movesBetween(positionOf("000000000000"), positionOf("100000000001"), Rule::withDouble), 3071);
    EXPECT_EQ(movesBetween(positionOf("000000000001"), positionOf("000000000000"), Rule::withDouble), 3071);
    EXPECT_EQ(walk(positionOf("000000000000"), positionOf("100000000001"), Rule::withDouble).size(), 3071u);
}

// The walk's next move from a position towards a goal depends on nothing
// else, so checking that move from every position checks every walk: it is
// allowed and brings the walk one move nearer, and only the goal is none
// away. A walk from any position thus arrives in its distance.
TEST(Positions, everyPositionWalksToAllOffAndAllOnInItsDistance)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        for (const Position position : everyPosition(rings)) {
            for (const Position goal : {allOff(rings), allOn(rings)}) {
                for (const Rule rule : {Rule::single, Rule::withDouble}) {
                    const long distance = movesBetween(position, goal, rule);
                    if (position == goal || distance <= 0) {
                        ASSERT_EQ(position == goal, distance == 0) << positionText(position);
                        continue;
                    }
                    const RingMove move = nextMove(position, goal, rule);
                    const char *fault = moveFault(position, move, rule);
                    const std::string why = fault != nullptr ? fault : "allowed";
                    const long after =
                        movesBetween(moved(position, {move.ring, move.direction, move.both}), goal, rule);
                    ASSERT_TRUE(fault == nullptr && after == distance - 1)
                        << positionText(position) << " to " << positionText(goal) << ": " << why << ", " << after
                        << " to go after the move, not " << distance - 1;
                }
            }
        }
        EXPECT_EQ(movesBetween(allOn(rings), allOff(rings)), (1L << (rings + 1)) / 3);
    }
}

TEST(Positions, walksBetweenArbitraryPositionsAreShortestAndLegal)
{
    std::mt19937 random(20261222);
    for (int rings = 1; rings <= maxItems; ++rings) {
        std::uniform_int_distribution<uint32_t> any(0, (uint32_t{1} << rings) - 1);
        for (int sample = 0; sample < 200; ++sample) {
            const Position from = {rings, any(random)};
            const Position to = {rings, any(random)};
            SCOPED_TRACE(positionText(from) + " to " + positionText(to));
            walk(from, to);
            walk(from, to, Rule::withDouble);
            // the way there and the way back are one way, reversed
            EXPECT_EQ(movesBetween(from, to), movesBetween(to, from));
            EXPECT_EQ(movesBetween(from, to, Rule::withDouble), movesBetween(to, from, Rule::withDouble));
        }
    }
}

// The position at a place of the line, as the reflected Gray code orders
// them: the line's neighbours differ in one ring.
Position positionAt(int rings, uint32_t place)
{
    return {rings, (place ^ (place >> 1)) & ((uint32_t{1} << rings) - 1)};
}

TEST(Positions, placesAreAOneToOneLine)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        std::vector<bool> seen(size_t{1} << rings);
        for (uint32_t place = 0; place < (uint32_t{1} << rings); ++place) {
            const Position position = positionAt(rings, place);
            ASSERT_EQ(placeOf(position), place);
            ASSERT_FALSE(seen[position.on]);
            seen[position.on] = true;
            if (place > 0) {  // neighbours on the line are one move apart
                const uint32_t changed = position.on ^ positionAt(rings, place - 1).on;
                ASSERT_EQ(changed & (changed - 1), 0u);
            }
        }
    }
}

// Every refusal is true and names every ring in the way, and no other.
TEST(Positions, refusalsNameOnlyTheRingsInTheWay)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        for (const Position position : everyPosition(rings)) {
            for (int ring = 1; ring <= rings; ++ring) {
                const std::string reason = moveRefusal(position, ring);
                ASSERT_EQ(mayMove(position, ring), allowed(position, ring));
                ASSERT_EQ(reason.empty(), allowed(position, ring)) << positionText(position) << " " << ring;
                if (reason.empty()) {
                    continue;
                }
                std::vector<std::string> wanted;
                if (!isOn(position, ring - 1)) {
                    wanted.push_back("ring " + std::to_string(ring - 1) + " must be on");
                }
                // The rings in the way, named together once (ringsNamed has its own table).
                uint32_t inTheWay = 0;
                for (int before = 1; before <= ring - 2; ++before) {
                    if (isOn(position, before)) {
                        inTheWay |= uint32_t{1} << (before - 1);
                    }
                }
                if (inTheWay != 0) {
                    wanted.push_back(ringsNamed(inTheWay) + " must be off");
                }
                std::string joined;
                for (const std::string &part : wanted) {
                    joined += (joined.empty() ? "" : " and ") + part;
                }
                ASSERT_EQ(reason, joined) << positionText(position) << " " << ring;
            }
        }
    }
    EXPECT_EQ(moveRefusal({4, 0b0000}, 4), "ring 3 must be on");
    EXPECT_EQ(moveRefusal({4, 0b1101}, 4), "ring 1 must be off");  // 1011: only ring 1 is in the way
    EXPECT_EQ(moveRefusal({6, 0b011011}, 6), "rings 1, 2 and 4 must be off");
    EXPECT_EQ(moveRefusal({6, 0b010111}, 6), "rings 1 to 3 must be off");
    EXPECT_EQ(moveRefusal({5, 0b00001}, 5), "ring 4 must be on and ring 1 must be off");
}

// A set of rings in words: a run of three or more as a range, two as "1
// and 2", the last item joined by "and".
TEST(Positions, ringsAreNamedWithRunsAsRanges)
{
    const struct {
        uint32_t rings;
        const char *words;
    } cases[] = {
        {0b1, "ring 1"},
        {0b100, "ring 3"},
        {0b11, "rings 1 and 2"},
        {0b111, "rings 1 to 3"},
        {0b1101, "rings 1, 3 and 4"},
        {0b10111111111, "rings 1 to 9 and 11"},
        {0b110110100, "rings 3, 5, 6, 8 and 9"},
        {0b111000111, "rings 1 to 3 and 7 to 9"},
        {0b101, "rings 1 and 3"},
        {0xfff, "rings 1 to 12"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ringsNamed(c.rings), c.words) << c.rings;
    }
}

TEST(Positions, textsRoundTripAndBadOnesAreRefused)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        for (const Position position : everyPosition(rings)) {
            const std::string text = positionText(position);
            ASSERT_EQ(text.size(), static_cast<size_t>(rings));
            Position read = {};
            ASSERT_EQ(readPosition(text, read), PositionText::valid);
            ASSERT_EQ(read, position);
        }
    }
    Position read = {};
    readPosition("1000000", read);
    EXPECT_EQ(read, (Position{7, 1})) << "ring 1 is the first digit";
    const std::pair<std::string, PositionText> bad[] = {
        {"", PositionText::empty},
        {"10x1", PositionText::notBinary},
        {"2", PositionText::notBinary},
        {" 101", PositionText::notBinary},
        {"101\n", PositionText::notBinary},
        {"+1", PositionText::notBinary},
        {std::string("1\0", 2), PositionText::notBinary},
        {std::string(positionCapacity + 1, '1'), PositionText::tooLong},
        {std::string(100000, '0'), PositionText::tooLong},
        {std::string(40, '0') + "a", PositionText::notBinary},
    };
    for (const auto &[text, verdict] : bad) {
        Position untouched = {3, 5};
        EXPECT_EQ(readPosition(text, untouched), verdict) << text;
        EXPECT_EQ(untouched, (Position{3, 5}));
    }
}

// Every bit alone and under every higher bit, against a count of its own.
TEST(Bits, lowestBitIsFoundForEveryBit)
{
    for (int bit = 0; bit < 32; ++bit) {
        for (int higher = bit; higher < 32; ++higher) {
            const uint32_t bits = uint32_t{1} << bit | uint32_t{1} << higher;
            int counted = 0;
            while ((bits >> counted & 1) == 0) {
                ++counted;
            }
            ASSERT_EQ(lowestBit(bits), counted) << bits;
        }
    }
}

}  // namespace
