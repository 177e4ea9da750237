#include "board.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "position.h"

int32_t flagArray[maxItems];
int32_t totalItems;
int32_t stepCounter;
const char *const directStr[2] = {"Down", "Up  "};

// The frame being put together: printRing writes the header, drawRing the
// rows after it (and step by step the ruler) and hands the whole frame to
// the console at once, a fraction of what printf and a putchar per
// character cost.
static char frameText[64 + 4 * (maxItems + 1) + 1];
static size_t frameLength;
static long guidedMoves;  // the moves of a run step by step at a terminal, or 0

bool refuseTooManyItems(int ringCount)
{
    if (ringCount <= maxItems) {
        return false;
    }
    putLine(tooManyItemsText);
    return true;
}

// The hundred pairs of digits "00" to "99", so that a number is written two
// digits at a time.
static constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";

// Appends number (0 or more) in decimal, with leading zeros to at least
// minimumDigits digits.
static char *putNumber(char *out, int number, int minimumDigits)
{
    if (number < 10 && minimumDigits <= 1) {  // most rings' numbers
        *out = static_cast<char>('0' + number);
        return out + 1;
    }
    int digits = number < 10 ? 1 : number < 100 ? 2 : number < 1000 ? 3 : number < 10000 ? 4 : 5;
    for (int rest = number / 100000; rest > 0; rest /= 10) {
        ++digits;
    }
    digits = digits < minimumDigits ? minimumDigits : digits;
    char *at = out + digits;
    for (; number >= 100; number /= 100) {
        at -= 2;
        memcpy(at, digitPairs + static_cast<ptrdiff_t>(2 * (number % 100)), 2);
    }
    if (at - out >= 2) {
        at -= 2;
        memcpy(at, digitPairs + static_cast<ptrdiff_t>(2 * number), 2);
    } else {
        *--at = static_cast<char>('0' + number);
    }
    while (at > out) {
        *--at = '0';
    }
    return out + digits;
}

static constexpr char headerDashes[] = " ------- ";

// The header's start, "%03d ------- "; returns where the rings go.
static char *writeHeaderStart(int step)
{
    char *end = putNumber(frameText, step, 3);
    memcpy(end, headerDashes, sizeof headerDashes - 1);
    return end + sizeof headerDashes - 1;
}

// The header's end after the rings, " %s -------", and the empty line.
static void writeHeaderEnd(char *end, const char *word)
{
    static constexpr char closing[] = " -------\n\n";
    *end = ' ';
    memcpy(end + 1, word, 4);  // both words are four characters wide
    memcpy(end + 5, closing, sizeof closing - 1);
    frameLength = static_cast<size_t>(end + 5 + sizeof closing - 1 - frameText);
}

// The header line and the empty line under it, as printf would give them
// with "%03d ------- %d %s -------\n\n".
static void writeHeader(int step, int ringNo, const char *word)
{
    writeHeaderEnd(putNumber(writeHeaderStart(step), ringNo, 1), word);
}

void guideSteps(long totalMoves)
{
    guidedMoves = totalMoves;
}

// "1 move", "2 moves".
static const char *movesWord(long count)
{
    return count == 1 ? "move" : "moves";
}

// The line under a frame step by step: where the run is, and the keys.
static void writeGuide(bool nothingBefore)
{
    if (guidedMoves == 0) {
        return;
    }
    char guide[96];
    int length = 0;
    if (stepCounter == 0) {
        length = snprintf(guide, sizeof guide, "start, %ld %s to go   %sany key: first move   q: quit\n", guidedMoves,
                          movesWord(guidedMoves), nothingBefore ? "nothing to take back   " : "");
    } else if (stepCounter < guidedMoves) {
        length = snprintf(guide, sizeof guide, "move %d of %ld   any key: next   b: back   q: quit\n", stepCounter,
                          guidedMoves);
    } else {
        length = snprintf(guide, sizeof guide, "move %d of %ld\n", stepCounter, guidedMoves);
    }
    putFrame(guide, static_cast<size_t>(length));
}

// Step by step, the rings' numbers under their columns: one line of units,
// with a line of tens above it once there are ten rings or more.
static char *writeRuler(char *out)
{
    if (guidedMoves == 0) {
        return out;
    }
    if (totalItems >= 10) {
        for (int ring = 1; ring <= totalItems; ++ring) {
            *out++ = ring < 10 ? ' ' : static_cast<char>('0' + ring / 10);
        }
        *out++ = '\n';
    }
    for (int ring = 1; ring <= totalItems; ++ring) {
        *out++ = static_cast<char>('0' + ring % 10);
    }
    *out++ = '\n';
    return out;
}

void printRing(int ringNo, int direction)
{
    ++stepCounter;
    drawMove({ringNo, direction});
    holdFrame();
}

// The rings four at a time, from a table of the sixteen ways four rings
// can lie (bit k for the k-th of them on), then one at a time; then the
// arrows, usually one.
void drawRows(const int32_t flags[], int count, uint32_t arrowRings, char *top, char *bottom)
{
    static constexpr char onRow[16][4] = {
        {' ', ' ', ' ', ' '}, {'O', ' ', ' ', ' '}, {' ', 'O', ' ', ' '}, {'O', 'O', ' ', ' '},
        {' ', ' ', 'O', ' '}, {'O', ' ', 'O', ' '}, {' ', 'O', 'O', ' '}, {'O', 'O', 'O', ' '},
        {' ', ' ', ' ', 'O'}, {'O', ' ', ' ', 'O'}, {' ', 'O', ' ', 'O'}, {'O', 'O', ' ', 'O'},
        {' ', ' ', 'O', 'O'}, {'O', ' ', 'O', 'O'}, {' ', 'O', 'O', 'O'}, {'O', 'O', 'O', 'O'},
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const auto four = static_cast<unsigned>((flags[i] & 1) | (flags[i + 1] & 1) << 1 | (flags[i + 2] & 1) << 2 |
                                                (flags[i + 3] & 1) << 3);
        memcpy(top + i, onRow[four], 4);
        memcpy(bottom + i, onRow[four ^ 15U], 4);
    }
    for (; i < count; ++i) {
        const bool on = flags[i] == 1;
        top[i] = " O"[on];
        bottom[i] = "O "[on];
    }
    for (uint32_t left = arrowRings & ((uint32_t{1} << count) - 1); left != 0; left &= left - 1) {
        const int ring = lowestBit(left);  // the lowest arrow left
        (flags[ring] == 1 ? bottom : top)[ring] = flags[ring] == 1 ? '^' : 'v';
    }
}

// The two rows after the header, arrows at arrowRings, step by step the
// ruler, and the whole frame sent on.
static void sendFrame(uint32_t arrowRings)
{
    char *top = frameText + frameLength;
    char *bottom = top + totalItems + 1;
    drawRows(flagArray, totalItems, arrowRings, top, bottom);
    top[totalItems] = '\n';
    bottom[totalItems] = '\n';
    char *end = writeRuler(bottom + totalItems + 1);
    *end++ = '\n';
    putFrame(frameText, static_cast<size_t>(end - frameText));
    frameLength = 0;
}

void drawStart(bool nothingBefore)
{
    clearScreen();
    static constexpr char header[] = "000 ------- start -------\n\n";
    memcpy(frameText, header, sizeof header - 1);
    frameLength = sizeof header - 1;
    sendFrame(0);
    writeGuide(nothingBefore);
}

void drawRing(int ringNo, int direction)
{
    const int col = ringNo - 1;
    flagArray[col] = direction;
    sendFrame(uint32_t{1} << col);
}

// Both rings' move: "1+2" in the header and an arrow in both columns.
static void drawBothRings(int direction)
{
    static constexpr char bothRings[] = "1+2";
    char *rings = writeHeaderStart(stepCounter);
    memcpy(rings, bothRings, sizeof bothRings - 1);
    writeHeaderEnd(rings + sizeof bothRings - 1, directStr[direction]);
    flagArray[0] = direction;
    flagArray[1] = direction;
    sendFrame(3);
}

void drawMove(RingMove move)
{
    clearScreen();
    if (move.both) {
        drawBothRings(move.direction);
    } else {
        writeHeader(stepCounter, move.ring, directStr[move.direction]);
        drawRing(move.ring, move.direction);
    }
    writeGuide(false);
}
