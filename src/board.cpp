#include "board.h"

#include <cstddef>
#include <cstring>

#include "console.h"
#include "position.h"
#include "rings_drawing.h"
#include "step_guide.h"

int32_t flagArray[maxItems];
int32_t totalItems;
int32_t stepCounter;
const char *const directStr[2] = {"Down", "Up  "};

// The frame being put together: drawMove writes the header, drawRing the
// rows after it (and step by step the ruler) and hands the whole frame to
// the console at once, a fraction of what printf and a putchar per
// character cost.
static char frameText[64 + 4 * (maxItems + 1) + 1];
static size_t frameLength;
static long guidedMoves;  // the moves of a run step by step at a terminal, or 0
static bool leftRun;      // the run was left: nothing more is drawn

// Step by step the frames shown are noted (step_guide.h), so that keys can
// go back over them and forward again without touching flagArray, which
// only drawRing writes during a run.
static int backSteps;  // how many frames the one on the screen is before stepCounter's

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

void startFrames(long totalMoves)
{
    guidedMoves = totalMoves < longestWay ? totalMoves : longestWay;
    leftRun = false;
    backSteps = 0;
}

void endFrames()
{
    startFrames(0);
}

bool runLeft()
{
    return leftRun;
}

// The rings of the run that are on in flags, as bits.
static uint16_t ringsOn(const int32_t flags[])
{
    unsigned on = 0;
    for (int i = 0; i < totalItems; ++i) {
        on |= static_cast<unsigned>(flags[i] == 1) << i;
    }
    return static_cast<uint16_t>(on);
}

// The line under frame step, step by step: where the run is, and the keys;
// at the last frame the rings are where flagArray has them.
static void writeGuide(int step, bool nothingBefore)
{
    char guide[guideRoom];
    putFrame(guide, writeGuideLine(guide, step, guidedMoves, nothingBefore, {totalItems, ringsOn(flagArray)}));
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

// Four slots of flags as bits, the first lowest.
static uint32_t fourBits(const int32_t four[])
{
    return static_cast<uint32_t>((four[0] & 1) | (four[1] & 1) << 1 | (four[2] & 1) << 2 | (four[3] & 1) << 3);
}

// The rings of the run that are on in flags (all maxItems slots of them),
// as bits: the slots four at a time, with no loop over the rings, which
// cost as much as drawing the rows.
static uint32_t runBits(const int32_t flags[])
{
    static_assert(maxItems == 12, "three times four slots");
    const uint32_t all = fourBits(flags) | fourBits(flags + 4) << 4 | fourBits(flags + 8) << 8;
    return all & ((uint32_t{1} << totalItems) - 1);
}

// The two rows of flags after the header, arrows at arrowRings, step by
// step the ruler, and the whole frame sent on.
static void sendFrame(const int32_t flags[], uint32_t arrowRings)
{
    char *top = frameText + frameLength;
    char *bottom = top + totalItems + 1;
    drawRows({totalItems, runBits(flags)}, arrowRings, top, bottom);
    top[totalItems] = '\n';
    bottom[totalItems] = '\n';
    char *end = writeRuler(bottom + totalItems + 1);
    *end++ = '\n';
    putFrame(frameText, static_cast<size_t>(end - frameText));
    frameLength = 0;
}

// Frame 000 of the position in flags, on a cleared screen, with no arrow.
static void drawStart(const int32_t flags[], bool nothingBefore)
{
    clearScreen();
    static constexpr char header[] = "000 ------- start -------\n\n";
    memcpy(frameText, header, sizeof header - 1);
    frameLength = sizeof header - 1;
    sendFrame(flags, 0);
    if (guidedMoves != 0) {
        writeGuide(0, nothingBefore);
    }
}

void drawRing(int ringNo, int direction)
{
    drawRing(RingMove{ringNo, direction, false});
}

// The one body of both: the only writes of flagArray during a run. A double
// move writes both rings' slots and draws the rows once, with both arrows.
void drawRing(RingMove move)
{
    const int col = move.ring - 1;
    flagArray[col] = move.direction;
    if (move.both) {
        flagArray[1] = move.direction;
    }
    sendFrame(flagArray, move.both ? 3U : uint32_t{1} << col);
}

// The header of frame step: the ring, or "1+2" for both rings' move, and
// the direction.
static void writeMoveHeader(int step, RingMove move)
{
    if (move.both) {
        static constexpr char bothRings[] = "1+2";
        char *rings = writeHeaderStart(step);
        memcpy(rings, bothRings, sizeof bothRings - 1);
        writeHeaderEnd(rings + sizeof bothRings - 1, directStr[move.direction]);
    } else {
        writeHeader(step, move.ring, directStr[move.direction]);
    }
}

void drawMove(RingMove move)
{
    clearScreen();
    writeMoveHeader(stepCounter, move);
    drawRing(move);
    if (guidedMoves != 0) {
        writeGuide(stepCounter, false);
    }
}

// The flags of the rings that are on, one slot each.
static void setFlags(unsigned on, int32_t flags[])
{
    for (int i = 0; i < maxItems; ++i) {
        flags[i] = static_cast<int32_t>(on >> i & 1);
    }
}

// The rings that move makes move, as bits.
static unsigned ringsMoved(RingMove move)
{
    return move.both ? 3U : 1U << (move.ring - 1);
}

// Frame step, shown before, drawn again from what was noted of it.
static void drawShown(int step, bool nothingBefore)
{
    const NotedFrame noted = notedFrame(step);
    int32_t flags[maxItems];
    setFlags(noted.position.on, flags);
    if (step == 0) {
        drawStart(flags, nothingBefore);
        return;
    }
    clearScreen();
    writeMoveHeader(step, noted.move);
    sendFrame(flags, ringsMoved(noted.move));
    writeGuide(step, nothingBefore);  // only step by step are frames drawn again
}

// Step by step, after the last frame made is held: keys go back over the
// frames shown and forward again, each frame held in turn, until one asks
// for a move not yet made or leaves the run. The run's last frame waits for
// its key too: any key but one that goes back ends the run (q as well, for
// there is nothing left to leave), and the wait after the run follows.
static void followKeys()
{
    for (;;) {
        const StepKey key = awaitStepKey();
        const int shown = stepCounter - backSteps;
        if (key == StepKey::quit) {
            leftRun = shown < guidedMoves;
            return;
        }
        if (key == StepKey::forward) {
            if (backSteps == 0) {
                return;  // the next move is still to come, or the end after the last
            }
            --backSteps;
            drawShown(shown + 1, false);
        } else if (shown == 0) {
            drawShown(0, true);
        } else {
            ++backSteps;
            drawShown(shown - 1, false);
        }
        holdFrame();
    }
}

// Holds the frame just drawn; q or Esc in a paced hold leaves the run.
static inline void holdShown()
{
    if (holdFrame()) {
        leftRun = true;
    } else if (guidedMoves != 0) {
        followKeys();
    }
}

void printStart()
{
    noteStart({totalItems, ringsOn(flagArray)});
    drawStart(flagArray, false);
    holdShown();
}

// Step by step each move is noted as it is drawn, so that the keys can
// come back to it.
void printMove(RingMove move)
{
    if (leftRun) {
        return;
    }
    ++stepCounter;
    if (guidedMoves != 0) {
        noteMove(stepCounter, move);
    }
    drawMove(move);
    holdShown();
}

// As printMove, written out again rather than called: a call, and the move
// passed on, would cost every frame of a run.
void printRing(int ringNo, int direction)
{
    if (leftRun) {
        return;
    }
    ++stepCounter;
    if (guidedMoves != 0) {
        noteMove(stepCounter, {ringNo, direction});
    }
    drawMove({ringNo, direction});
    holdShown();
}

ShownFrame shownFrame()
{
    const int step = stepCounter - backSteps;
    return {step, backSteps == 0 ? Position{totalItems, ringsOn(flagArray)} : notedFrame(step).position};
}
