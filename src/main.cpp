#include <cstdio>

#include "board.h"
#include "console.h"
#include "driver.h"
#include "options.h"

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv, {consoleIsInteractive(), consoleCanRedraw()});
    if (options.action == Action::help || options.action == Action::version || options.action == Action::badUsage) {
        const bool bad = options.action == Action::badUsage;
        fputs(options.text.c_str(), bad ? stderr : stdout);
        return bad ? 2 : fflush(stdout) == 0 ? 0 : 1;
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
