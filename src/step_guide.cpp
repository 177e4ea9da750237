#include "step_guide.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "catalogue.h"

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

// A number in words' place, into room of 24 bytes.
static const char *numberText(char *room, long number)
{
    snprintf(room, 24, "%ld", number);
    return room;
}

// sentence into guide with its "{step}" and "{count}" filled, clamped to
// guideRoom bytes with the newline: no heap, for the board uses none.
static size_t writeFilled(char *guide, const char *sentence, long step, long count)
{
    char stepText[24];
    char countText[24];
    const char *const names[] = {"{step}", "{count}"};
    const char *const values[] = {numberText(stepText, step), numberText(countText, count)};
    size_t length = 0;
    const size_t room = guideRoom - 2;  // the newline and the terminating zero
    for (const char *at = sentence; *at != '\0' && length < room;) {
        const char *value = nullptr;
        for (size_t i = 0; i < 2 && value == nullptr; ++i) {
            if (strncmp(at, names[i], strlen(names[i])) == 0) {
                value = values[i];
                at += strlen(names[i]);
            }
        }
        if (value == nullptr) {
            guide[length++] = *at++;
            continue;
        }
        for (; *value != '\0' && length < room; ++value) {
            guide[length++] = *value;
        }
    }
    guide[length++] = '\n';
    guide[length] = '\0';
    return length;
}

// The last frame's line: where the rings are at the end of the way, all
// off, all on, or the goal that the run was given.
static const char *endSentence(Position end)
{
    return end.on == 0 ? tr("move {step} of {count}   all off: the end of the way   any key: done   b: back")
           : end.on == (1U << end.rings) - 1
               ? tr("move {step} of {count}   all on: the end of the way   any key: done   b: back")
               : tr("move {step} of {count}   goal reached: the end of the way   any key: "
                    "done   b: back");
}

size_t writeGuideLine(char *guide, int step, long totalMoves, bool nothingBefore, Position end)
{
    const char *sentence = nullptr;
    if (step == 0) {
        sentence = nothingBefore
                       ? trCount("start, {count} move to go   nothing to take back   any key: first move   q: quit",
                                 "start, {count} moves to go   nothing to take back   any key: first move   q: quit",
                                 totalMoves)
                       : trCount("start, {count} move to go   any key: first move   q: quit",
                                 "start, {count} moves to go   any key: first move   q: quit", totalMoves);
    } else if (step < totalMoves) {
        sentence = tr("move {step} of {count}   any key: next   b: back   q: quit");
    } else {
        sentence = endSentence(end);
    }
    return writeFilled(guide, sentence, step, totalMoves);
}
