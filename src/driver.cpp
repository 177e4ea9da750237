#include "driver.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "solver.h"
#include "word_wrap.h"

RunEnd runEnd = RunEnd::over;
static RunWatch runWatch;

void watchRuns(RunWatch watch)
{
    runWatch = watch;
}

// Starts a run of ringCount rings with every one of the 12 slots set to flag.
static void resetBoard(int ringCount, int32_t flag)
{
    stepCounter = 0;
    totalItems = ringCount;
    std::fill(std::begin(flagArray), std::end(flagArray), flag);
}

// The board's rings as position has them.
static void setBoard(Position position)
{
    for (int ring = 1; ring <= position.rings; ++ring) {
        flagArray[ring - 1] = ringIsOn(position, ring) ? 1 : 0;
    }
}

// Refuses a run of too many rings; true if it was refused.
static bool refusedTooMany(int ringCount)
{
    runEnd = refuseTooManyItems(ringCount) ? RunEnd::refused : RunEnd::over;
    return runEnd == RunEnd::refused;
}

// The run left at the frame shown, on the way of totalMoves moves to goal:
// the console given back, and the command that goes on from there at the
// same pace, in lines that fit the terminal.
static void leaveAt(ShownFrame shown, Position goal, Rule rule, long totalMoves)
{
    closeConsole();
    const std::string where =
        fill(tr("Left at move {step} of {count} (rings {position}):"), {{"step", std::to_string(shown.step)},
                                                                        {"count", std::to_string(totalMoves)},
                                                                        {"position", positionText(shown.position)}});
    const Asked goingOn = {false, shown.position, goal, rule, runWatch.stepByStep, runWatch.delay};
    for (const std::string &line :
         linesBeforeCommand(where, commandLineOf(goingOn), leavingLineWidth(terminalSize().columns))) {
        putLine(line.c_str());
    }
    runEnd = RunEnd::left;
}

// The frames of a run of totalMoves moves about to start: step by step
// the start comes first.
static void beginFrames(long totalMoves)
{
    const long guided = runWatch.stepByStep ? totalMoves : 0;
    startFrames(guided);
    if (guided > 0) {
        printStart();
    }
}

// Once the run's moves have run out: if it was left, where, said with the
// command that goes on to goal.
static void finishFrames(Position goal, Rule rule, long totalMoves)
{
    const bool left = runLeft();
    const ShownFrame shown = shownFrame();
    endFrames();
    if (left) {
        leaveAt(shown, goal, rule, totalMoves);
    }
}

// The shortest way from one position to another, move by move along the
// line: the double move, and the starts and goals that the recursion does
// not know.
static void walk(Position from, Position to, Rule rule)
{
    resetBoard(from.rings, 0);
    setBoard(from);
    const long totalMoves = movesBetween(from, to, rule);
    beginFrames(totalMoves);
    for (Way way = wayBetween(from, to, rule); !wayOver(way);) {
        printMove(walkOn(way));  // once the run is left, the rest runs out undrawn, as the recursion's does
    }
    finishFrames(to, rule, totalMoves);
}

void startAllRingDown(int ringCount)
{
    if (refusedTooMany(ringCount)) {
        return;
    }
    resetBoard(ringCount, 1);
    const long totalMoves = movesBetween(allOn(ringCount), allOff(ringCount));
    beginFrames(totalMoves);
    allRingDown(ringCount);
    finishFrames(allOff(ringCount), Rule::single, totalMoves);
}

void startAllRingUp(int ringCount)
{
    if (refusedTooMany(ringCount)) {
        return;
    }
    resetBoard(ringCount, 0);
    const long totalMoves = movesBetween(allOff(ringCount), allOn(ringCount));
    beginFrames(totalMoves);
    allRingUp(ringCount);
    finishFrames(allOn(ringCount), Rule::single, totalMoves);
}

void startWalk(int ringCount, Position from, Position to, Rule rule)
{
    if (refusedTooMany(ringCount)) {
        return;
    }
    if (from == to) {
        putLine(tr(alreadyThereText));
        runEnd = RunEnd::nothingToDo;
        return;
    }
    walk(from, to, rule);
}

void startChosenRun(int ringCount, bool up, bool walk, Position from, Position to, Rule rule)
{
    if (walk || rule == Rule::withDouble) {
        startWalk(ringCount, from, to, rule);
    } else if (up) {
        startAllRingUp(ringCount);
    } else {
        startAllRingDown(ringCount);
    }
}
