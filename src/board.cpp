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

// The two rows and the empty line after them leave in one fwrite: written a
// character at a time they cost more than all the rest of the frame.
void drawRing(int ringNo, int direction)
{
    const int col = ringNo - 1;
    flagArray[col] = direction;
    char rows[2 * maxItems + 3];
    char *top = rows;
    char *bottom = rows + totalItems + 1;
    for (int i = 0; i < totalItems; ++i) {
        top[i] = flagArray[i] == 1 ? 'O' : i == col ? 'v' : ' ';
        bottom[i] = flagArray[i] == 0 ? 'O' : i == col ? '^' : ' ';
    }
    top[totalItems] = '\n';
    bottom[totalItems] = '\n';
    bottom[totalItems + 1] = '\n';
    fwrite(rows, 1, static_cast<size_t>(2 * totalItems + 3), stdout);
}
