// The game itself, with no console, no files and no layout: the record of
// the moves, the ring chosen, and what each command does to them. A command
// gives back the new game and what happened, for the screen to word.
#pragma once

#include <cstdint>
#include <string>

#include "position.h"
#include "save.h"

enum class Command {
    moveRing,     // the ring named by its key
    moveChosen,   // the ring chosen
    moveBoth,     // rings 1 and 2 together, under the double rule
    chooseLeft,   // the ring before the chosen one
    chooseRight,  // the ring after it
    hint,         // the next move of the shortest way, named
    undo,
    redo,
    restart,
    solveStep,  // one move of the shortest way, made by the solve key
};

struct Order {
    Command command;
    int ring;  // for moveRing
};

struct Game {
    GameRecord record;
    int chosen;       // the ring that Space and Enter move
    uint32_t arrows;  // the rings that the last change moved, marked by arrows
    bool goingAway;   // the last move took the rings further from the goal
};

enum class Event {
    nothing,
    moved,          // a ring, or rings 1 and 2, moved
    movedAway,      // moved, further from the goal than before: said once per stretch
    noSuchRing,     // the ring is not in this game
    ringRefused,    // the rule forbids it: refusal says why
    doubleNeeded,   // rings 1 and 2 move together only under the double rule
    noRingTwo,      // a game of one ring has no double move
    doubleRefused,  // rings 1 and 2 are not alike
    chosen,
    hint,
    undone,
    undoneRestart,
    nothingToUndo,
    redone,
    redoneRestart,
    nothingToRedo,
    restarted,
    alreadyAtStart,
    solveStep,
};

struct Outcome {
    Event event;
    int ring;             // the ring named, moved or chosen
    uint32_t change;      // the rings that changed (bit k - 1 for ring k)
    RingMove hint;        // for Event::hint
    std::string refusal;  // for Event::ringRefused: "ring 1 must be off"
};

struct Turn {
    Game game;
    Outcome outcome;
};

Game gameOf(const GameRecord &record);

Position current(const Game &game);
bool solved(const Game &game);
int ringCount(const Game &game);
bool withDouble(const Game &game);
long toGo(const Game &game);
long shortestWay(const Game &game);  // from the start to the goal

// The rings that may move now by their own keys (bit k - 1 for ring k);
// none at the goal.
uint32_t movableRings(const Game &game);

// Under the double rule, ring 2 where it may move only with ring 1 (by the
// double move): both are off.
uint32_t movableOnlyTogether(const Game &game);

// What the command does. At the goal only undo and restart change anything.
Turn takeOrder(Game game, Order order);

// The journal's kind of change for a command that changed the game.
Change changeOf(Command command);
