// The ways to start a run: all rings off, all rings on, or from any
// position to any other.
#pragma once

#include "board.h"
#include "position.h"

// What became of the run started last; main gives the exit status for it.
extern RunEnd runEnd;

// How the runs are watched. At a terminal q or Esc can leave a run, paced
// or step by step, which then ends with a line that says where it was left
// and the command that goes on from there at the same pace, broken between
// words before the command where the terminal (80 columns at most) is too
// narrow for it; the console tells that from its hold, so the driver needs
// nothing for it.
struct RunWatch {
    // Step by step at a terminal: the start comes first as frame 000, every
    // frame has a ruler and a line saying how far along the way it is, and a
    // key steps forward or back.
    bool stepByStep = false;
    // Otherwise the milliseconds each frame stands, which the command that
    // goes on from a run left keeps.
    int delay = 500;
};

// Says how the runs started from now on are watched; until it is called,
// they are paced.
void watchRuns(RunWatch watch);

// The run a command line asks for: a walk from one position to another
// where positions were given or the double move asked for (the recursion
// knows the single rule only), otherwise the recursion's, all off or, with
// up, all on.
void startChosenRun(int ringCount, bool up, bool walk, Position from, Position to, Rule rule);

// Shows the moves that take ringCount rings off, from all rings on, as the
// recursion makes them. More than maxItems rings are refused with "Too many
// items".
void startAllRingDown(int ringCount);

// Shows the moves that put ringCount rings on, from all rings off.
void startAllRingUp(int ringCount);

// Shows the shortest way from one position of ringCount rings to another.
// More than maxItems rings are refused with "Too many items" (the positions
// are not looked at); a start that is already the goal is said so in one
// line. The way is walked move by move along the line of positions, which
// knows the double rule too: under it a double move is one frame.
void startWalk(int ringCount, Position from, Position to, Rule rule = Rule::single);
