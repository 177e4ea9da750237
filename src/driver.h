// The ways to start a run: all rings off, all rings on, or from any
// position to any other.
#pragma once

#include "board.h"
#include "position.h"

// What became of the run started last; main gives the exit status for it.
extern RunEnd runEnd;

// How the runs are watched.
struct RunWatch {
    // Step by step at a terminal: the start comes first as frame 000, every
    // frame has a ruler and a line saying how far along the way it is, and a
    // key steps forward or back.
    bool stepByStep = false;
    // At a terminal, where q or Esc can leave a run; it then ends with a line
    // that says where it was left and the command that goes on from there.
    // Such a run, and one step by step, is walked move by move.
    bool atTerminal = false;
};

// Says how the runs started from now on are watched; until it is called,
// they are paced and no one is there to leave them.
void watchRuns(RunWatch watch);

// Shows the moves that take ringCount rings off, from all rings on.
// More than maxItems rings are refused with "Too many items".
void startAllRingDown(int ringCount);

// Shows the moves that put ringCount rings on, from all rings off.
void startAllRingUp(int ringCount);

// Shows the shortest way from one position of ringCount rings to another.
// More than maxItems rings are refused with "Too many items" (the positions
// are not looked at); a start that is already the goal is said so in one
// line. Under the double rule a double move is one frame.
void startWalk(int ringCount, Position from, Position to, Rule rule = Rule::single);
