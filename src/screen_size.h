// A terminal's size in characters, as the console tells it and the game's
// layout takes it: one struct for both.
#pragma once

struct ScreenSize {
    int columns;
    int lines;
};
