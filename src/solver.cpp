#include "solver.h"

#include "board.h"

// Ring n may move only while ring n - 1 is on and all rings below it are off,
// so both functions first clear rings 1 to n - 2 away from ring n.

// NOLINTNEXTLINE(misc-no-recursion): the recursion is the solution; it is at most ringCount + 1 deep
void allRingDown(int ringCount)
{
    if (ringCount <= 0) {
        return;
    }
    allRingDown(ringCount - 2);
    printRing(ringCount, 0);
    allRingUp(ringCount - 2);
    allRingDown(ringCount - 1);
}

// NOLINTNEXTLINE(misc-no-recursion): as above
void allRingUp(int ringCount)
{
    if (ringCount <= 0) {
        return;
    }
    allRingUp(ringCount - 1);
    allRingDown(ringCount - 2);
    printRing(ringCount, 1);
    allRingUp(ringCount - 2);
}
