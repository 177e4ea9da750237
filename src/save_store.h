// The few operations on the place where the saved game lives, one end per
// kind of place, chosen by the build: save_store_file.cpp for a file (over
// save_file.h's calls, one file of them per platform). What a save means to
// the game being played (the first save, the lock, a held or damaged save,
// when to write whole) is decided once above it, in saved_game.cpp. One save
// at a time is open here.
#pragma once

#include <cstddef>
#include <string>

// What looking for the save found.
enum class Stored { save, none, notRegular, failed };

// The save's name as a person would type it, or an empty text (missing
// saying why) where there is no place for it.
std::string storeName(std::string &missing);

// Makes the place ready for a first save (its folders): empty, or what failed.
std::string readyStore();

// What another game that holds the save is played in, as a person would
// say it ("another terminal", or "another window" on Windows), in English:
// the catalogue's sentence, to be said through tr().
const char *storeHolderPlace();

// What claiming the save came to.
enum class Claim {
    taken,      // this game holds it until releaseStore
    held,       // another game holds it
    unguarded,  // the place keeps no locks: the save may be written, but nothing keeps two games from it at once
    failed,     // no claim can be made (storeProblem says why): this game must not write the save
};

// Claims the save for this game until releaseStore, before anything of it is
// written, by a lock that no replacing of the save can move. A claim taken
// also clears away what games that ended mid-write left behind.
Claim claimStore();

// Opens the save and locks it as well (locked is false where another game
// holds that lock); unwritable says, where it may only be read, that it
// cannot be written and why.
Stored openStore(bool &locked, std::string &unwritable);

// The open save's text, up to limit bytes and a chunk more; false if it
// cannot be read.
bool readStore(std::string &text, size_t limit);

// Appends line to the open save in one write: empty, or what failed.
std::string appendToStore(const std::string &line);

// Replaces the save whole by text, so that the place holds the old save or
// the new one, never part of one; the new one is then open and locked:
// empty, or what failed.
std::string replaceStore(const std::string &text);

// Removes the save and closes it; the claim stays until releaseStore:
// empty, or what failed.
std::string removeStore();

// Closes the open save, if one is open.
void closeStore();

// Closes the save and lets go of the claim, for another game to take.
void releaseStore();

// Why the last call that failed failed, in words.
std::string storeProblem();
