// The game as its front end shows it, made once by the session: the full
// screen lays it out, the game in lines says its lines, the page draws it.
// Every word and every label is here, chosen for the session's front end;
// a front end adds nothing but the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_session.h"

// A ring as it stands.
struct RingView {
    bool on;
    bool mayMove;          // a key or a click moves it now
    bool onlyWithRingOne;  // it moves now, but only with ring 1 (the double move)
    bool chosen;           // Space moves it
    bool moved;            // the last change moved it: an arrow marks it
    char key;              // the key that moves it
    std::string name;      // its accessible name on the page: "Ring 3, on, may move"
};

// An entry of the key line, or a button: the key table's, as listed now.
struct KeyView {
    std::string names;       // "u", "1-7"
    std::string firstName;   // the key a button shows: "u", "q"
    std::string label;       // "undo"
    std::string shortLabel;  // in a narrower key line; empty: left out of it
    std::string button;      // a button's text: "Undo"
    int key;                 // the key a click on it gives; 0 for the ring keys
    bool rings;              // the ring keys' entry
};

// The road from the start (0) to the goal: where the rings are on it.
struct WayView {
    long goal;         // the shortest way's length
    long now;          // before 0 or past goal off the way between them
    std::string name;  // "Way: 2 moves made, 19 to go"
};

struct GameView {
    Position at;
    Position goal;
    uint32_t arrows;
    std::vector<RingView> rings;
    Message title;
    Message rule;
    Message counts;
    Message message;
    long moves;
    long toGo;
    WayView way;
    std::vector<KeyView> keys;  // the key line's entries, or the page's buttons
    // While the help is up: its list of keys, one
    // "NAMES: WHAT IT DOES" each, and the entries it names, for its short list.
    std::vector<std::string> helpKeys;
    std::vector<KeyView> helpEntries;
    std::vector<std::string> said;  // the lines said for the last change
    long saidCount;
    bool solved;
    bool solving;
    bool help;
    bool withDouble;
    bool kept;  // --continue (or a reload) takes the game up
    SaveState save;
    std::string saveLine;  // the page's word on the save: "Saved in this browser as you play."
    std::string saveNote;  // why this game is not saved, where it was said
};

GameView gameView(const Session &session);

// The ring marked as the chosen one: 0 where Space moves nothing (at the
// goal), so that neither the ring nor the legend "* chosen" is marked.
int chosenMark(const Game &game);

// Where a position lies on the way from the start (0) to the goal (the
// shortest way's length), in moves under the game's rule: before 0 for one
// on the far side of the start, past the end for one beyond the goal.
long wayCoordinate(const Game &game, Position position);
