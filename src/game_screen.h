// The game's screen, with no console: a game, its message and a terminal
// size in, the lines to show out. Every text is broken at word boundaries
// into the lines its layout gives it; a layout without room for a text is
// not chosen, so that nothing on the screen is cut.
#pragma once

#include <string>
#include <vector>

#include "game.h"

struct ScreenSize {
    int columns;
    int lines;
};

// A message in its forms, longest first; the screen shows the first that
// has room.
using Message = std::vector<std::string>;

struct ScreenLook {
    bool colour;  // the rings that may move drawn green as well
    bool boxes;   // box-drawing characters for the large rings (a UTF-8 locale)
};

// Where a click acts as a key: columns [from, to) of line.
struct ClickSpot {
    int line;
    int from;
    int to;
    int key;
};

struct GameScreen {
    std::vector<std::string> lines;
    bool fits;  // false: the lines say how large the terminal must be
    std::vector<ClickSpot> spots;
};

// The words of text in lines of fewer than columns characters, continued
// lines indented by indent; false where a word alone is too long.
bool wrapWords(const std::string &text, int columns, std::vector<std::string> &lines, size_t indent = 0);

// "1 move", "12 moves".
std::string counted(long count, const char *thing);
// " (12 by the solve key)" where the solve key made any of the moves, with
// words after the count; otherwise nothing.
std::string solveShare(long bySolveKey, const char *words);
// The rings a change moved: "ring 3", "rings 1 and 2".
std::string ringsWords(uint32_t change);

// What happened, in words, for the message line; empty for a plain move.
Message outcomeWords(const Game &game, const Outcome &outcome);

// "Solved 7 rings in 85 moves (83 by the solve key); the shortest way takes 85."
std::string solvedText(const Game &game);

// The leaving line of a game not solved, in its two parts: where it was
// left ("Left at 1011011 after 12 moves, 73 to go:") and the command that
// takes it up: --continue where it is saved, otherwise one that starts the
// same game again from there.
std::string leftAtText(const Game &game);
std::string resumeCommand(const Game &game, bool saved);

// What a game taken up by --continue says first.
Message takenUpWords(const Game &game);

// The rule in words, longest first.
Message ruleForms(const Game &game);

// What the loop says of its own: while the solve key plays, once a key
// stopped it, and to a key that does nothing.
extern const Message solvingWords;
extern const Message stoppedWords;
extern const Message unknownKeyWords;

GameScreen gameScreen(const Game &game, const Message &message, ScreenSize size, ScreenLook look);

// The rule, an example, every key of the key table, the marks and how to
// leave and come back, as much of it as the terminal has room for.
GameScreen helpScreen(const Game &game, ScreenSize size);

// The help's list of keys, one "NAMES: WHAT IT DOES" each: what the manual
// lists too.
std::vector<std::string> keyHelpLines(const Game &game);
