// The one drawing of rings: the two rows that a frame of the animation and
// the game's screen both show, from a position.
#pragma once

#include <cstdint>

#include "position.h"

// The two rows of the position's rings: "O" in the top row for a ring that
// is on, in the bottom row for one that is off, and an arrow where a ring of
// arrowRings (bit i for ring i + 1) left: "v" above a ring that came down,
// "^" below one that went up. Fills position.rings characters of each row
// and ends neither.
void drawRows(Position position, uint32_t arrowRings, char *top, char *bottom);
