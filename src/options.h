// The command line: argv in, the chosen run (or the text to show instead of
// one) out. Nothing here reads or writes anything.
#pragma once

#include <string>

#include "command_line.h"
#include "position.h"
#include "save_choice.h"

enum class Action {
    run,       // show the chosen run
    play,      // let a person play from the start to the goal
    resume,    // take up the saved game where it was left
    help,      // print text on stdout, status 0
    version,   // print text on stdout, status 0
    badUsage,  // print text on stderr, status 2
};

struct Options {
    Action action = Action::run;
    int rings = defaultRings;
    bool up = false;    // put all rings on rather than take them off
    int delay = defaultDelay;  // milliseconds each frame stands
    bool step = false;  // each frame stands until a key is pressed
    bool walk = false;  // from a given start or to a given goal
    Rule rule = Rule::single;
    bool mouse = true;                      // a game takes clicks
    bool plain = false;                     // a game in lines (--plain), not on a screen of its own
    SaveChoice save = SaveChoice::replace;  // by --save and --no-save, and whether a person sees the game start
    // Start and goal of a walk or a game, filled in wherever the ring count
    // fits a position; a run of more rings than that is refused anyway.
    Position from = {};
    Position to = {};
    std::string text;  // what to print for any action but run
};

// What the program found its standard input and output to be.
struct Surroundings {
    bool atTerminal;  // a person can answer there, as step by step needs
    bool redraws;     // and the terminal can redraw its screen, as a game needs
};

// getopt_long may reorder argv.
Options parseOptions(int argc, char *argv[], Surroundings surroundings);
