// The command line that asks for a run or a game: what the animation's
// leaving line, the game's and the command line's parser all say the same
// way, with the defaults they share. Pure.
#pragma once

#include <string>

#include "position.h"

constexpr int defaultRings = 7;    // rings when no position and no -n says how many
constexpr int defaultDelay = 500;  // milliseconds each frame stands, or each move of the solve key

// A run or a game, as its command line asks for it.
struct Asked {
    bool game;      // --play: a game, not a run
    Position from;  // its start and goal
    Position to;
    Rule rule;
    bool step;  // a run step by step
    int delay;  // a run's pace, or a game's solve key's
};

// The shortest command line that asks for it: its start and goal, its rule,
// and its pace. What is the default is left out: the ring count where a
// position gives it or it is 7, a start that is the goal's usual one (all
// on, or all off for -u), a goal of all off, a delay of 500 ms.
std::string commandLineOf(const Asked &asked);
