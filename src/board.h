// The rings' state of the current run, and the drawing of one move as a
// frame. The names below (flagArray, totalItems, stepCounter, directStr,
// maxItems, printRing, drawRing) are the puzzle's fixed vocabulary: the
// runs, the tests and the manual speak of them, and they keep their names
// and meanings. drawRows is the one drawing of rings: the frames and the
// game's screen both get their rows from it.
#pragma once

#include <cstdint>

#include "position.h"  // maxItems
#include "run_end.h"

extern int32_t flagArray[maxItems];     // slot i is ring i + 1; 1 on, 0 off
extern int32_t totalItems;              // rings in the current run
extern int32_t stepCounter;             // moves shown so far in the run
extern const char *const directStr[2];  // by direction: 0 "Down", 1 "Up  "

// Says "Too many items" when ringCount is more than maxItems, and whether
// it did: a run or a game of that many is refused.
bool refuseTooManyItems(int ringCount);

// Shows the move of ring ringNo (1-based) in direction 0 (down) or 1 (up)
// as one frame, and returns once the frame has been held.
void printRing(int ringNo, int direction);

// Records the move in flagArray and draws the two rows of the frame.
void drawRing(int ringNo, int direction);

// The two rows of count rings whose flags are given (maxItems slots, slot i
// is ring i + 1):
// "O" in the top row for a ring that is on, in the bottom row for one that
// is off, and an arrow where a ring of arrowRings (bit i for ring i + 1)
// left: "v" above a ring that came down, "^" below one that went up. Fills
// count characters of each row and ends neither.
void drawRows(const int32_t flags[], int count, uint32_t arrowRings, char *top, char *bottom);

// Step by step at a terminal, for a person following the moves on a real
// puzzle: under the rows of every frame a ruler that numbers the rings, and
// under that a line that says how far along the way it is and what the keys
// do. A total of 0 moves leaves the frames as they are.
void guideSteps(long totalMoves);

// Draws move as frame stepCounter on a cleared screen, recorded in
// flagArray; a double move ("1+2" in the header, an arrow in both columns)
// moves rings 1 and 2. The frame is not held.
void drawMove(RingMove move);

// Draws the position in flagArray as frame 000 on a cleared screen, with no
// arrow; not held. Step by step, nothingBefore says on the guide line that
// there is no move to take back.
void drawStart(bool nothingBefore = false);
