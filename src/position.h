// The puzzle's positions and its rule, as arithmetic on the reflected Gray
// code: every position of n rings has a place on one line from 0 (all off)
// to 2^n - 1, neighbours on the line are one move apart, and the shortest
// way between two positions walks the line between their places. Nothing
// here reads or writes anything.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "catalogue.h"

// The index of the lowest set bit of bits (0 for bit 0), which is not 0:
// the one way the program finds it. The lowest bit alone, times a de Bruijn
// number, puts a different five bits at the top for each index. The table
// lies outside the function: inside it, it was built on the stack at every
// call, some fifty instructions for each move of a walk.
inline constexpr int lowestBitIndex[32] = {0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                           31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9};
constexpr int lowestBit(uint32_t bits)
{
    return lowestBitIndex[((bits & (0U - bits)) * 0x077CB531U) >> 27];
}

// The most rings a position can hold: one bit each.
constexpr int positionCapacity = std::numeric_limits<uint32_t>::digits;

// The most rings a run or a game takes (the board has a slot for each).
constexpr int maxItems = 12;

// Said by a run or a game whose start is already its goal, through tr().
constexpr char alreadyThereText[] = N_("Nothing to do: the rings are already there.");

// Bit k - 1 of on is ring k: 1 on, 0 off.
struct Position {
    int rings;
    uint32_t on;
    bool operator==(const Position &other) const { return rings == other.rings && on == other.on; }
    bool operator!=(const Position &other) const { return !(*this == other); }
};

// Which moves the puzzle allows: one ring at a time under the rule, or also
// the double move of the physical puzzle, rings 1 and 2 together (both off
// when both are on, both on when both are off).
enum class Rule {
    single,
    withDouble,
};

// One move: the ring and the direction it goes, 0 down, 1 up. A double move
// is ring 1 with both set: rings 1 and 2 go that way together.
struct RingMove {
    int ring;
    int direction;
    bool both = false;
};

enum class PositionText {
    valid,
    empty,
    notBinary,  // something other than 0 and 1
    tooLong,    // more rings than a position holds
};

// Reads "1" (on) and "0" (off), ring 1 first; position is set only if valid.
PositionText readPosition(const std::string &text, Position &position);

// The same text back: ring 1 first.
std::string positionText(Position position);

Position allOn(int rings);
Position allOff(int rings);

bool ringIsOn(Position position, int ring);

// Why ring may not move, naming only the rings in the way, joined by
// " and ": "ring 3 must be on", "ring 1 must be off", "rings 1 and 2 must
// be off", "rings 1 to 3 must be off"; an empty text when it may.
std::string moveRefusal(Position position, int ring);

// A set of rings (bit k - 1 for ring k) in words, a run of three or more as
// a range: "ring 3", "rings 1 and 2", "rings 1, 3 and 4", "rings 1 to 9 and
// 11"; "rings " alone for none.
std::string ringsNamed(uint32_t rings);
// The same without its noun: "3", "1 and 2", "1 to 9 and 11".
std::string ringList(uint32_t rings);
// How many bits are set: the rings of a set.
int bitCount(uint32_t bits);

bool mayMove(Position position, int ring);

// The position with ring moved to its other side.
Position moved(Position position, int ring);

// Whether rings 1 and 2 may move together: there are two and they are both
// on or both off.
bool mayMoveBoth(Position position);

// The position after a move, single or double.
Position moved(Position position, RingMove move);

// Where the position lies on the line of 2^rings positions.
uint32_t placeOf(Position position);

// The length of the shortest way between two positions of the same rings.
long movesBetween(Position from, Position to, Rule rule = Rule::single);

// The first move of the shortest way from one position to another, which
// must differ.
RingMove nextMove(Position from, Position to, Rule rule = Rule::single);

// The shortest way between two positions, taken a move at a time along the
// line: each step costs a few instructions, with no place worked out again.
// The double move joins places two apart (within each block of four places
// rings 1 and 2 go 00, 01, 11, 10 or the reverse), so under that rule the
// way still runs along the line and takes the shortcut wherever it does not
// overshoot the goal; there is one shortest way.
struct Way {
    Position at;
    uint32_t place;      // where at lies on the line
    uint32_t goalPlace;  // where the way ends
    Rule rule;
};

Way wayBetween(Position from, Position to, Rule rule = Rule::single);

inline bool wayOver(const Way &way)
{
    return way.place == way.goalPlace;
}

// The next move of a way that is not over; the way moves on past it.
RingMove walkOn(Way &way);
