#include <cstdio>

#include "board.h"
#include "console.h"
#include "driver.h"
#include "options.h"
#include "play.h"

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv, {consoleIsInteractive(), consoleCanRedraw()});
    if (options.action == Action::badUsage) {
        fputs(options.text.c_str(), stderr);
        return 2;
    }
    if (options.action == Action::help || options.action == Action::version) {
        fputs(options.text.c_str(), stdout);
        finishOutput();
        return 0;
    }
    if (options.action == Action::play) {
        const int status = playGame(options.rings, options.from, options.to, options.delay);
        finishOutput();
        return status;
    }
    openConsole({options.step, options.delay});
    if (options.walk) {
        startWalk(options.rings, options.from, options.to);
    } else {
        options.up ? startAllRingUp(options.rings) : startAllRingDown(options.rings);
    }
    if (options.rings > maxItems) {
        finishOutput();
        return 1;  // refused by the driver, with "Too many items"
    }
    waitForKey();
    return 0;
}
