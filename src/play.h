// The puzzle played by a person at the terminal: rings moved by their keys
// under the rule, hints, undo and redo, and the rest solved on request.
#pragma once

#include <string>

// Plays from one position of ringCount rings to another (ring 1 first, 1 on,
// 0 off), the solve key making one move per delay milliseconds. On leaving
// it prints one line saying how the game ended and how to pick it up again.
// More than 12 rings are refused with "Too many items" (status 1); a start
// that is already the goal is said so in one line. Returns the exit status.
int playGame(int ringCount, const std::string &from, const std::string &to, int delay);
