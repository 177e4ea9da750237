// Console effects on a POSIX terminal, reached without starting any command:
// VT sequences for the screen, termios for the keyboard, a monotonic clock
// for the hold.
//
// The terminal is changed only while it is ours: standard input and output
// are both terminals, standard input is our controlling terminal, and we are
// in its foreground. The main path takes it wherever it finds that true and
// not yet taken (before each frame, during holds, before each key), so a
// stop, a continue or an `fg` that sends no SIGCONT all come right by
// themselves. The signal handlers only give it back, never take it.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "console.h"

namespace {

constexpr char clearSequence[] = "\033[H\033[2J";
constexpr char hideCursor[] = "\033[?25l";
constexpr char showCursor[] = "\033[?25h";
constexpr char enterAlternateScreen[] = "\033[?1049h";
constexpr char leaveAlternateScreen[] = "\033[?1049l";
constexpr char homeCursor[] = "\033[H";
constexpr char eraseLineRest[] = "\033[K";
constexpr char eraseScreenRest[] = "\033[J";
constexpr char promptAgain[] = "\rPress any key to continue . . . ";
constexpr const char *keyPrompt = promptAgain + 1;
constexpr long oneSecond = 1000000000L;
constexpr int keyTailMilliseconds = 20;  // the rest of an escape sequence comes within this
constexpr int backgroundRetryMilliseconds = 100;

// What readByte gives besides a byte: keyTimeout, keyEnd (end of input,
// hang-up or a read error), or this.
constexpr int keyInterrupted = -4;  // a signal came first: look at the terminal again

// Big enough for the largest frame, so that a frame leaves in one write.
char outputBuffer[16384];

FrameHold frameHold;
bool interactive;  // a person at our own terminal: keys are read, modes changed
bool screenCodes;  // stdout is a terminal that understands VT sequences
bool frameShown;   // step by step: the frame on the screen waits for its key
bool anyFrame;     // a frame has been drawn: there is something to wait after
timespec nextDeadline;
int timesTaken;  // how often the main path has taken the terminal
int drawnAt;     // timesTaken when the game's screen was last drawn

// A game takes the whole screen, and leaves it with leaveScreen.
bool gameScreen;
const char *enterScreen = "";
const char *leaveScreen = clearSequence;

termios savedMode;  // the terminal's settings as we last found them
termios runMode;    // the same without echo, one key at a time

// Read by the signal handlers; they clear them, the main path sets them.
volatile sig_atomic_t terminalTaken;
volatile sig_atomic_t cursorHidden;
volatile sig_atomic_t screenEntered;
volatile sig_atomic_t resized;     // set by SIGWINCH, cleared by the main path
volatile sig_atomic_t endRequest;  // the signal that asked a game to end, 0 before one

// Every signal whose default action ends the process.
const int endingSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGXCPU,
                             SIGVTALRM, SIGPROF, SIGSYS, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP};

// Blocked while the terminal changes hands: the caught signals, so that no
// handler sees half a change, and SIGTTOU, so that a restore made from the
// background succeeds at once instead of stopping the process.
sigset_t handOverSignals;

// Everything from here up to the handlers is async-signal-safe.

bool inForeground()
{
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Returns 0, or the errno of the write that failed.
int writeAll(const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        text += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// Writes without waiting on a terminal whose output is stopped (Ctrl-S): a
// handler that waited there would hold the process until Ctrl-Q. As the
// terminal is being given back, it lets the output go rather than leave the
// cursor hidden or the game on the screen: turning IXON off restarts output
// that Ctrl-S stopped.
void writeNow(const char *text)
{
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
        fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    }
    if (writeAll(text, strlen(text)) == EAGAIN) {
        termios flowing = savedMode;
        flowing.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(STDIN_FILENO, TCSANOW, &flowing);
        writeAll(text, strlen(text));
        tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    }
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
        fcntl(STDOUT_FILENO, F_SETFL, flags);
    }
}

// Puts the settings back without draining output (TCSANOW), then drops the
// keys typed during the run, so that the shell does not get them.
void restoreMode()
{
    if (!terminalTaken) {
        return;
    }
    while (tcsetattr(STDIN_FILENO, TCSANOW, &savedMode) != 0 && errno == EINTR) {}
    tcflush(STDIN_FILENO, TCIFLUSH);
    terminalTaken = 0;
}

// Called with handOverSignals blocked.
void giveBackTerminal()
{
    restoreMode();
    if (screenEntered) {
        writeNow(leaveScreen);
        screenEntered = 0;
    }
    if (cursorHidden) {
        writeNow(showCursor);
        cursorHidden = 0;
    }
}

void catchSignal(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = handOverSignals;
    action.sa_flags = SA_RESTART;  // a frame's write goes on; poll and sleeps still wake
    sigaction(signalNumber, &action, nullptr);
}

void restoreDefault(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void onEndingSignal(int signalNumber)
{
    giveBackTerminal();
    restoreDefault(signalNumber);
    raise(signalNumber);  // blocked until the handler returns, then ends the process
}

void onStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    giveBackTerminal();
    restoreDefault(signalNumber);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signalNumber);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    raise(signalNumber);  // stops here, unless the process group is orphaned
    // raise() returns once the process is continued, or at once when orphaned.
    // cppcheck-suppress unreachableCode
    catchSignal(signalNumber, onStopSignal);
    errno = savedErrno;
}

// Only there so that a continue wakes the main path from poll or a sleep.
void onContinue(int /*signalNumber*/) {}

void onResize(int /*signalNumber*/)
{
    resized = 1;
}

// During a game the signals that ask the program to end only say so, and
// the game leaves the way q does; a second one ends it at once.
void onEndRequest(int signalNumber)
{
    if (endRequest != 0) {
        onEndingSignal(signalNumber);
        return;
    }
    endRequest = signalNumber;
}

const int requestingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};

// A signal ignored by whoever started us stays ignored.
void catchUnlessIgnored(int signalNumber, void (*handler)(int))
{
    struct sigaction current = {};
    if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return;
    }
    catchSignal(signalNumber, handler);
}

void listHandOverSignals()
{
    sigemptyset(&handOverSignals);
    for (const int signalNumber : endingSignals) {
        sigaddset(&handOverSignals, signalNumber);
    }
    sigaddset(&handOverSignals, SIGTSTP);
    sigaddset(&handOverSignals, SIGCONT);
    sigaddset(&handOverSignals, SIGTTOU);
}

void installHandlers()
{
    for (const int signalNumber : endingSignals) {
        catchUnlessIgnored(signalNumber, onEndingSignal);
    }
    catchUnlessIgnored(SIGTSTP, onStopSignal);
    catchSignal(SIGCONT, onContinue);
}

// The main path from here on.

sigset_t blockHandOver()
{
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &handOverSignals, &previous);
    return previous;
}

void unblock(const sigset_t &previous)
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Leaves the game's screen and shows the cursor from the main path, where a
// write that waits on the terminal can still be cut short by a signal.
void restoreScreen()
{
    if (screenEntered != 0) {
        writeAll(leaveScreen, strlen(leaveScreen));
        screenEntered = 0;
    }
    if (cursorHidden != 0) {
        writeAll(showCursor, sizeof showCursor - 1);
        cursorHidden = 0;
    }
}

// Takes the terminal if it is ours and not yet taken; hides the cursor for
// frames or shows it for a prompt. Returns whether the terminal is ours.
// In the background nothing is changed.
bool claimTerminal(bool hideTheCursor)
{
    if (!interactive) {
        return false;
    }
    const sigset_t previous = blockHandOver();
    const bool ours = inForeground();
    if (ours && terminalTaken == 0 && tcgetattr(STDIN_FILENO, &savedMode) == 0) {
        runMode = savedMode;
        runMode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        runMode.c_cc[VMIN] = 1;
        runMode.c_cc[VTIME] = 0;
        terminalTaken = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &runMode);
        ++timesTaken;
    }
    const bool hide = ours && screenCodes && hideTheCursor && cursorHidden == 0;
    if (hide) {
        cursorHidden = 1;
    }
    const bool enter = ours && gameScreen && screenEntered == 0;
    if (enter) {
        screenEntered = 1;
    }
    unblock(previous);
    if (enter) {
        fputs(enterScreen, stdout);  // leaves with the screen
    }
    if (hide) {
        fputs(hideCursor, stdout);  // leaves with the frame
    }
    if (ours && !hideTheCursor && cursorHidden != 0) {
        fflush(stdout);
        restoreScreen();
    }
    return ours;
}

void giveBackOnMainPath()
{
    const sigset_t previous = blockHandOver();
    restoreMode();
    unblock(previous);
    restoreScreen();
}

[[noreturn]] void endRun(int status)
{
    giveBackOnMainPath();
    _exit(status);
}

[[noreturn]] void endForWriteError(int error)
{
    if (error != EPIPE) {  // the reader has gone, which needs no telling
        fprintf(stderr, "chinese-rings: write error: %s\n", strerror(error));
    }
    endRun(1);
}

// A frame that cannot be written ends the run: there is no one to show it to.
void flushFrame()
{
    if (fflush(stdout) != 0) {
        endForWriteError(errno);
    }
}

// One byte of standard input within timeout milliseconds (-1: no limit).
// A non-blocking standard input is waited on like any other.
int readByte(int timeout)
{
    pollfd keyboard = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&keyboard, 1, timeout);
    if (ready < 0) {
        return errno == EINTR ? keyInterrupted : keyEnd;
    }
    if (ready == 0) {
        return keyTimeout;
    }
    unsigned char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) {
        return byte;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return keyInterrupted;
    }
    return keyEnd;
}

// Reads the rest of a key that began with Esc: Esc alone, an arrow, or
// keyOther for any other escape sequence (a function key, Alt with a key).
int restOfEscape()
{
    int next = readByte(keyTailMilliseconds);
    if (next == keyTimeout) {
        return '\033';
    }
    if (next != '[' && next != 'O') {
        return keyOther;
    }
    const bool plain = next == 'O';
    next = readByte(keyTailMilliseconds);
    if (!plain && next == '[') {  // the Linux console's F1 to F5
        next = readByte(keyTailMilliseconds);
    }
    while (!plain && next >= 0 && (next < 0x40 || next > 0x7e)) {
        next = readByte(keyTailMilliseconds);  // parameters, as in Ctrl-Right
    }
    switch (next) {
    case 'A':
        return keyUp;
    case 'B':
        return keyDown;
    case 'C':
        return keyRight;
    case 'D':
        return keyLeft;
    default:
        return keyOther;
    }
}

// Reads the rest of the key whose first byte is first, so that an arrow, a
// function key (an escape sequence) or a UTF-8 character counts as one key.
int restOfKey(int first)
{
    if (first == '\033') {
        return restOfEscape();
    }
    if (first < 0x80) {
        return first;
    }
    const int following = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : first >= 0xc0 ? 1 : 0;
    for (int i = 0; i < following; ++i) {
        readByte(keyTailMilliseconds);
    }
    return keyOther;
}

int readKey(int milliseconds)
{
    const int first = readByte(milliseconds);
    return first >= 0 ? restOfKey(first) : first;
}

// Waits until the terminal is ours and takes it; in the background it stops
// the way any reader of the terminal is stopped there.
void claimOrStop(bool hideTheCursor)
{
    while (!claimTerminal(hideTheCursor)) {
        raise(SIGTTIN);
        // cppcheck-suppress unreachableCode ; raise() returns once we are continued
        if (!inForeground()) {  // SIGTTIN ignored, or no one left to bring us back
            poll(nullptr, 0, backgroundRetryMilliseconds);
        }
    }
}

// One key from our terminal; in the background it stops the way any reader
// of the terminal is stopped there, and after `fg` it takes the terminal
// again (and shows the prompt again, if there is one).
int awaitKey(bool withPrompt)
{
    int promptedAt = 0;
    for (;;) {
        claimOrStop(!withPrompt);
        flushFrame();  // a cursor hidden again after a stop
        if (withPrompt && promptedAt != timesTaken) {
            tcflush(STDIN_FILENO, TCIFLUSH);  // keys typed during the run do not count
            fputs(promptedAt == 0 ? keyPrompt : promptAgain, stderr);
            promptedAt = timesTaken;
        }
        const int key = readKey(-1);
        if (key != keyInterrupted) {
            return key;
        }
    }
}

timespec holdAfter(timespec moment, int milliseconds)
{
    moment.tv_sec += milliseconds / 1000;
    moment.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (moment.tv_nsec >= oneSecond) {
        moment.tv_nsec -= oneSecond;
        ++moment.tv_sec;
    }
    return moment;
}

bool before(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec monotonicNow()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// Whole milliseconds from now to moment, rounded up; 0 once it has passed.
int millisecondsUntil(const timespec &moment)
{
    const timespec now = monotonicNow();
    if (!before(now, moment)) {
        return 0;
    }
    const long long nanoseconds =
        (static_cast<long long>(moment.tv_sec) - now.tv_sec) * oneSecond + (moment.tv_nsec - now.tv_nsec);
    return static_cast<int>((nanoseconds + 999999) / 1000000);
}

// Sleeps to an absolute deadline, so the frames keep a steady beat whatever
// the drawing costs; after a stop the beat starts afresh.
void holdFor(int milliseconds)
{
    const timespec now = monotonicNow();
    nextDeadline = holdAfter(nextDeadline, milliseconds);
    if (!before(now, nextDeadline)) {
        nextDeadline = holdAfter(now, milliseconds);
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &nextDeadline, nullptr) == EINTR) {
        claimTerminal(true);
    }
}

bool terminalUnderstandsCodes()
{
    const char *const term = getenv("TERM");
    return term != nullptr && term[0] != '\0' && strcmp(term, "dumb") != 0;
}

}  // namespace

bool consoleIsInteractive()
{
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) != -1;
}

bool consoleCanRedraw()
{
    return isatty(STDOUT_FILENO) != 0 && terminalUnderstandsCodes();
}

void finishOutput()
{
    flushFrame();
}

void openConsole(FrameHold hold)
{
    frameHold = hold;
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    interactive = consoleIsInteractive();
    screenCodes = consoleCanRedraw();
    listHandOverSignals();
    if (interactive) {
        installHandlers();
    }
}

void clearScreen()
{
    if (frameHold.untilKey && frameShown) {
        const int key = awaitKey(false);
        if (key == 'q' || key == 'Q' || key == keyEnd) {
            endRun(0);
        }
    }
    claimTerminal(true);
    if (screenCodes) {
        fputs(clearSequence, stdout);
    }
    anyFrame = true;
}

// Unheld frames leave as the buffer fills, not one write each; a failed
// write still ends the run at the frame after it.
void holdFrame()
{
    if (frameHold.untilKey) {
        flushFrame();
        frameShown = true;
    } else if (frameHold.milliseconds > 0) {
        flushFrame();
        holdFor(frameHold.milliseconds);
    } else if (ferror(stdout) != 0) {
        endForWriteError(errno);
    }
}

// The prompt goes to standard error, so that standard output stays a clean
// transcript of the frames. Run as a filter, there is no key to wait for.
void waitForKey()
{
    flushFrame();
    if (!interactive || !anyFrame) {
        return;
    }
    awaitKey(true);
    giveBackOnMainPath();
    fputs("\n", stderr);
}

// A terminal with an alternate screen gives the game a screen of its own and
// shows the shell's again afterwards; the Linux console and the old VTs
// have none, and there the game's screen is cleared on leaving.
static bool terminalHasAlternateScreen()
{
    static const char *const withoutOne[] = {"linux", "vt1", "vt2", "ansi", "cons", "sun"};
    const char *const term = getenv("TERM");
    return term != nullptr && std::none_of(std::begin(withoutOne), std::end(withoutOne),
                                           [term](const char *name) { return strncmp(term, name, strlen(name)) == 0; });
}

void openGameScreen()
{
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    interactive = consoleIsInteractive();
    screenCodes = consoleCanRedraw();
    gameScreen = true;
    if (terminalHasAlternateScreen()) {
        enterScreen = enterAlternateScreen;
        leaveScreen = leaveAlternateScreen;
    }
    listHandOverSignals();
    if (interactive) {
        installHandlers();
        catchSignal(SIGWINCH, onResize);
        for (const int signalNumber : requestingSignals) {
            catchUnlessIgnored(signalNumber, onEndRequest);
        }
    }
}

// Line by line over what was there, each line's rest erased, then all below:
// the screen changes in place without a blank moment in between.
void drawGameScreen(const char *screen)
{
    claimOrStop(true);
    fputs(homeCursor, stdout);
    for (const char *line = screen; *line != '\0';) {
        const char *end = strchr(line, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
        fwrite(line, 1, length, stdout);
        fputs(eraseLineRest, stdout);
        if (end == nullptr) {
            break;
        }
        fputc('\n', stdout);
        line = end + 1;
    }
    fputs(eraseScreenRest, stdout);
    flushFrame();
    drawnAt = timesTaken;
}

int readGameKey(int milliseconds)
{
    const timespec deadline = holdAfter(monotonicNow(), milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
        if (endRequest != 0) {
            return keyEndRequest;
        }
        claimOrStop(true);
        flushFrame();
        if (resized != 0 || drawnAt != timesTaken) {
            resized = 0;
            return keyRedraw;  // resized, or taken again after a stop
        }
        const int key = readKey(milliseconds < 0 ? -1 : millisecondsUntil(deadline));
        if (key != keyInterrupted) {
            return key;
        }
    }
}

void closeGameScreen()
{
    flushFrame();
    giveBackOnMainPath();
}

void endAsSignalled()
{
    fflush(stdout);
    giveBackOnMainPath();
    const int signalNumber = endRequest != 0 ? static_cast<int>(endRequest) : SIGTERM;
    restoreDefault(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    // cppcheck-suppress unreachableCode ; raise() returns if the signal is ignored after all
    _exit(128 + signalNumber);
}

TerminalSize terminalSize()
{
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return {0, 0};
    }
    return {size.ws_col, size.ws_row};
}

// A TERM that names colours, or one of the families that have always had
// them; the Linux console, xterm, screen and tmux among them.
bool consoleHasColours()
{
    const char *const noColour = getenv("NO_COLOR");
    const char *const term = getenv("TERM");
    if ((noColour != nullptr && noColour[0] != '\0') || term == nullptr || !consoleCanRedraw()) {
        return false;
    }
    static const char *const families[] = {"xterm",     "screen", "tmux", "rxvt",  "linux",  "vte", "konsole",
                                           "alacritty", "kitty",  "foot", "putty", "cygwin", "st-"};
    return strstr(term, "color") != nullptr ||
           std::any_of(std::begin(families), std::end(families),
                       [term](const char *family) { return strncmp(term, family, strlen(family)) == 0; });
}
