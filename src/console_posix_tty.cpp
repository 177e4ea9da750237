// The POSIX end's terminal: whose it is, the modes the program sets while it
// is ours, and the one restore that gives it back. A fault's handler reads
// the state kept here, so it is kept in sig_atomic_t and a termios written
// only while no fault can be taken for it.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console_posix.h"

namespace {

volatile sig_atomic_t taken;  // our modes are set; savedMode goes back
volatile sig_atomic_t entered;
volatile sig_atomic_t hidden;
termios savedMode;  // the terminal's settings as we last found them
termios runMode;
const char *leaveScreen = "";

void setMode(const termios &mode)
{
    while (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0 && errno == EINTR) {}
}

}  // namespace

Ownership terminalOwnership()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground < 0) {
        return Ownership::gone;
    }
    return foreground == getpgrp() ? Ownership::ours : Ownership::background;
}

bool writingWouldStop()
{
    termios now = {};
    return terminalOwnership() == Ownership::background && tcgetattr(STDIN_FILENO, &now) == 0 &&
           (now.c_lflag & TOSTOP) != 0;
}

bool modesTaken()
{
    return taken != 0;
}

void takeModes()
{
    if (taken == 0) {
        if (tcgetattr(STDIN_FILENO, &savedMode) != 0) {
            return;
        }
        runMode = savedMode;
        runMode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        runMode.c_oflag |= static_cast<tcflag_t>(OPOST | ONLCR);
        runMode.c_cc[VMIN] = 1;
        runMode.c_cc[VTIME] = 0;
        taken = 1;
    }
    setMode(runMode);
}

void setLeaveScreen(const char *bytes)
{
    leaveScreen = bytes;
}

void noteScreenEntered()
{
    entered = 1;
}

bool screenEntered()
{
    return entered != 0;
}

void noteCursorHidden(bool nowHidden)
{
    hidden = nowHidden ? 1 : 0;
}

bool cursorHidden()
{
    return hidden != 0;
}

// SIGTTOU is blocked meanwhile, so that a restore made from the background
// goes through at once instead of stopping the process.
void giveBackTerminal()
{
    sigset_t ttou;
    sigset_t before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &before);
    if (taken != 0) {
        setMode(savedMode);
        tcflush(STDIN_FILENO, TCIFLUSH);
        taken = 0;
    }
    if (entered != 0) {
        writeRestoring(leaveScreen);
        entered = 0;
    }
    if (hidden != 0) {
        writeRestoring(showCursor);
        hidden = 0;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void giveBackAfterFault()
{
    if (taken != 0) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    }
    if (entered != 0) {
        writeRestoringAtOnce(leaveScreen);
    }
    if (hidden != 0) {
        writeRestoringAtOnce(showCursor);
    }
}
