#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "board.h"
#include "position.h"
#include "solver.h"

static_assert(maxRings == maxItems, "a position fills the board");

// Starts a run of ringCount rings with every one of the 12 slots set to flag.
static void resetBoard(int ringCount, int32_t flag)
{
    stepCounter = 0;
    totalItems = ringCount;
    std::fill(std::begin(flagArray), std::end(flagArray), flag);
}

void startAllRingDown(int ringCount)
{
    if (ringCount > maxItems) {
        puts("Too many items");
        return;
    }
    resetBoard(ringCount, 1);
    allRingDown(ringCount);
}

void startAllRingUp(int ringCount)
{
    if (ringCount > maxItems) {
        puts("Too many items");
        return;
    }
    resetBoard(ringCount, 0);
    allRingUp(ringCount);
}

void startWalk(int ringCount, const std::string &from, const std::string &to)
{
    if (ringCount > maxItems) {
        puts("Too many items");
        return;
    }
    Position at = {};
    Position goal = {};
    readPosition(from, at);
    readPosition(to, goal);
    if (at == goal) {
        puts("Nothing to do: the rings are already there.");
        return;
    }
    resetBoard(at.rings, 0);
    for (int ring = 1; ring <= at.rings; ++ring) {
        flagArray[ring - 1] = ringIsOn(at, ring) ? 1 : 0;
    }
    while (at != goal) {
        const RingMove move = nextMove(at, goal);
        printRing(move.ring, move.direction);
        at = moved(at, move.ring);
    }
}
