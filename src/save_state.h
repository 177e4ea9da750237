// What the save is to the game being played, on its own so that the words
// and the front ends can name it without the saved game's calls.
#pragma once

// What the save is to the game being played.
enum class SaveState {
    notYet,         // nothing of this game is saved (yet): its next change starts the save
    saved,          // the save is this game as the screen shows it, and this game holds it
    heldElsewhere,  // another game holds the save: this one is not saved
    writeFailed,    // the claim or a write failed, which was said: this game is not saved (any more)
    keptDamaged,    // the save cannot be read: it is kept as it is, and this game is not saved
    unsaved,        // this game does not save, as it was begun: the save is not touched
};
