// The saved game as the game being played sees it, the same wherever the
// save lives (save_store.h): a journal that one game at a time holds,
// claimed when a game that saves begins, before its first screen, and kept
// until the game is left, solved or not, as an editor holds the file it has
// open (in a file, by the lock file game.lock beside it, which is never
// replaced, and by a lock on the save itself, as older releases locked only
// that). A game that could not claim it never writes it. Every change is one line appended by one write, which has
// returned before the screen shows the change. The save is written whole (replaced at once, never seen half written)
// only when a game first saves, when an older save is taken up, and when undone and replaced changes make the journal
// much longer than the game it holds. An empty save is no saved game; one that cannot be read is kept as it is.
#pragma once

#include <string>

#include "save.h"
#include "save_state.h"


// What the save is to a new game that may save, as it begins.
struct SaveClaim {
    SaveState state;      // notYet (claimed), heldElsewhere, keptDamaged or writeFailed (no claim could be made)
    std::string message;  // what its first screen says of the save (perhaps nothing)
    std::string refusal;  // the line for standard error where a save that is not a file refuses the game
    bool inTheWay;        // an unfinished saved game is there, which the game's first change replaces
};

// For a new game that may save: claims the save, for the game to hold to its
// end (letGoOfSave), and looks at what is there. A save whose game reached
// its goal is a finished game, in no one's way. A save that is not a file of
// its own (a FIFO, a device, a folder) refuses the game.
SaveClaim claimSave();

// What claimSave would say, the claim let go of again at once.
SaveState lookAtSave(std::string &message, std::string &refusal);

// For --continue: the saved game read into record and held by this game
// (then an empty text, with notice saying what the game must be told first,
// perhaps nothing), or the line for standard error that says why not. A
// game that reached its goal is no game to continue.
std::string takeUpSave(GameRecord &record, std::string &notice);

// Saves the change just made to record, before the screen shows it: the
// state after it, with message set to say so when saving has just failed. A
// solved game removes its save and keeps its claim, for an undo to save
// again.
SaveState keepChange(SaveState state, const GameRecord &record, Change change, std::string &message);

// Once the game is over: lets go of the save, for another game to take up.
void letGoOfSave();

// For a game that did not begin here (the page's game loaded from a file):
// saves record whole now, as a first save does, unless state says this game
// is not saved; the state after it, with message set where it failed. A
// solved game is not saved.
SaveState keepWhole(SaveState state, const GameRecord &record, std::string &message);

// The save's text as it is, read or not (empty for none), while this game
// holds no save: for a player to keep a copy of one that cannot be read.
std::string keptText();

// Removes the save, whatever it holds, unless another game holds it, while
// this game holds none: for a player who chose to start afresh over a save
// that cannot be read.
void dropSave();
