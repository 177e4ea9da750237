#include "driver.h"

#include <algorithm>
#include <iterator>

#include "console.h"

#include "solver.h"

RunEnd runEnd = RunEnd::over;
bool guidedSteps = false;

// Starts a run of ringCount rings with every one of the 12 slots set to flag.
static void resetBoard(int ringCount, int32_t flag)
{
    stepCounter = 0;
    totalItems = ringCount;
    std::fill(std::begin(flagArray), std::end(flagArray), flag);
}

// Step by step, the start before the first move, and the guide under each.
static void showStart(long totalMoves)
{
    guideSteps(guidedSteps ? totalMoves : 0);
    if (guidedSteps) {
        printStart();
    }
}

// Refuses a run of too many rings; true if it was refused.
static bool refused(int ringCount)
{
    runEnd = refuseTooManyItems(ringCount) ? RunEnd::refused : RunEnd::over;
    return runEnd == RunEnd::refused;
}

void startAllRingDown(int ringCount)
{
    if (refused(ringCount)) {
        return;
    }
    resetBoard(ringCount, 1);
    showStart(movesBetween(allOn(ringCount), allOff(ringCount)));
    allRingDown(ringCount);
}

void startAllRingUp(int ringCount)
{
    if (refused(ringCount)) {
        return;
    }
    resetBoard(ringCount, 0);
    showStart(movesBetween(allOff(ringCount), allOn(ringCount)));
    allRingUp(ringCount);
}

void startWalk(int ringCount, Position from, Position to, Rule rule)
{
    if (refused(ringCount)) {
        return;
    }
    if (from == to) {
        putLine(alreadyThereText);
        runEnd = RunEnd::nothingToDo;
        return;
    }
    resetBoard(from.rings, 0);
    for (int ring = 1; ring <= from.rings; ++ring) {
        flagArray[ring - 1] = ringIsOn(from, ring) ? 1 : 0;
    }
    showStart(movesBetween(from, to, rule));
    for (Way way = wayBetween(from, to, rule); !wayOver(way);) {
        const RingMove move = takeStep(way);
        if (move.both) {
            printBothRings(move.direction);
        } else {
            printRing(move.ring, move.direction);
        }
    }
}
