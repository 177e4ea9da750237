// The saved game as the game being played sees it, the same wherever the
// save lives (save_store.h): a journal that one game at a time holds,
// claimed before its first byte is written and kept until the game ends
// (in a file, by the lock file game.lock beside it, which is never
// replaced, and by a lock on the save itself, as older releases locked only
// that). Every change is one line appended by one write, which has returned
// before the screen shows the change. The save is written whole (replaced
// at once, never seen half written) only when a game first saves, when an
// older save is taken up, and when undone and replaced changes make the
// journal much longer than the game it holds. An empty save is no saved
// game; one that cannot be read is kept as it is.
#pragma once

#include <string>

#include "save.h"

// What the save is to the game being played.
enum class SaveState {
    notYet,         // nothing of this game is saved (yet): its next change starts the save
    saved,          // the save is this game as the screen shows it, and this game holds it
    heldElsewhere,  // another game holds the save: this one is not saved
    writeFailed,    // a write failed, which was said: this game is not saved any more
    keptDamaged,    // the save cannot be read: it is kept as it is, and this game is not saved
    unsaved,        // this game does not save, as it was begun: the save is not touched
};

// The file's name, or an empty text when there is no place for it.
std::string savedGamePath();

// For a new game: what the save is to it (notYet, heldElsewhere or
// keptDamaged) and what its first screen says of it (perhaps nothing). A
// save that is not a file of its own (a FIFO, a device, a folder) refuses
// the game: refusal is then the line for standard error.
SaveState lookAtSave(std::string &message, std::string &refusal);

// For --continue: the saved game read into record and held by this game
// (then an empty text), or the line for standard error that says why not.
std::string takeUpSave(GameRecord &record);

// Saves the change just made to record, before the screen shows it: the
// state after it, with message set to say so when saving has just failed. A
// solved game removes its save.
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
