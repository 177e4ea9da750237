// A game's record, everything that undo and redo need, and its saved form:
// a short text, versioned in its first line. Nothing here reads or writes
// a file; save_file.h does that.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "position.h"

enum class StepKind {
    start,     // where the game began: the first step only
    move,      // a ring moved by its key, or chosen and moved
    solveKey,  // a ring moved by the solve key
    restart,   // back at the start in one step, which undo takes back
};

struct GameStep {
    Position after;  // where the rings are after the step
    StepKind kind;
};

struct GameRecord {
    Position start;
    Position goal;
    Rule rule;                    // the moves allowed, chosen when the game began
    std::vector<GameStep> steps;  // the start first; those past at can be redone
    size_t at;                    // steps[at] is where the rings are now
};

GameRecord newRecord(Position start, Position goal, Rule rule = Rule::single);

Position currentPosition(const GameRecord &record);

// The moves made since the start or the last restart, up to where the game
// is now, and how many of them the solve key made.
long movesMade(const GameRecord &record);
long solveKeyMoves(const GameRecord &record);

// Takes a step from where the game is, dropping what could be redone.
void takeGameStep(GameRecord &record, Position after, StepKind kind);

// The rings that change between where the game is and the step before it;
// 0 at the start.
uint32_t lastChange(const GameRecord &record);

std::string savedText(const GameRecord &record);

// Reads a saved game back: an empty text with record filled in, or what is
// wrong with it ("line 3: ...") and record untouched.
std::string readSavedText(const std::string &text, GameRecord &record);
