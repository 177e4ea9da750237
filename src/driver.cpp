#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "board.h"
#include "solver.h"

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
