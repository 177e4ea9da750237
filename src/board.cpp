#include "board.h"

#include <cstdio>

#include "console.h"

int32_t flagArray[maxItems];
int32_t totalItems;
int32_t stepCounter;
const char *const directStr[2] = {"Down", "Up  "};

void printRing(int ringNo, int direction)
{
    clearScreen();
    ++stepCounter;
    printf("%03d ------- %d %s -------\n\n", stepCounter, ringNo, directStr[direction]);
    drawRing(ringNo, direction);
    holdFrame();
}

void drawRing(int ringNo, int direction)
{
    const int col = ringNo - 1;
    flagArray[col] = direction;
    for (int i = 0; i < totalItems; ++i) {
        putchar(flagArray[i] == 1 ? 'O' : i == col ? 'v' : ' ');
    }
    putchar('\n');
    for (int i = 0; i < totalItems; ++i) {
        putchar(flagArray[i] == 0 ? 'O' : i == col ? '^' : ' ');
    }
    puts("\n");
}
