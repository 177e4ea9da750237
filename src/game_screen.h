// The game's screen, with no console: the game's view and a terminal size
// in, the lines to show out. Every text is broken at word boundaries
// into the lines its layout gives it; a layout without room for a text is
// not chosen, so that nothing on the screen is cut.
#pragma once

#include <string>
#include <vector>

#include "game_view.h"
#include "screen_size.h"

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

GameScreen gameScreen(const GameView &view, ScreenSize size, ScreenLook look);

// The rule, an example, every key of the key table, the marks and how to
// leave and come back, as much of it as the terminal has room for.
GameScreen helpScreen(const GameView &view, ScreenSize size);
