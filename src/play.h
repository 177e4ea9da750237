// The puzzle played by a person at the terminal: rings moved by their keys
// under the rule, hints, undo and redo, and the rest solved on request.
#pragma once

#include "board.h"
#include "position.h"

// Plays from one position of ringCount rings to another under the rule, the
// solve key making one move per delay milliseconds. On leaving it prints one line
// saying how the game ended and how to pick it up again. More than maxItems
// rings are refused with "Too many items" (the positions are not looked
// at); a start that is already the goal is said so in one line.
RunEnd playGame(int ringCount, Position from, Position to, int delay, Rule rule = Rule::single);
