// What a new game may do with the saved game, as the command line and the
// place it is played from choose. Nothing here reads or writes anything.
#pragma once

enum class SaveChoice {
    replace,  // saves, replacing an unfinished saved game: at a terminal, after a notice seen first, or with --save
    spare,    // from a pipe, where no one sees that notice first: saves unless an unfinished saved game is in the
              // way, which is kept as it is while this game plays unsaved
    none,     // --no-save: neither reads nor writes the save
};
