// A game's record, everything that undo and redo need, and its saved form:
// a journal, a header (the format's version, the rings, the rule, the
// start and the goal) and then one short line per change, which replayed
// under the rule give the game. Nothing here reads or writes a file;
// saved_game.h does that.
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
    long moves;       // the moves made since the start or the last restart, this one too
    long bySolveKey;  // how many of them the solve key made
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

// What a change to the record was: a step taken (a move, a double move, a
// solve-key move, a restart), or an undo, or a redo.
enum class Change { step, undo, redo };

// The journal whole: its header and the lines that replay the record.
std::string savedText(const GameRecord &record);

// The journal's line for the change just made to record, newline and all.
std::string changeLine(const GameRecord &record, Change change);

// How a saved text that was read is laid out.
struct SavedShape {
    int version;     // 3 for a journal; 1 and 2 were written whole, with counts
    bool whole;      // it ends with a newline: nothing was dropped
    size_t changes;  // the lines after the header
};

// The largest saved text read, and so the largest written: far more than
// any game's history needs, far less than would make reading it slow.
constexpr size_t largestSavedText = 64UL * 1024 * 1024;

// Reads a saved game back: an empty text with record and shape filled in,
// or what is wrong with it ("line 3: ...", any text from the file escaped)
// and record untouched. A journal's last line without its newline was never
// written whole, so it is dropped; CR LF is read as LF.
std::string readSavedText(const std::string &text, GameRecord &record, SavedShape &shape);
std::string readSavedText(const std::string &text, GameRecord &record);
