// The puzzle played in lines (--plain): the same game as the full screen's,
// on the same game layer, key table and save, but written one line for each
// change onto the user's own screen, for a screen reader or a braille
// display; at a terminal it reads keys one at a time, otherwise one command
// a line from standard input (a pipe or a file).
#pragma once

#include "board.h"
#include "play.h"
#include "position.h"

// As playGame and continueGame, in lines.
RunEnd playPlainGame(int ringCount, Position from, Position to, GameLook look, Rule rule = Rule::single);
RunEnd continuePlainGame(GameLook look);
