// The POSIX end's writer: the one descriptor standard output goes out by,
// and the writes of the bytes that give the terminal back. Everything here
// is async-signal-safe but openWriter.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console_posix.h"

namespace {

constexpr int restoreWaitMilliseconds = 100;

int outputFd = STDOUT_FILENO;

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

}  // namespace

void openWriter()
{
    if (outputFd != STDOUT_FILENO || isatty(STDOUT_FILENO) == 0) {
        return;
    }
    // cppcheck-suppress ttynameCalled ; one thread, and the name is used at once
    const char *const name = ttyname(STDOUT_FILENO);
    const int own = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (own >= 0) {
        outputFd = own;
    }
}

int outputDescriptor()
{
    return outputFd;
}

ssize_t writeWithoutWaiting(const char *text, size_t size)
{
    ssize_t written = 0;
    do {
        written = write(outputFd, text, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

void writeRestoring(const char *text)
{
    size_t size = strlen(text);
    bool restarted = false;
    while (size > 0) {
        const ssize_t written = writeWithoutWaiting(text, size);
        if (written > 0) {
            text += written;
            size -= static_cast<size_t>(written);
            continue;
        }
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return;
        }
        pollfd output = {outputFd, POLLOUT, 0};
        if (poll(&output, 1, restoreWaitMilliseconds) <= 0) {
            if (restarted) {
                return;
            }
            restartStoppedOutput();
            restarted = true;
        }
    }
}

void writeRestoringAtOnce(const char *text)
{
    const ssize_t written = writeWithoutWaiting(text, strlen(text));
    static_cast<void>(written);  // nothing more can be done in a fault
}
