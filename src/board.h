// The rings' state of the current run, and the drawing of one move as a frame.
#pragma once

#include <cstdint>

constexpr int maxItems = 12;

extern int32_t flagArray[maxItems];     // slot i is ring i + 1; 1 on, 0 off
extern int32_t totalItems;              // rings in the current run
extern int32_t stepCounter;             // moves shown so far in the run
extern const char *const directStr[2];  // by direction: 0 "Down", 1 "Up  "

// Shows the move of ring ringNo (1-based) in direction 0 (down) or 1 (up)
// as one frame, and returns once the frame has been held.
void printRing(int ringNo, int direction);

// Records the move in flagArray and draws the two rows of the frame.
void drawRing(int ringNo, int direction);
