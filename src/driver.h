// The ways to start a run: all rings off, all rings on, or from any
// position to any other.
#pragma once

#include <string>

// Shows the moves that take ringCount rings off, from all rings on.
// More than maxItems rings are refused with "Too many items".
void startAllRingDown(int ringCount);

// Shows the moves that put ringCount rings on, from all rings off.
void startAllRingUp(int ringCount);

// Shows the shortest way from one position of ringCount rings to another,
// each written ring 1 first, 1 for on and 0 for off. More than maxItems
// rings are refused with "Too many items"; a start that is already the goal
// is said so in one line.
void startWalk(int ringCount, const std::string &from, const std::string &to);
