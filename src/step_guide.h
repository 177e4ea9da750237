// Step by step, what the board keeps beside its frames: every frame shown
// since the start, noted as it is drawn, so that keys can go back over them
// and forward again without touching flagArray; and the words of the guide
// line under each frame. No console, no board.
#pragma once

#include <cstddef>

#include "catalogue_sizes.h"
#include "position.h"

// No run is longer than the longest way of maxItems rings.
constexpr long longestWay = (1L << maxItems) - 1;

// Starts the notes afresh: frame 0 shows start.
void noteStart(Position start);

// Notes frame step (1 to longestWay; a later one is not noted), which moves
// on from frame step - 1 by move.
void noteMove(int step, RingMove move);

// Frame step as noted: the position it shows and, but for frame 0, the move
// that led to it.
struct NotedFrame {
    Position position;
    RingMove move;
};
NotedFrame notedFrame(int step);

// The most a guide line takes, its newline and a terminating zero
// included: the longest sentence of the catalogue in any language, and its
// two numbers.
constexpr size_t guideNumberRoom = 20;  // a long's digits and its sign
constexpr size_t guideRoom = longestSentenceBytes + 2 * guideNumberRoom + 2;

// The guide line under frame step of a way of totalMoves moves: where the
// run is and what the keys do, ended by a newline; at the start,
// nothingBefore says that a key went back from it; at the last frame, end is
// where the rings are. Written into guide, guideRoom bytes; returns its length.
size_t writeGuideLine(char *guide, int step, long totalMoves, bool nothingBefore, Position end);
