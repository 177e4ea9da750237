#include <cstdio>

#include "board.h"
#include "console.h"
#include "driver.h"
#include "options.h"
#include "play.h"

// The exit status for what became of a run or a game.
static int statusOf(RunEnd end)
{
    return end == RunEnd::refused || end == RunEnd::failed ? 1 : 0;
}

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv, {consoleIsInteractive(), consoleCanRedraw()});
    if (options.action == Action::badUsage) {
        fputs(options.text.c_str(), stderr);
        return 2;
    }
    if (options.action == Action::help || options.action == Action::version) {
        putText(options.text.data(), options.text.size());
        finishOutput();
        return 0;
    }
    if (options.action == Action::play || options.action == Action::resume) {
        const GameLook look = {options.delay, consoleHasColours(), options.mouse};
        const RunEnd end = options.action == Action::resume
                               ? continueGame(look)
                               : playGame(options.rings, options.from, options.to, look, options.rule);
        if (end == RunEnd::signalled) {
            endAsSignalled();
        }
        finishOutput();
        return statusOf(end);
    }
    openConsole({options.step, options.delay});
    guidedSteps = options.step;
    if (options.walk || options.rule == Rule::withDouble) {  // the recursion knows the single rule only
        startWalk(options.rings, options.from, options.to, options.rule);
    } else {
        options.up ? startAllRingUp(options.rings) : startAllRingDown(options.rings);
    }
    waitForKey();
    return statusOf(runEnd);
}
