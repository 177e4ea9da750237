// The console's policy, the same on every platform: standard output's one
// buffer, when a frame is cleared and held, the pace, the step key, the
// prompt, the end of a run whose output fails, a game's redraws and the
// reads of its commands (made lines by command_reader.h). The platform's
// end (console_platform.h) does the terminal's part.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue.h"
#include "command_reader.h"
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
std::vector<int> keysAhead;            // keys that came while the terminal was asked something, for readGameKey

CommandReader commandReader;  // standard input's bytes made a game's commands

[[noreturn]] void endForWriteError(int error)
{
    if (error != EPIPE) {  // the reader has gone, which needs no telling
        const std::string problem = fill(tr("write error: {problem}"), {{"problem", strerror(error)}});
        platformWriteMessage((CHINESE_RINGS_NAME ": " + problem + "\n").c_str());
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
        } else if (key != keyInterrupted && !isPlace(key)) {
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

void writeTextIn(const char *charset)
{
    flushOutput();
    platformWriteIn(charset);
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
    keysAhead.clear();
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
    startCommands(commandReader);
    platformOpen(ConsoleUse::commands);
}

namespace {

// Reads more of standard input once what was read has been taken, after
// what is written has been put out. Returns false once a signal has asked
// the program to end.
bool readMoreCommands()
{
    if (!wantsInput(commandReader)) {
        return true;
    }
    flushFrame();
    while (wantsInput(commandReader)) {
        size_t room = 0;
        char *const into = inputRoom(commandReader, room);
        const long got = platformReadInput(into, room);
        if (got < 0) {
            return false;
        }
        addInput(commandReader, static_cast<size_t>(got));
    }
    return true;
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
        switch (takeCommandLine(commandReader, line, tooLong)) {
        case LineTaken::part:
            break;
        case LineTaken::line:
            return CommandRead::line;
        case LineTaken::tooLong:
            return CommandRead::tooLong;
        case LineTaken::end:
            return CommandRead::end;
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

int terminalColumnsOf(const char *text, int milliseconds)
{
    if (linesOnly || !platformPlacesText() || !platformTakeOrWait(Cursor::hidden, output)) {
        return -1;
    }
    output += std::string("\033[H") + text + "\033[6n";
    flushFrame();
    drawWhole = true;
    const ConsoleDeadline deadline = consoleBeatAfter(noDeadline, milliseconds);
    int columns = -1;
    for (;;) {
        const int key = platformReadKey(deadline);
        if (isPlace(key)) {
            columns = key - keyPlace - 1;
            break;
        }
        if (key == keyTimeout || key == keyEnd || key == keyEndRequest || key == keyInterrupted) {
            if (key == keyEnd || key == keyEndRequest) {
                keysAhead.push_back(key);
            }
            break;
        }
        if (key != keyRedraw) {
            keysAhead.push_back(key);  // typed meanwhile: the game's, after the question
        }
    }
    output += "\033[H\033[K";
    return columns;
}

int readGameKey(ConsoleDeadline deadline)
{
    if (!keysAhead.empty()) {
        const int key = keysAhead.front();
        keysAhead.erase(keysAhead.begin());
        return key;
    }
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
        if (key != keyInterrupted && !isPlace(key) && (clicksAsked || !isClick(key))) {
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
