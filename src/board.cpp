#include "board.h"

#include <cstdio>
#include <cstring>

#include "console.h"

int32_t flagArray[maxItems];
int32_t totalItems;
int32_t stepCounter;
const char *const directStr[2] = {"Down", "Up  "};

// The frame being put together: printRing writes the header, drawRing the
// rows after it and sends the whole frame on in one fwrite, a fraction of
// what printf and a putchar per character cost.
static char frameText[64 + 2 * maxItems + 3];
static size_t frameLength;

// Appends number in decimal, at least width digits with leading zeros.
static char *putNumber(char *out, int number, int width)
{
    char digits[12];
    char *const end = digits + sizeof digits;
    char *first = end;
    do {
        *--first = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (end - first < width) {
        *--first = '0';
    }
    memcpy(out, first, static_cast<size_t>(end - first));
    return out + (end - first);
}

template <size_t size> static char *putText(char *out, const char (&text)[size])
{
    memcpy(out, text, size - 1);
    return out + size - 1;
}

// The header line and the empty line under it, as printf would give them
// with "%03d ------- %d %s -------\n\n".
static void writeHeader(int step, int ringNo, const char *word)
{
    char *end = putNumber(frameText, step, 3);
    end = putText(end, " ------- ");
    end = putNumber(end, ringNo, 1);
    *end++ = ' ';
    memcpy(end, word, 4);  // both words are four characters wide
    end += 4;
    end = putText(end, " -------\n\n");
    frameLength = static_cast<size_t>(end - frameText);
}

void printRing(int ringNo, int direction)
{
    clearScreen();
    ++stepCounter;
    writeHeader(stepCounter, ringNo, directStr[direction]);
    drawRing(ringNo, direction);
    holdFrame();
}

void drawRing(int ringNo, int direction)
{
    const int col = ringNo - 1;
    flagArray[col] = direction;
    char *top = frameText + frameLength;
    char *bottom = top + totalItems + 1;
    for (int i = 0; i < totalItems; ++i) {
        top[i] = flagArray[i] == 1 ? 'O' : i == col ? 'v' : ' ';
        bottom[i] = flagArray[i] == 0 ? 'O' : i == col ? '^' : ' ';
    }
    top[totalItems] = '\n';
    bottom[totalItems] = '\n';
    bottom[totalItems + 1] = '\n';
    fwrite(frameText, 1, frameLength + 2 * static_cast<size_t>(totalItems) + 3, stdout);
    frameLength = 0;
}
