// The game's screen, with no console: a game, its message and a terminal
// size in, the lines to show out. Every text is broken at word boundaries
// into the lines its layout gives it; a layout without room for a text is
// not chosen, so that nothing on the screen is cut.
#pragma once

#include <string>
#include <vector>

#include "game.h"
#include "game_words.h"
#include "word_wrap.h"  // wrapWords

struct ScreenSize {
    int columns;
    int lines;
};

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

GameScreen gameScreen(const Game &game, const Message &message, ScreenSize size, ScreenLook look);

// The ring marked as the chosen one: 0 where Space moves nothing (at the
// goal), so that neither the ring nor the legend "* chosen" is marked.
int chosenMark(const Game &game);

// Where a position lies on the way from the start (0) to the goal (the
// shortest way's length), in moves under the game's rule: before 0 for one
// on the far side of the start, past the end for one beyond the goal. The
// road map marks it; the page draws its own from it.
long wayCoordinate(const Game &game, Position position);

// The rule, an example, every key of the key table, the marks and how to
// leave and come back, as much of it as the terminal has room for.
GameScreen helpScreen(const Game &game, ScreenSize size, bool gameKept = true);
