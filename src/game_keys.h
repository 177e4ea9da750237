// The game's keys, once: the loop's dispatch, the key line under the rings,
// the help screen and the manual's list of keys all come from this table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game.h"

constexpr char ringKeys[] = "1234567890-=";  // the keyboard's number row: rings 1 to 12

enum class KeyAction {
    order,  // a command for the game
    help,   // the help screen
    solve,  // the rest of the way, a move per beat
    leave,
    state,  // in lines: where things stand, said again
};

// When a key works: while the goal is still ahead, at the goal, or both.
enum class KeyWhen { playing, atGoal, always };

// Which games or front end an entry is for: every one; only a game of the
// double rule (listed there alone, though the key answers in any); the game
// in lines alone.
enum class KeyFor { every, doubleRule, lines };

// The game's three front ends: the full screen, lines (--plain), and the
// page, which takes the full screen's keys but is left as any page is.
enum class KeyFront { screen, lines, page };

struct KeyEntry {
    int keys[5];        // the key codes it takes (0 ends the list); the ring keys have none here
    const char *names;  // as the key line and the help screen name them; "" joins the entry before
    KeyAction action;
    Command command;
    KeyWhen when;
    KeyFor listedFor;  // the games or the front end it is for
    // The sentences are the catalogue's English (tr() says them in the language chosen).
    const char *label;       // in the key line, where there is room
    const char *shortLabel;  // in a narrower key line; nullptr: left out of it
    const char *help;        // on the help screen and in the manual
    const char *word;        // the word that a line of commands may give instead, or nullptr
    const char *button;      // on the page's button
};

extern const KeyEntry keyTable[];
extern const size_t keyTableSize;

// The entry of the ring keys (Command::moveRing), which names this game's
// rings in short ("1-5", "1 2", "1-9 0 -") or in words ("1 to 5", "1 and 2",
// "1 to 9, 0 and -").
bool isRingEntry(const KeyEntry &entry);
std::string ringKeysLegend(int rings, bool inWords = false);

// What the entry does, as the help says it in this game: the ring keys
// above 9 named where the game has those rings, and the leave key's words
// on keeping the game as this game is kept or not.
std::string entryHelp(const Game &game, const KeyEntry &entry, bool kept = true);

// A key's name as the game in lines says it, where speech would drop a
// sign: "question mark (?)", "minus (-)", "equals (=)"; other names as
// they are.
std::string spokenKeyName(const std::string &name);

// The ring a key of the number row moves, or 0.
int ringOfKey(int key);

// The entry that a key calls for in this game, or nullptr; the ring keys
// come as the ring entry.
const KeyEntry *entryOfKey(const Game &game, int key, KeyFront front = KeyFront::screen);

// The key that a word of a line of commands stands for ("undo": u), or 0.
int keyOfWord(const std::string &word);

// Whether the entry works in this game as it stands; whether the help of
// this front names it (whether it works now or not); and whether it is
// listed (the key line names only what is listed: in the help, and working).
bool entryWorks(const Game &game, const KeyEntry &entry, KeyFront front = KeyFront::screen);
bool entryInHelp(const Game &game, const KeyEntry &entry, KeyFront front = KeyFront::screen);
bool entryListed(const Game &game, const KeyEntry &entry, KeyFront front = KeyFront::screen);

// The help's list of keys on the full screen or the page, one "NAMES: WHAT
// IT DOES" each, the leave key's words as the game is kept or not.
std::vector<std::string> helpKeyLines(const Game &game, KeyFront front, bool kept);

// The entry's names in this game ("1-7" for the ring keys).
std::string entryNames(const Game &game, const KeyEntry &entry, KeyFront front = KeyFront::screen);
