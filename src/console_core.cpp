// The console's policy, the same on every platform: standard output's one
// buffer, when a frame is cleared and held, the pace, the step key, the
// prompt, the end of a run whose output fails and a game's redraws. The
// platform's end (console_platform.h) does the terminal's part.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "console_platform.h"
#include "console_screen.h"

namespace {

constexpr char keyPrompt[] = "Press any key to continue . . . ";
constexpr char promptAgain[] = "\rPress any key to continue . . . ";
constexpr long long nanosecondsPerMillisecond = 1000000;
constexpr size_t outputRoom = 16384;  // more than the largest frame or screen

std::string output;  // standard output's bytes not yet written
int outputError;     // the errno of the first write that failed, or 0
bool outputClosed;   // standard output was closed at start: every write to it fails

FrameHold frameHold;
bool anyFrame;   // a frame has been drawn: there is something to wait after
bool keepFrame;  // at a terminal: the last frame is kept, to be drawn again
std::string lastFrame;
int frameHeldAt = -1;  // platformTimesTaken() when the last frame was put out
ConsoleDeadline nextFrameAt = noDeadline;
int drawnAt = -1;                      // platformTimesTaken() when the game's screen was last drawn
std::vector<std::string> shownScreen;  // the game's screen as last drawn, line by line
bool drawWhole = true;                 // the next screen is drawn whole: the first, or after a resize
bool clicksAsked;                      // the terminal was asked for clicks: only then is a click a key
bool linesOnly;                        // a game in lines: no screen to draw again, the cursor left shown

// Standard input's bytes read for a game's commands and not yet taken:
// commandBytes[commandStart] on, commandCount of them. Fixed, as is the
// longest line kept, so that no input makes the program grow.
char commandBytes[4096];
size_t commandStart;
size_t commandCount;
bool inputEnded;  // the end of input was read: it is not read again

// Standard input's text as its first bytes tell: a UTF-8 byte-order mark
// (Notepad's) is skipped; UTF-16 with its mark (what Windows PowerShell
// 5.1's > writes) is read as UTF-16, made UTF-8.
enum class InputText { unknown, utf8, utf16le, utf16be };
InputText inputText;
// Standard input's bytes as read and not yet made commandBytes: the first
// few, until they tell the encoding, or an odd byte of UTF-16. Two thirds
// of commandBytes, since UTF-16 takes up to half as much room again as UTF-8.
unsigned char rawBytes[sizeof commandBytes * 2 / 3];
size_t rawCount;

[[noreturn]] void endForWriteError(int error)
{
    if (error != EPIPE) {  // the reader has gone, which needs no telling
        platformWriteMessage((CHINESE_RINGS_NAME ": write error: " + std::string(strerror(error)) + "\n").c_str());
    }
    platformEnd(1);
}

// Writes what is buffered; a failure is kept for the caller to act on.
int flushOutput()
{
    if (!output.empty()) {
        const int error = outputClosed ? EBADF : platformWrite(output.data(), output.size());
        output.clear();
        outputError = outputError != 0 ? outputError : error;
    }
    return outputError;
}

void addOutput(const char *text, size_t size)
{
    if (output.capacity() < outputRoom) {
        output.reserve(outputRoom);
    }
    if (output.size() + size > outputRoom) {
        flushOutput();
    }
    output.append(text, size);
}

// A frame that cannot be written ends the run: there is no one to show it to.
void flushFrame()
{
    const int error = flushOutput();
    if (error != 0) {
        endForWriteError(error);
    }
}

enum class Prompt { none, shown };

// The frame that stands on the screen, drawn again whole on a cleared one.
void redrawFrame()
{
    platformClearForFrame(output);
    output += lastFrame;
    flushFrame();
    frameHeldAt = platformTimesTaken();
}

// After a resize, where the screen can be cleared (a terminal without
// escape codes would only show the frame twice); returns whether it was.
bool redrawAfterResize()
{
    if (!anyFrame || !consoleCanRedraw()) {
        return false;
    }
    redrawFrame();
    return true;
}

// After a stop the terminal's screen is the shell's: the frame that stood
// there is drawn again.
void redrawFrameIfTakenAgain()
{
    if (anyFrame && frameHeldAt != platformTimesTaken()) {
        redrawFrame();
    }
}

// One key from our terminal, taken back first after every stop, when the
// frame on the screen is drawn again, as it is after a resize; with the
// prompt, written again whenever the terminal was taken again or the frame
// drawn again.
int awaitKey(Prompt prompt)
{
    int promptedAt = -1;
    bool promptDrawn = false;
    for (;;) {
        platformTakeOrWait(prompt == Prompt::shown ? Cursor::shown : Cursor::hidden, output);
        flushFrame();
        redrawFrameIfTakenAgain();
        if (prompt == Prompt::shown && (promptedAt != platformTimesTaken() || !promptDrawn)) {
            platformDropTypedKeys();  // keys typed during the run do not count
            platformWriteMessage(promptedAt < 0 ? keyPrompt : promptAgain);
            promptedAt = platformTimesTaken();
            promptDrawn = true;
        }
        const int key = platformReadKey(noDeadline);
        if (key == keyRedraw) {
            promptDrawn = !redrawAfterResize() && promptDrawn;  // a cleared screen takes the prompt with it
        } else if (key != keyInterrupted) {
            return key;
        }
    }
}

// A paced frame's hold at a terminal: keys are read as it stands, so that q
// or Esc can end the run at once and a resize draws the frame again; any
// other key is let go. In the background, where no key can come, it is
// only a wait. Returns whether the run is to be left.
bool holdReadingKeys(ConsoleDeadline deadline)
{
    for (;;) {
        const bool ours = platformTakeIfOurs(Cursor::hidden, output);
        flushFrame();
        if (!ours) {
            platformSleepUntil(deadline);
            return false;
        }
        const int key = platformReadKey(deadline);
        if (key == keyTimeout) {
            return false;
        }
        if (isQuitKey(key)) {
            return true;
        }
        if (key == keyRedraw) {
            redrawAfterResize();
        } else if (key == keyEnd) {
            platformSleepUntil(deadline);
            return false;
        }
    }
}

}  // namespace

void startConsole()
{
    outputClosed = platformStart();
}

void endIfOutputClosed()
{
    if (outputClosed) {
        endForWriteError(EBADF);
    }
}

void putText(const char *text, size_t size)
{
    addOutput(text, size);
}

void putLine(const char *text)
{
    addOutput(text, strlen(text));
    addOutput("\n", 1);
}

void putMessage(const char *text)
{
    flushOutput();
    platformWriteMessage(text);
}

void finishOutput()
{
    flushFrame();
}

void openConsole(FrameHold hold)
{
    frameHold = hold;
    anyFrame = false;
    lastFrame.clear();
    frameHeldAt = -1;
    nextFrameAt = noDeadline;
    output.clear();
    outputError = 0;
    platformOpen(ConsoleUse::frames);
    keepFrame = platformInteractive();
}

void putFrame(const char *text, size_t size)
{
    if (keepFrame) {
        lastFrame.append(text, size);
    }
    addOutput(text, size);
}

void clearScreen()
{
    platformTakeIfOurs(Cursor::hidden, output);
    platformClearForFrame(output);
    lastFrame.clear();
    anyFrame = true;
}

StepKey awaitStepKey()
{
    const int key = awaitKey(Prompt::none);
    if (isQuitKey(key) || key == keyEnd) {
        return StepKey::quit;
    }
    return isBackKey(key) ? StepKey::back : StepKey::forward;
}

void closeConsole()
{
    flushFrame();
    platformGiveBack();
}

ConsoleDeadline consoleBeatAfter(ConsoleDeadline previous, int milliseconds)
{
    const ConsoleDeadline now = platformNow();
    const ConsoleDeadline hold = milliseconds * nanosecondsPerMillisecond;
    const ConsoleDeadline next = (previous == noDeadline ? now : previous) + hold;
    return next > now ? next : now + hold;
}

// Unheld frames leave as the buffer fills, not one write each; a failed
// write still ends the run at the frame after it. Every frame put out is
// noted as shown on the terminal as taken now, so that only a stop draws
// the last one again.
bool holdFrame()
{
    frameHeldAt = platformTimesTaken();
    if (frameHold.untilKey) {
        flushFrame();
    } else if (frameHold.milliseconds > 0) {
        flushFrame();
        nextFrameAt = consoleBeatAfter(nextFrameAt, frameHold.milliseconds);
        if (platformInteractive()) {
            return holdReadingKeys(nextFrameAt);
        }
        platformSleepUntil(nextFrameAt);
    } else if (outputError != 0) {
        endForWriteError(outputError);
    }
    return false;
}

// The prompt goes to standard error, so that standard output stays a clean
// transcript of the frames. Run as a filter, there is no key to wait for.
void waitForKey()
{
    flushFrame();
    if (!platformInteractive() || !anyFrame) {
        return;
    }
    awaitKey(Prompt::shown);
    platformWriteMessage(promptLineEnd);
    platformGiveBack();
}

void openGameScreen(bool clicks)
{
    drawnAt = -1;
    shownScreen.clear();
    drawWhole = true;
    linesOnly = false;
    clicksAsked = clicks;
    platformOpen(ConsoleUse::game);
    if (clicks) {
        platformReportClicks();
    }
}

void openGameLines()
{
    linesOnly = true;
    clicksAsked = false;
    platformOpen(ConsoleUse::lines);
}

void openGameCommands()
{
    linesOnly = true;
    clicksAsked = false;
    commandStart = 0;
    commandCount = 0;
    inputEnded = false;
    inputText = InputText::unknown;
    rawCount = 0;
    platformOpen(ConsoleUse::commands);
}

namespace {

constexpr unsigned char utf8Mark[] = {0xef, 0xbb, 0xbf};
constexpr unsigned char utf16leMark[] = {0xff, 0xfe};
constexpr unsigned char utf16beMark[] = {0xfe, 0xff};

template <size_t size> bool startsWith(const unsigned char (&mark)[size])
{
    return rawCount >= size && memcmp(rawBytes, mark, size) == 0;
}

// Whether the bytes read so far may still be the start of a mark.
template <size_t size> bool mayBegin(const unsigned char (&mark)[size])
{
    return rawCount < size && memcmp(rawBytes, mark, rawCount) == 0;
}

void dropRaw(size_t count)
{
    memmove(rawBytes, rawBytes + count, rawCount - count);
    rawCount -= count;
}

// The UTF-8 of one UTF-16 unit (a surrogate on its own, as it is no
// command's, comes out as the three bytes that messages escape).
void putUnit(unsigned unit)
{
    char *const out = commandBytes + commandCount;
    if (unit < 0x80) {
        out[0] = static_cast<char>(unit);
        commandCount += 1;
    } else if (unit < 0x800) {
        out[0] = static_cast<char>(0xc0 | unit >> 6);
        out[1] = static_cast<char>(0x80 | (unit & 0x3f));
        commandCount += 2;
    } else {
        out[0] = static_cast<char>(0xe0 | unit >> 12);
        out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3f));
        out[2] = static_cast<char>(0x80 | (unit & 0x3f));
        commandCount += 3;
    }
}

// Makes what was read commandBytes: once the first bytes tell the
// encoding, its mark dropped; UTF-16 a unit at a time, an odd byte kept for
// the next read (and dropped at the end of input).
void decodeInput()
{
    if (inputText == InputText::unknown) {
        if (!inputEnded && (mayBegin(utf8Mark) || mayBegin(utf16leMark) || mayBegin(utf16beMark))) {
            return;
        }
        inputText = startsWith(utf16leMark)   ? InputText::utf16le
                    : startsWith(utf16beMark) ? InputText::utf16be
                                              : InputText::utf8;
        dropRaw(startsWith(utf8Mark) ? sizeof utf8Mark : inputText == InputText::utf8 ? 0 : sizeof utf16leMark);
    }
    if (inputText == InputText::utf8) {
        memcpy(commandBytes + commandCount, rawBytes, rawCount);
        commandCount += rawCount;
        dropRaw(rawCount);
        return;
    }
    const bool little = inputText == InputText::utf16le;
    size_t used = 0;
    for (; used + 1 < rawCount; used += 2) {
        putUnit(little ? rawBytes[used] | rawBytes[used + 1] << 8 : rawBytes[used] << 8 | rawBytes[used + 1]);
    }
    dropRaw(inputEnded ? rawCount : used);
}

// Reads more of standard input once what was read has been taken, after
// what is written has been put out. Returns false once a signal has asked
// the program to end.
bool readMoreCommands()
{
    if (commandCount > 0 || inputEnded) {
        return true;
    }
    flushFrame();
    commandStart = 0;
    while (commandCount == 0 && !inputEnded) {
        const long got = platformReadInput(reinterpret_cast<char *>(rawBytes) + rawCount, sizeof rawBytes - rawCount);
        if (got < 0) {
            return false;
        }
        rawCount += static_cast<size_t>(got);
        inputEnded = got == 0;
        decodeInput();
    }
    return true;
}

// Takes what was read, up to the line's newline, into line, as much as the
// longest line and the CR of a CRLF end can be; past that the line is too
// long, and its bytes are dropped instead. Returns whether the newline was
// reached.
bool takeLinePart(std::string &line, bool &tooLong)
{
    const char *const from = commandBytes + commandStart;
    const auto *const newline = static_cast<const char *>(memchr(from, '\n', commandCount));
    const size_t length = newline != nullptr ? static_cast<size_t>(newline - from) : commandCount;
    tooLong = tooLong || line.size() + length > longestCommandLine + 1;
    if (tooLong) {
        line.clear();
    } else {
        line.append(from, length);
    }
    const size_t taken = newline != nullptr ? length + 1 : length;
    commandStart += taken;
    commandCount -= taken;
    return newline != nullptr;
}

}  // namespace

CommandRead readCommandLine(std::string &line)
{
    line.clear();
    bool tooLong = false;
    for (;;) {
        if (platformEndRequested() || !readMoreCommands()) {
            return CommandRead::endRequest;
        }
        if (commandCount == 0 && line.empty() && !tooLong) {
            return CommandRead::end;
        }
        if (commandCount == 0 || takeLinePart(line, tooLong)) {  // the last line may end without its newline
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();  // a CRLF line end: the CR is no part of the line
            }
            tooLong = tooLong || line.size() > longestCommandLine;
            if (tooLong) {
                line.clear();
            }
            return tooLong ? CommandRead::tooLong : CommandRead::line;
        }
    }
}

bool holdUntil(ConsoleDeadline deadline)
{
    flushFrame();
    if (!platformEndRequested()) {
        platformSleepUntil(deadline);
    }
    return !platformEndRequested();
}

// Whole the first time, after a resize and after a stop; otherwise only
// what changed, where the terminal can be told where to write.
void drawGameScreen(const char *screen)
{
    if (!platformTakeOrWait(Cursor::hidden, output)) {
        return;  // the game is to end: no one waits for this screen
    }
    std::vector<std::string> lines = screenLines(screen);
    if (drawWhole || drawnAt != platformTimesTaken() || !platformPlacesText()) {
        platformPutScreen(screen, output);
    } else {
        output += screenChanges(shownScreen, lines);
    }
    shownScreen = std::move(lines);
    drawWhole = false;
    flushFrame();
    drawnAt = platformTimesTaken();
}

int readGameKey(ConsoleDeadline deadline)
{
    for (;;) {
        if (platformEndRequested()) {
            return keyEndRequest;
        }
        if (!platformTakeOrWait(linesOnly ? Cursor::shown : Cursor::hidden, output)) {
            continue;
        }
        flushFrame();
        if (!linesOnly && drawnAt != platformTimesTaken()) {
            return keyRedraw;  // taken again after a stop: the screen is drawn whole again
        }
        const int key = platformReadKey(deadline);
        drawWhole = drawWhole || key == keyRedraw;
        // A terminal still reporting clicks that were not asked for (left so
        // by a game killed outright) gives no key by them.
        if (key != keyInterrupted && (clicksAsked || !isClick(key))) {
            return key;
        }
    }
}

void closeGameScreen()
{
    flushFrame();
    platformGiveBack();
}

void endAsSignalled()
{
    flushFrame();
    platformEndAsRequested();
}
