#include "step_guide.h"

#include <cstdint>
#include <cstdio>

// Each frame in four bytes: the rings on after its move and the move.
// Frame 0 is the start; frame s, for s from 1, is shownMoves[s - 1].
struct ShownMove {
    uint16_t on;        // bit i for ring i + 1
    uint8_t ring;       // the ring moved, or 0 for rings 1 and 2 together
    uint8_t direction;  // 0 down, 1 up
};
static_assert(sizeof(ShownMove) == 4, "a frame shown in four bytes");
static int shownRings;
static uint16_t startOn;
static ShownMove shownMoves[longestWay];

void noteStart(Position start)
{
    shownRings = start.rings;
    startOn = static_cast<uint16_t>(start.on);
}

static uint16_t shownOn(int step)
{
    return step == 0 ? startOn : shownMoves[step - 1].on;
}

void noteMove(int step, RingMove move)
{
    if (step < 1 || step > longestWay) {
        return;
    }
    const unsigned rings = move.both ? 3U : 1U << (move.ring - 1);
    const unsigned before = shownOn(step - 1);
    const unsigned on = move.direction == 1 ? before | rings : before & ~rings;
    shownMoves[step - 1] = {static_cast<uint16_t>(on), static_cast<uint8_t>(move.both ? 0 : move.ring),
                            static_cast<uint8_t>(move.direction)};
}

NotedFrame notedFrame(int step)
{
    const Position position = {shownRings, shownOn(step)};
    if (step == 0) {
        return {position, {1, 0, false}};
    }
    const ShownMove &shown = shownMoves[step - 1];
    return {position, {shown.ring == 0 ? 1 : shown.ring, shown.direction, shown.ring == 0}};
}

// "1 move", "2 moves".
static const char *movesWord(long count)
{
    return count == 1 ? "move" : "moves";
}

// Where the rings are at the end of the way, which the last frame shows:
// all off, all on, or the goal that the run was given.
static const char *endWords(Position end)
{
    return end.on == 0 ? "all off" : end.on == (1U << end.rings) - 1 ? "all on" : "goal reached";
}

size_t writeGuideLine(char *guide, int step, long totalMoves, bool nothingBefore, Position end)
{
    int length = 0;
    if (step == 0) {
        length = snprintf(guide, guideRoom, "start, %ld %s to go   %sany key: first move   q: quit\n", totalMoves,
                          movesWord(totalMoves), nothingBefore ? "nothing to take back   " : "");
    } else if (step < totalMoves) {
        length = snprintf(guide, guideRoom, "move %d of %ld   any key: next   b: back   q: quit\n", step, totalMoves);
    } else {
        length = snprintf(guide, guideRoom, "move %d of %ld   %s: the end of the way   any key: done   b: back\n", step,
                          totalMoves, endWords(end));
    }
    return static_cast<size_t>(length);
}
