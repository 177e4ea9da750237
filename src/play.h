// The puzzle played by a person at the terminal: rings moved by their keys
// under the rule, hints, undo and redo, and the rest solved on request; the
// screen laid out to fit the terminal, and the game saved after every
// change so that --continue takes it up again.
#pragma once

#include <string>

#include "board.h"
#include "position.h"
#include "save.h"
#include "saved_game.h"

struct GameLook {
    int delay;    // milliseconds per move of the solve key
    bool colour;  // the rings that may move drawn in colour as well
    bool mouse;   // a click on a ring moves it, on a key of the key line acts as it
};

// Plays from one position of ringCount rings to another under the rule
// (the double move by key d where it allows it). On leaving it
// prints one line saying how the game ended and how to pick it up again.
// More than maxItems rings are refused with "Too many items" (the positions
// are not looked at); a start that is already the goal is said so in one
// line. Ended by a signal, it says so with RunEnd::signalled once the line
// is out.
RunEnd playGame(int ringCount, Position from, Position to, GameLook look, Rule rule = Rule::single);

// How a game begins, the same in both front ends (the full screen and
// lines): its record, the save's state, and what the save has to say; or,
// where begins is false, the end it meets at once (already said: too many
// rings, nothing to do, or the save's refusal on standard error).
struct GameStart {
    bool begins;
    RunEnd end;
    GameRecord record;
    SaveState save;
    std::string said;
};
GameStart startNewGame(int ringCount, Position from, Position to, Rule rule);
GameStart startSavedGame();

// Takes up the saved game where it was left, under the rule it was begun
// with. With none, or one that cannot
// be read (which is left as it is), it says so on standard error and ends
// with RunEnd::failed.
RunEnd continueGame(GameLook look);
