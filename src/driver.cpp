#include "driver.h"

#include <cstdio>

#include "board.h"
#include "solver.h"

// Starts a run of ringCount rings with every one of the 12 slots set to flag.
static void resetBoard(int ringCount, int32_t flag)
{
    stepCounter = 0;
    totalItems = ringCount;
    for (int32_t &slot : flagArray) {
        slot = flag;
    }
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
