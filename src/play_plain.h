// The puzzle played in lines (--plain): the same game as the full screen's,
// on the same session, key table and save, but written one line for each
// change onto the user's own screen, for a screen reader or a braille
// display; at a terminal it reads keys one at a time, otherwise one command
// a line from standard input (a pipe or a file).
#pragma once

#include "game_session.h"
#include "run_end.h"

// As playOnScreen, in lines.
RunEnd playInLines(const GameStart &start, GameLook look);
