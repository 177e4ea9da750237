// Console effects on a POSIX terminal, reached without starting any command:
// VT sequences for the screen, termios for the keyboard, a monotonic clock
// for the hold. Whatever ends the program, the terminal is given back as it
// was found.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "console.h"

namespace {

constexpr char clearSequence[] = "\033[H\033[2J";
constexpr char hideCursor[] = "\033[?25l";
constexpr char showCursor[] = "\033[?25h";
constexpr char keyPrompt[] = "Press any key to continue . . . ";
constexpr long holdNanoseconds = 500000000L;
constexpr long oneSecond = 1000000000L;
constexpr int keyTailMilliseconds = 20;

// Big enough for the largest frame, so that a frame leaves in one write.
char outputBuffer[16384];

bool screenIsTerminal;
bool keyboardIsTerminal;
termios savedMode;  // the terminal's settings as we found them
termios runMode;    // the same without echo, one key at a time

// Read by the signal handlers; set only on the main path or in a handler.
volatile sig_atomic_t terminalTaken;
volatile sig_atomic_t cursorHidden;
volatile sig_atomic_t animating;  // the cursor stays hidden while frames run

timespec nextDeadline;

const int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Everything below up to the handlers is async-signal-safe.

bool inForeground()
{
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

void writeAll(const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        size -= static_cast<size_t>(written);
    }
}

// Keys typed during the run are neither echoed into the frames nor lined up:
// the final wait takes one key as it comes. Ctrl-C and Ctrl-Z still work.
void takeTerminal()
{
    if (!keyboardIsTerminal || !inForeground()) {
        return;
    }
    if (!terminalTaken) {
        if (tcgetattr(STDIN_FILENO, &savedMode) != 0) {
            return;
        }
        runMode = savedMode;
        runMode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        runMode.c_cc[VMIN] = 1;
        runMode.c_cc[VTIME] = 0;
    }
    terminalTaken = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &runMode);
}

void showCursorAgain()
{
    if (cursorHidden) {
        writeAll(showCursor, sizeof showCursor - 1);
        cursorHidden = 0;
    }
}

// TCSAFLUSH also drops what is left of a key that sent several bytes.
void giveBackTerminal()
{
    if (terminalTaken) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedMode);
        terminalTaken = 0;
    }
    showCursorAgain();
}

void catchSignal(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void onFatalSignal(int signalNumber)
{
    giveBackTerminal();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);  // delivered, with its default action, on return
}

void onStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    giveBackTerminal();
    signal(signalNumber, SIG_DFL);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signalNumber);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    raise(signalNumber);  // stops here until continued
    // raise() returns here once the process is continued.
    // cppcheck-suppress unreachableCode
    catchSignal(signalNumber, onStopSignal);
    errno = savedErrno;
}

void onContinue(int /*signalNumber*/)
{
    const int savedErrno = errno;
    takeTerminal();
    if (screenIsTerminal && animating && !cursorHidden) {
        cursorHidden = 1;
        writeAll(hideCursor, sizeof hideCursor - 1);
    }
    errno = savedErrno;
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

void installHandlers()
{
    for (const int signalNumber : fatalSignals) {
        catchUnlessIgnored(signalNumber, onFatalSignal);
    }
    catchUnlessIgnored(SIGTSTP, onStopSignal);
    catchUnlessIgnored(SIGCONT, onContinue);
}

timespec holdAfter(timespec moment)
{
    moment.tv_nsec += holdNanoseconds;
    if (moment.tv_nsec >= oneSecond) {
        moment.tv_nsec -= oneSecond;
        ++moment.tv_sec;
    }
    return moment;
}

// Reads what one key sends, however many bytes, and returns on end of input.
// From a file or a pipe it takes one byte, and no more than that.
void readKey()
{
    char key[32];
    const size_t wanted = keyboardIsTerminal ? sizeof key : 1;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, key, wanted);
    } while (got < 0 && errno == EINTR);
    if (got <= 0 || !keyboardIsTerminal) {
        return;
    }
    pollfd keyboard = {STDIN_FILENO, POLLIN, 0};
    while (poll(&keyboard, 1, keyTailMilliseconds) > 0 && read(STDIN_FILENO, key, sizeof key) > 0) {}
}

}  // namespace

void openConsole()
{
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    screenIsTerminal = isatty(STDOUT_FILENO) != 0;
    keyboardIsTerminal = isatty(STDIN_FILENO) != 0;
    installHandlers();
    takeTerminal();
    if (screenIsTerminal) {
        animating = 1;
        cursorHidden = 1;
        fputs(hideCursor, stdout);
    }
}

void clearScreen()
{
    if (screenIsTerminal) {
        fputs(clearSequence, stdout);
    }
}

// Holds until an absolute deadline, so the frames keep a steady 500 ms beat
// whatever the drawing costs; after a stop the beat starts afresh.
void holdFrame()
{
    fflush(stdout);
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    nextDeadline = holdAfter(nextDeadline);
    if (nextDeadline.tv_sec < now.tv_sec ||
        (nextDeadline.tv_sec == now.tv_sec && nextDeadline.tv_nsec <= now.tv_nsec)) {
        nextDeadline = holdAfter(now);
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &nextDeadline, nullptr) == EINTR) {}
}

// The prompt goes to standard error, and only when a key can be pressed, so
// that standard output stays a clean transcript of the frames.
void waitForKey()
{
    fflush(stdout);
    animating = 0;
    showCursorAgain();
    if (!keyboardIsTerminal) {
        readKey();
        return;
    }
    fputs(keyPrompt, stderr);
    tcflush(STDIN_FILENO, TCIFLUSH);
    readKey();
    // From here on no stop or continue may take the terminal again.
    sigset_t jobControl;
    sigemptyset(&jobControl);
    sigaddset(&jobControl, SIGTSTP);
    sigaddset(&jobControl, SIGCONT);
    sigprocmask(SIG_BLOCK, &jobControl, nullptr);
    giveBackTerminal();
    fputs("\n", stderr);
}
