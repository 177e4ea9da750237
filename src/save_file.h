// Where the game is saved, and the file itself: written whole to a
// temporary file in the same folder and renamed over the old one, so that
// the folder holds the old save or the new one, never half of one.
// $XDG_STATE_HOME/chinese-rings/game (~/.local/state/chinese-rings/game by
// default); %LOCALAPPDATA%\chinese-rings\game on Windows.
#pragma once

#include <string>

// The file's name, or an empty text when there is no place for it.
std::string savedGamePath();

enum class SaveFound {
    none,        // no saved game
    read,        // text holds the file
    unreadable,  // problem says why
};

SaveFound loadSavedGame(std::string &text, std::string &problem);

// Replaces the saved game by text, making the folder if need be: an empty
// text, or why it could not.
std::string storeSavedGame(const std::string &text);

// Removes the saved game, if there is one.
void removeSavedGame();
