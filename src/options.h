// The command line: argv in, the chosen run (or the text to show instead of
// one) out. Nothing here reads or writes anything.
#pragma once

#include <string>

enum class Action {
    run,       // show the chosen run
    help,      // print text on stdout, status 0
    version,   // print text on stdout, status 0
    badUsage,  // print text on stderr, status 2
};

struct Options {
    Action action = Action::run;
    int rings = 7;
    bool up = false;    // put all rings on rather than take them off
    int delay = 500;    // milliseconds each frame stands
    bool step = false;  // each frame stands until a key is pressed
    std::string text;   // what to print for any action but run
};

// atTerminal tells whether a person can answer at a terminal, which step by
// step needs. getopt_long may reorder argv.
Options parseOptions(int argc, char *argv[], bool atTerminal);
