#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board.h"
#include "console.h"
#include "driver.h"
#include "options.h"
#include "play.h"

// What is left of standard output goes out; if it cannot, that is an error
// (a reader that has gone needs no telling).
static int flushedStatus(int status)
{
    if (fflush(stdout) == 0) {
        return status;
    }
    if (errno != EPIPE) {
        fprintf(stderr, "chinese-rings: write error: %s\n", strerror(errno));
    }
    return 1;
}

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv, {consoleIsInteractive(), consoleCanRedraw()});
    if (options.action == Action::badUsage) {
        fputs(options.text.c_str(), stderr);
        return 2;
    }
    if (options.action == Action::help || options.action == Action::version) {
        fputs(options.text.c_str(), stdout);
        return flushedStatus(0);
    }
    if (options.action == Action::play) {
        return flushedStatus(playGame(options.rings, options.from, options.to, options.delay));
    }
    openConsole({options.step, options.delay});
    if (options.walk) {
        startWalk(options.rings, options.from, options.to);
    } else {
        options.up ? startAllRingUp(options.rings) : startAllRingDown(options.rings);
    }
    if (options.rings > maxItems) {
        return 1;  // refused by the driver, with "Too many items"
    }
    waitForKey();
    return 0;
}
