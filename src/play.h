// The puzzle played by a person at the terminal on a screen of its own:
// rings moved by their keys and clicks under the rule, hints, undo and
// redo, and the rest solved on request, through the game's session; the
// screen laid out to fit the terminal.
#pragma once

#include "game_session.h"
#include "run_end.h"

// Plays the game begun (start.begins) until it is left or solved. On
// leaving it prints one line saying how the game ended and how to pick it
// up again. Ended by a signal, it says so with RunEnd::signalled once the
// line is out.
RunEnd playOnScreen(const GameStart &start, GameLook look);

// A start that does not begin, said as the program says it: its line on
// standard output or on standard error; the end it meets.
RunEnd sayRefusal(const GameStart &start);
