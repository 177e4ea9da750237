#include "board.h"

#include <cstdio>

#include "console.h"

int32_t flagArray[maxItems];
int32_t totalItems;
int32_t stepCounter;
const char *const directStr[2] = {"Down", "Up  "};

// Appends number in decimal, at least width digits with leading zeros.
static char *putNumber(char *out, int number, int width)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count < width) {
        digits[count++] = '0';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

static char *putText(char *out, const char *text)
{
    while (*text != '\0') {
        *out++ = *text++;
    }
    return out;
}

// The header line and the empty line under it, as printf would give them
// with "%03d ------- %d %s -------\n\n", at a fraction of printf's cost.
static void writeHeader(int step, int ringNo, const char *word)
{
    char header[64];
    char *end = putNumber(header, step, 3);
    end = putText(end, " ------- ");
    end = putNumber(end, ringNo, 1);
    *end++ = ' ';
    end = putText(end, word);
    end = putText(end, " -------\n\n");
    fwrite(header, 1, static_cast<size_t>(end - header), stdout);
}

void printRing(int ringNo, int direction)
{
    clearScreen();
    ++stepCounter;
    writeHeader(stepCounter, ringNo, directStr[direction]);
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
    fwrite(rows, 1, 2 * static_cast<size_t>(totalItems) + 3, stdout);
}
