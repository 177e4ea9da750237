// The rings' state of the current run, and the drawing of one move as a
// frame. The names below (flagArray, totalItems, stepCounter, directStr,
// maxItems, printRing, drawRing) are the puzzle's fixed vocabulary: the
// runs, the tests and the manual speak of them, and they keep their names
// and meanings. drawRows (rings_drawing.h) is the one drawing of rings: the frames and the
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
// as one frame, and returns once the frame has been held; step by step,
// once a key asks for the next move (at the last frame, once a key other
// than back ends the run), the keys before it having gone back over the
// frames shown and forward again. Once the run is left it draws nothing and
// returns at once.
void printRing(int ringNo, int direction);

// Records the move in flagArray and draws the two rows of the frame. During
// a run nothing else writes flagArray.
void drawRing(int ringNo, int direction);

// The same for any move: a double move records rings 1 and 2 both and draws
// the rows once, with an arrow in both columns.
void drawRing(RingMove move);

// Starts the frames of a run. With totalMoves more than 0 it goes step by
// step at a terminal, for a person following the moves on a real puzzle:
// under the rows of every frame a ruler that numbers the rings, and under
// that a line that says how far along the way of totalMoves moves it is
// and what the keys do; a key goes forward or back. With 0 the frames are
// as they are. A run left before, or gone back in, is forgotten.
void startFrames(long totalMoves);

// Ends the frames of a run: the ruler, the guide line and a leaving go with
// it, so that a frame drawn after it is plain.
void endFrames();

// Step by step, shows the position in flagArray as frame 000 and waits, as
// printRing does after a move, for the key that asks for the first move.
void printStart();

// Shows move as printRing shows a move of one ring; a double move ("1+2"
// in the header, an arrow in both columns) moves rings 1 and 2.
void printMove(RingMove move);

// Whether the run was left during a hold: by q or Esc, or step by step by
// the keyboard gone. From then on nothing is drawn, so that the moves still
// to come run out at once.
bool runLeft();

// The frame on the screen: its number and the position it shows. Step by
// step, after going back, that is a frame before the last move made.
struct ShownFrame {
    int step;
    Position position;
};
ShownFrame shownFrame();

// Draws move as frame stepCounter on a cleared screen, recorded in
// flagArray; a double move moves rings 1 and 2. The frame is not held.
void drawMove(RingMove move);
