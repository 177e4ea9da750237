// The console's end on a POSIX terminal, reached without starting any
// command: VT sequences for the screen, termios for the keyboard, signals,
// a monotonic clock.
//
// The terminal is changed only while it is ours (terminalOwnership). The main
// path takes it wherever it finds it so and not yet taken: before each frame,
// during holds, before each key. The signal handlers only give it back.
//
// While the terminal may be ours, the caught signals are blocked on the main
// path and let in only where it waits (ppoll): a handler never runs between
// a look at the terminal and the write or read that relies on it. Every byte
// for the terminal goes through writeTerminal, which never blocks in write:
// a screen's write waits for room as long as it takes, and drops its rest as
// soon as a handler has given the terminal away (the screen is drawn whole
// again once it is taken back); the bytes that give the terminal back wait
// only a moment, then restart output that Ctrl-S stopped.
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
#include "console_keys.h"
#include "console_platform.h"

const char *const promptLineEnd = "\n";

namespace {

constexpr char clearSequence[] = "\033[H\033[2J";
constexpr char hideCursor[] = "\033[?25l";
constexpr char showCursor[] = "\033[?25h";
constexpr char enterAlternateScreen[] = "\033[?1049h";
constexpr char leaveAlternateScreen[] = "\033[?1049l";
constexpr char homeCursor[] = "\033[H";
constexpr char eraseLineRest[] = "\033[K";
constexpr char eraseScreenRest[] = "\033[J";
constexpr long long oneSecond = 1000000000LL;
constexpr long long keyTail = 100 * 1000000LL;  // the rest of an escape sequence comes within this
constexpr int backgroundRetryMilliseconds = 100;
constexpr int restoreWaitMilliseconds = 100;  // for the bytes that give the terminal back

// Big enough for the largest frame, so that a frame leaves in one write.
char outputBuffer[16384];

// Everything the signal handlers read or change. The main path changes it
// only with the handlers' signals blocked.
struct HandlerState {
    volatile sig_atomic_t terminalTaken;  // our modes are set; savedMode goes back
    volatile sig_atomic_t screenEntered;  // the game's screen is up; leaveScreen leaves it
    volatile sig_atomic_t cursorHidden;
    volatile sig_atomic_t handOvers;       // how often a handler gave the terminal away or we were continued
    volatile sig_atomic_t resized;         // set by SIGWINCH, cleared by the main path
    volatile sig_atomic_t flagsToRestore;  // fd's file flags before a write made it non-blocking, or -1
    volatile sig_atomic_t nonBlockingFd;
    volatile sig_atomic_t endRequest;  // the signal that asked a game to end, 0 before one
    termios savedMode;                 // the terminal's settings as we last found them
    const char *leaveScreen;
};
HandlerState handlerState = {0, 0, 0, 0, 0, -1, -1, 0, {}, clearSequence};

// The main path's own state.
ConsoleUse consoleUse;
bool interactive;       // a person at our own terminal: keys are read, modes changed
bool screenCodes;       // stdout is a terminal that understands VT sequences
bool outputIsTerminal;  // stdout is a terminal: an EIO there means it has gone
const char *enterScreen = "";
termios runMode;              // savedMode without echo, one key at a time, output processed
sig_atomic_t producedAt;      // handOvers when what is buffered for the screen was begun
sig_atomic_t takenAt;         // handOvers when the terminal was last taken
int timesTaken;               // how often the main path has taken the terminal
int outputError;              // the errno of the first failed write to stdout
sigset_t openMask;            // the signal mask found at start, let in while waiting
sigset_t handOverSignals;     // the handlers' signals, blocked on the main path
bool handOverSignalsBlocked;  // whether the main path blocks them (once handlers are in)
FILE *terminalOutput;         // stdout through writeTerminal

// Keys read but not yet taken: bytes[start] on, count of them. Room for a
// long paste typed while output is held.
struct KeyBytes {
    unsigned char bytes[65536];
    size_t start;
    size_t count;
    ConsoleDeadline startedAt;  // when the first of them arrived
};
KeyBytes keyBytes;

ConsoleDeadline monotonicNow();

// Where more bytes read go, with the kept ones moved to the front once the
// end is reached; how many fit there.
unsigned char *keyRoom(size_t &room)
{
    if (keyBytes.start + keyBytes.count == sizeof keyBytes.bytes && keyBytes.start > 0) {
        memmove(keyBytes.bytes, keyBytes.bytes + keyBytes.start, keyBytes.count);
        keyBytes.start = 0;
    }
    if (keyBytes.count == 0) {
        keyBytes.start = 0;
        keyBytes.startedAt = monotonicNow();
    }
    room = sizeof keyBytes.bytes - keyBytes.start - keyBytes.count;
    return keyBytes.bytes + keyBytes.start + keyBytes.count;
}

// Every signal whose default action ends the process.
const int endingSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGXCPU,
                             SIGVTALRM, SIGPROF, SIGSYS, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP};

// Everything from here up to the handlers is async-signal-safe.

ConsoleDeadline monotonicNow()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ConsoleDeadline>(now.tv_sec) * oneSecond + now.tv_nsec;
}

// Makes fd's writes non-blocking until restoreFileFlags, and remembers how
// the flags were (stdin and stdout share them on a terminal: the shell gets
// them back as they were).
void makeNonBlocking(int fd)
{
    if (handlerState.flagsToRestore >= 0) {
        return;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
        handlerState.nonBlockingFd = fd;
        handlerState.flagsToRestore = flags;
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

void restoreFileFlags()
{
    if (handlerState.flagsToRestore >= 0) {
        fcntl(handlerState.nonBlockingFd, F_SETFL, static_cast<int>(handlerState.flagsToRestore));
        handlerState.flagsToRestore = -1;
    }
}

// Lets output that Ctrl-S stopped go again: clearing IXON restarts it.
void restartStoppedOutput()
{
    termios now = {};
    if (tcgetattr(STDIN_FILENO, &now) != 0) {
        return;
    }
    termios flowing = now;
    flowing.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &flowing);
    tcsetattr(STDIN_FILENO, TCSANOW, &now);
}

enum class Bytes { screen, restoring };

// Reads the keys typed while output waits, so that the terminal's input
// never fills up: a full one would hold back the Ctrl-Q that lets the
// output go again. Keys beyond the room kept for them are dropped.
void takeInTypedKeys()
{
    size_t room = 0;
    unsigned char *const into = keyRoom(room);
    unsigned char spill[512];
    const ssize_t got = room > 0 ? read(STDIN_FILENO, into, room) : read(STDIN_FILENO, spill, sizeof spill);
    if (room > 0 && got > 0) {
        keyBytes.count += static_cast<size_t>(got);
    }
}

// Waits until fd can take more output: a screen as long as that takes, with
// the handlers let in (returns false at once if one ran) and the keys typed
// meanwhile taken in; restoring bytes a moment, then once more after
// restarting the output. Returns whether to try the write again.
bool awaitRoom(int fd, Bytes kind, int &restarts)
{
    pollfd output = {fd, POLLOUT, 0};
    if (kind == Bytes::screen) {
        pollfd both[] = {output, {STDIN_FILENO, POLLIN, 0}};
        const nfds_t count = handlerState.terminalTaken != 0 ? 2 : 1;
        const int ready = ppoll(both, count, nullptr, handOverSignalsBlocked ? &openMask : nullptr);
        if (ready > 0 && count == 2 && (both[1].revents & POLLIN) != 0) {
            takeInTypedKeys();
        }
        return ready > 0 || (ready < 0 && errno == EINTR);
    }
    if (poll(&output, 1, restoreWaitMilliseconds) > 0) {
        return true;
    }
    if (restarts++ > 0 || isatty(fd) == 0) {
        return false;
    }
    restartStoppedOutput();
    return true;
}

// Every byte for the terminal goes out here. Returns 0 (also for a screen's
// rest dropped after a hand-over) or the errno that failed.
int writeTerminal(int fd, const char *text, size_t size, Bytes kind)
{
    int restarts = 0;
    int error = 0;
    while (size > 0 && error == 0) {
        if (kind == Bytes::screen && handlerState.handOvers != producedAt) {
            break;  // begun before the terminal was given away: never resumed after
        }
        if (handOverSignalsBlocked || kind == Bytes::restoring) {
            makeNonBlocking(fd);
        }
        const ssize_t written = write(fd, text, size);
        if (written > 0) {
            text += written;
            size -= static_cast<size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            error = awaitRoom(fd, kind, restarts) ? 0 : EAGAIN;
        } else if (written == 0 || errno != EINTR) {
            error = written < 0 ? errno : EIO;
        }
    }
    restoreFileFlags();
    return error;
}

void writeRestoring(const char *text)
{
    writeTerminal(STDOUT_FILENO, text, strlen(text), Bytes::restoring);
}

// Gives the terminal back as it was found: its settings (without draining
// output), the shell's screen, the cursor; the keys typed meanwhile are
// dropped, so that the shell does not get them. Called by the handlers and,
// with their signals blocked, by the main path.
void giveBackTerminal()
{
    // Blocked meanwhile, so that a restore made from the background goes
    // through at once instead of stopping the process.
    sigset_t ttou;
    sigset_t before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &before);
    if (handlerState.terminalTaken != 0) {
        while (tcsetattr(STDIN_FILENO, TCSANOW, &handlerState.savedMode) != 0 && errno == EINTR) {}
        tcflush(STDIN_FILENO, TCIFLUSH);
        handlerState.terminalTaken = 0;
    }
    if (handlerState.screenEntered != 0) {
        writeRestoring(handlerState.leaveScreen);
        handlerState.screenEntered = 0;
    }
    if (handlerState.cursorHidden != 0) {
        writeRestoring(showCursor);
        handlerState.cursorHidden = 0;
    }
    restoreFileFlags();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void catchSignal(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = handOverSignals;
    sigaction(signalNumber, &action, nullptr);
}

void restoreDefault(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// Ends the process as signalNumber does by default, whatever was blocked.
[[noreturn]] void endAs(int signalNumber)
{
    restoreDefault(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    raise(signalNumber);  // pending while blocked
    // cppcheck-suppress unreachableCode ; raise() returns while the signal is blocked
    sigprocmask(SIG_UNBLOCK, &only, nullptr);  // ends the process here
    _exit(128 + signalNumber);
}

void onEndingSignal(int signalNumber)
{
    giveBackTerminal();
    endAs(signalNumber);
}

// The signals by which a person or the system asks a program to end (not
// the faults, nor a broken pipe). During a game the first of them only says
// so, and the game leaves the way q does, with its leaving line; a second
// one ends the program at once.
const int requestingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};

void onEndRequest(int signalNumber)
{
    if (handlerState.endRequest != 0) {
        onEndingSignal(signalNumber);
        return;
    }
    handlerState.endRequest = signalNumber;
}

void onStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    giveBackTerminal();
    handlerState.handOvers = handlerState.handOvers + 1;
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

// Stopped by SIGSTOP, the shell may have changed the terminal meanwhile: the
// main path takes it again and draws the screen whole.
void onContinue(int /*signalNumber*/)
{
    handlerState.handOvers = handlerState.handOvers + 1;
}

void onResize(int /*signalNumber*/)
{
    handlerState.resized = 1;
}

// A signal ignored by whoever started us stays ignored.
void catchUnlessIgnored(int signalNumber, void (*handler)(int))
{
    struct sigaction current = {};
    if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return;
    }
    catchSignal(signalNumber, handler);
}

// Blocked on the main path: the caught signals, so that no handler sees half
// a change, and SIGTTOU, so that a restore made from the background succeeds
// at once instead of stopping the process.
void listHandOverSignals()
{
    sigemptyset(&handOverSignals);
    for (const int signalNumber : endingSignals) {
        sigaddset(&handOverSignals, signalNumber);
    }
    sigaddset(&handOverSignals, SIGTSTP);
    sigaddset(&handOverSignals, SIGCONT);
    sigaddset(&handOverSignals, SIGTTOU);
    sigaddset(&handOverSignals, SIGWINCH);
}

void installHandlers()
{
    for (const int signalNumber : endingSignals) {
        catchUnlessIgnored(signalNumber, onEndingSignal);
    }
    catchUnlessIgnored(SIGTSTP, onStopSignal);
    catchSignal(SIGCONT, onContinue);
    catchSignal(SIGWINCH, onResize);
    if (consoleUse == ConsoleUse::game) {
        for (const int signalNumber : requestingSignals) {
            catchUnlessIgnored(signalNumber, onEndRequest);
        }
    }
    // SIGTTOU stays open on the main path: with `stty tostop` a run in the
    // background stops at its first frame, as any writer there does.
    sigset_t mainPath = handOverSignals;
    sigdelset(&mainPath, SIGTTOU);
    sigprocmask(SIG_BLOCK, &mainPath, &openMask);
    handOverSignalsBlocked = true;
}

// The main path from here on.

// A terminal that has gone (hung up, or its other side closed) ends the
// program as the hang-up itself would.
[[noreturn]] void endForHangUp()
{
    giveBackTerminal();
    endAs(SIGHUP);
}

ssize_t writeStandardOutput(void * /*cookie*/, const char *text, size_t size)
{
    const int error = writeTerminal(STDOUT_FILENO, text, size, Bytes::screen);
    if (error == EIO && outputIsTerminal) {
        endForHangUp();
    }
    if (error != 0) {
        outputError = outputError != 0 ? outputError : error;
        return 0;
    }
    return static_cast<ssize_t>(size);
}

// Standard output from here on is a stream whose writes go to writeTerminal.
void routeOutputThroughWriter()
{
    if (terminalOutput == nullptr) {
        fflush(stdout);
        terminalOutput = fopencookie(nullptr, "w", {nullptr, writeStandardOutput, nullptr, nullptr});
        if (terminalOutput == nullptr) {
            return;
        }
        stdout = terminalOutput;
    }
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
}

// Runs the handlers of signals that came while they were blocked.
void letSignalsIn()
{
    if (handOverSignalsBlocked) {
        const timespec none = {0, 0};
        ppoll(nullptr, 0, &none, &openMask);
    }
}

// Waits for a signal or timeout milliseconds.
void pauseFor(int milliseconds)
{
    const timespec pause = {milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    ppoll(nullptr, 0, &pause, handOverSignalsBlocked ? &openMask : nullptr);
}

enum class Ownership { ours, background, gone };

// The terminal is ours to change when both ends of the program are terminals
// (checked at start), it is our controlling terminal, and we are in its
// foreground.
Ownership terminalOwnership()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground < 0) {
        return Ownership::gone;
    }
    return foreground == getpgrp() ? Ownership::ours : Ownership::background;
}

void setRunMode()
{
    while (tcsetattr(STDIN_FILENO, TCSANOW, &runMode) != 0 && errno == EINTR) {}
}

// Without echo and line input; a read returns at once with what has come;
// output processed so that '\n' starts a line, whatever was set before.
void takeModes()
{
    if (handlerState.terminalTaken == 0) {
        if (tcgetattr(STDIN_FILENO, &handlerState.savedMode) != 0) {
            return;
        }
        runMode = handlerState.savedMode;
        runMode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        runMode.c_oflag |= static_cast<tcflag_t>(OPOST | ONLCR);
        runMode.c_cc[VMIN] = 0;
        runMode.c_cc[VTIME] = 0;
        handlerState.terminalTaken = 1;
    }
    setRunMode();
    takenAt = handlerState.handOvers;
    keyBytes.count = 0;
    ++timesTaken;
}

// Drops what was buffered for a terminal that has changed hands since: the
// writer discards it, and the screen is drawn whole again.
void dropOutputFromBefore()
{
    if (handlerState.handOvers != producedAt) {
        fflush(stdout);
        producedAt = handlerState.handOvers;
    }
}

bool takeTerminal(Cursor cursor)
{
    if (!interactive) {
        return false;
    }
    letSignalsIn();
    dropOutputFromBefore();
    const Ownership ownership = terminalOwnership();
    if (ownership == Ownership::gone) {
        endForHangUp();
    }
    if (ownership == Ownership::background) {
        return false;
    }
    const bool again = handlerState.terminalTaken == 0 || takenAt != handlerState.handOvers;
    if (again) {
        takeModes();
    }
    if (consoleUse == ConsoleUse::game && (handlerState.screenEntered == 0 || again)) {
        handlerState.screenEntered = 1;
        fputs(enterScreen, stdout);  // leaves with the screen
    }
    if (cursor == Cursor::hidden && screenCodes && (handlerState.cursorHidden == 0 || again)) {
        handlerState.cursorHidden = 1;
        fputs(hideCursor, stdout);  // leaves with the frame
    }
    if (cursor == Cursor::shown && handlerState.cursorHidden != 0) {
        fflush(stdout);
        writeRestoring(showCursor);
        handlerState.cursorHidden = 0;
    }
    return true;
}

enum class Input { ready, timedOut, interrupted };

timespec timeUntil(ConsoleDeadline deadline)
{
    const ConsoleDeadline left = std::max(deadline - monotonicNow(), ConsoleDeadline{0});
    return {static_cast<time_t>(left / oneSecond), static_cast<long>(left % oneSecond)};
}

// Waits for input until deadline, the handlers let in meanwhile.
Input awaitInput(ConsoleDeadline deadline)
{
    pollfd keyboard = {STDIN_FILENO, POLLIN, 0};
    timespec left = {};
    if (deadline != noDeadline) {
        left = timeUntil(deadline);
    }
    const int ready = ppoll(&keyboard, 1, deadline == noDeadline ? nullptr : &left, &openMask);
    if (ready < 0) {
        if (errno != EINTR) {
            endForHangUp();
        }
        return Input::interrupted;
    }
    if (ready == 0) {
        return Input::timedOut;
    }
    if ((keyboard.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        endForHangUp();
    }
    return Input::ready;
}

// Reads what has come; nothing at all after POLLIN means the terminal has gone.
void readInput()
{
    size_t room = 0;
    unsigned char *const into = keyRoom(room);
    if (room == 0) {
        return;  // a full buffer is taken apart before more is read
    }
    const ssize_t got = read(STDIN_FILENO, into, room);
    if (got > 0) {
        keyBytes.count += static_cast<size_t>(got);
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
        endForHangUp();
    }
}

void takeKeyBytes(size_t length)
{
    keyBytes.start += length;
    keyBytes.count -= length;
    keyBytes.startedAt = monotonicNow();
}

// The key at the start of what has been read; length 0 while it may go on.
DecodedKey bufferedKey()
{
    if (keyBytes.count == 0) {
        return {keyNothing, 0};
    }
    const bool tailOver = keyBytes.count == sizeof keyBytes.bytes || monotonicNow() >= keyBytes.startedAt + keyTail;
    return decodeKey(keyBytes.bytes + keyBytes.start, keyBytes.count, tailOver ? MoreBytes::none : MoreBytes::mayCome);
}

bool terminalUnderstandsCodes()
{
    const char *const term = getenv("TERM");
    return term != nullptr && term[0] != '\0' && strcmp(term, "dumb") != 0;
}

// A terminal with an alternate screen gives the game a screen of its own and
// shows the shell's again afterwards; the Linux console and the old VTs
// have none, and there the game's screen is cleared on leaving.
bool terminalHasAlternateScreen()
{
    static const char *const withoutOne[] = {"linux", "vt1", "vt2", "ansi", "cons", "sun"};
    const char *const term = getenv("TERM");
    return term != nullptr && std::none_of(std::begin(withoutOne), std::end(withoutOne),
                                           [term](const char *name) { return strncmp(term, name, strlen(name)) == 0; });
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

void platformOpen(ConsoleUse use)
{
    consoleUse = use;
    routeOutputThroughWriter();
    interactive = consoleIsInteractive();
    screenCodes = consoleCanRedraw();
    outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    if (use == ConsoleUse::game && terminalHasAlternateScreen()) {
        enterScreen = enterAlternateScreen;
        handlerState.leaveScreen = leaveAlternateScreen;
    }
    listHandOverSignals();
    if (interactive) {
        installHandlers();
    }
}

bool platformInteractive()
{
    return interactive;
}

bool platformTakeIfOurs(Cursor cursor)
{
    return takeTerminal(cursor);
}

void platformTakeOrWait(Cursor cursor)
{
    while (!takeTerminal(cursor)) {
        if (terminalOwnership() == Ownership::background) {
            giveBackTerminal();  // continued in the background (kill -CONT): the shell's screen is its own again
        }
        raise(SIGTTIN);
        // cppcheck-suppress unreachableCode ; raise() returns once we are continued
        if (terminalOwnership() == Ownership::background) {  // SIGTTIN ignored, or no one left to bring us back
            pauseFor(backgroundRetryMilliseconds);
        }
    }
}

int platformTimesTaken()
{
    return timesTaken;
}

void platformClearForFrame()
{
    if (screenCodes) {
        fputs(clearSequence, stdout);
    }
}

// Line by line over what was there, each line's rest erased, then all below:
// the screen changes in place without a blank moment in between.
void platformPutScreen(const char *screen)
{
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
}

bool platformPlacesText()
{
    return screenCodes;
}

// Reads only while the terminal is ours and set so (the caller has taken
// it): never in line mode, and never after a hand-over not yet taken back.
int platformReadKey(ConsoleDeadline deadline)
{
    for (;;) {
        if (handlerState.resized != 0) {
            handlerState.resized = 0;
            return keyRedraw;
        }
        if (handlerState.terminalTaken == 0 || takenAt != handlerState.handOvers) {
            return keyInterrupted;
        }
        const DecodedKey decoded = bufferedKey();
        if (decoded.length > 0) {
            takeKeyBytes(decoded.length);
            if (decoded.key != keyNothing) {
                return decoded.key;
            }
            continue;
        }
        const bool partKey = keyBytes.count > 0;
        const Input input = awaitInput(partKey ? keyBytes.startedAt + keyTail : deadline);
        if (input == Input::interrupted) {
            return keyInterrupted;
        }
        if (input == Input::ready) {
            readInput();
        } else if (!partKey) {
            return keyTimeout;
        }
    }
}

void platformDropTypedKeys()
{
    tcflush(STDIN_FILENO, TCIFLUSH);
    keyBytes.count = 0;
}

ConsoleDeadline platformNow()
{
    return monotonicNow();
}

// To an absolute deadline, so the frames keep a steady beat whatever the
// drawing costs.
void platformSleepUntil(ConsoleDeadline deadline)
{
    if (!handOverSignalsBlocked) {
        const timespec until = {static_cast<time_t>(deadline / oneSecond), static_cast<long>(deadline % oneSecond)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
        return;
    }
    while (monotonicNow() < deadline) {
        const timespec left = timeUntil(deadline);
        if (ppoll(nullptr, 0, &left, &openMask) < 0) {
            takeTerminal(Cursor::hidden);
        }
    }
}

int platformFlush()
{
    if (fflush(stdout) != 0) {
        return outputError != 0 ? outputError : errno;
    }
    return 0;
}

// Through the writer every failure is caught as it happens, which costs less
// to look at after each frame than asking stdio.
int platformOutputError()
{
    if (terminalOutput != nullptr && stdout == terminalOutput) {
        return outputError;
    }
    return ferror(stdout) != 0 ? (outputError != 0 ? outputError : EIO) : 0;
}

void platformWriteMessage(const char *text)
{
    writeTerminal(STDERR_FILENO, text, strlen(text), Bytes::screen);
}

void platformGiveBack()
{
    giveBackTerminal();
}

void platformEnd(int status)
{
    giveBackTerminal();
    _exit(status);
}

bool platformEndRequested()
{
    return handlerState.endRequest != 0;
}

void platformEndAsRequested()
{
    giveBackTerminal();
    endAs(handlerState.endRequest != 0 ? static_cast<int>(handlerState.endRequest) : SIGTERM);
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
