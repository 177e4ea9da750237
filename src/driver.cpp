#include "driver.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "console.h"
#include "solver.h"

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
static bool refused(int ringCount)
{
    runEnd = refuseTooManyItems(ringCount) ? RunEnd::refused : RunEnd::over;
    return runEnd == RunEnd::refused;
}

// The run left at position, move stepCounter of totalMoves on the way to
// goal: the console given back, and the command that goes on from there.
static void leaveAt(Position position, Position goal, Rule rule, long totalMoves)
{
    closeConsole();
    const std::string at = positionText(position);
    const std::string line = "Left at move " + std::to_string(stepCounter) + " of " + std::to_string(totalMoves) +
                             " (rings " + at + "): " CHINESE_RINGS_NAME " --from " + at + " --to " +
                             positionText(goal) + " --step" + (rule == Rule::withDouble ? " --double" : "");
    putLine(line.c_str());
    runEnd = RunEnd::left;
}

// Each move as a frame held at the pace; at a terminal q or Esc leaves.
static void paceWay(Position from, Position to, Rule rule, long totalMoves)
{
    for (Way way = wayBetween(from, to, rule); !wayOver(way);) {
        const RingMove move = takeStep(way);
        ++stepCounter;
        drawMove(move);
        if (holdFrame()) {
            leaveAt(way.at, to, rule, totalMoves);
            return;
        }
    }
}

// Step by step: the start, then a frame for each key, forward or back along
// the way, until the last move is shown or the person leaves.
static void stepWay(Position from, Position to, Rule rule, long totalMoves)
{
    std::vector<RingMove> taken;  // the moves from the start to the frame shown
    taken.reserve(static_cast<size_t>(totalMoves));
    Position at = from;
    drawStart();
    while (stepCounter < totalMoves) {
        holdFrame();
        const StepKey key = awaitStepKey();
        if (key == StepKey::quit) {
            leaveAt(at, to, rule, totalMoves);
            return;
        }
        if (key == StepKey::forward) {
            taken.push_back(nextMove(at, to, rule));
            at = moved(at, taken.back());
            ++stepCounter;
            drawMove(taken.back());
        } else if (taken.empty()) {
            drawStart(true);
        } else {
            at = moved(at, taken.back());
            taken.pop_back();
            setBoard(at);
            --stepCounter;
            if (taken.empty()) {
                drawStart();
            } else {
                drawMove(taken.back());
            }
        }
    }
    holdFrame();
}

// The shortest way from one position to another, move by move, so that the
// run can go back or be left.
static void walk(Position from, Position to, Rule rule)
{
    resetBoard(from.rings, 0);
    setBoard(from);
    const long totalMoves = movesBetween(from, to, rule);
    guideSteps(runWatch.stepByStep ? totalMoves : 0);
    if (runWatch.stepByStep) {
        stepWay(from, to, rule, totalMoves);
    } else {
        paceWay(from, to, rule, totalMoves);
    }
    guideSteps(0);  // the ruler and the guide line are this run's alone
}

// A run that a person watches is walked, so that a key can end it; one into
// a pipe or a file, which nothing but a signal ends, is the recursion's.
static bool walkedMoveByMove()
{
    return runWatch.stepByStep || runWatch.atTerminal;
}

void startAllRingDown(int ringCount)
{
    if (refused(ringCount)) {
        return;
    }
    if (walkedMoveByMove()) {
        walk(allOn(ringCount), allOff(ringCount), Rule::single);
        return;
    }
    resetBoard(ringCount, 1);
    guideSteps(0);
    allRingDown(ringCount);
}

void startAllRingUp(int ringCount)
{
    if (refused(ringCount)) {
        return;
    }
    if (walkedMoveByMove()) {
        walk(allOff(ringCount), allOn(ringCount), Rule::single);
        return;
    }
    resetBoard(ringCount, 0);
    guideSteps(0);
    allRingUp(ringCount);
}

void startWalk(int ringCount, Position from, Position to, Rule rule)
{
    if (refused(ringCount)) {
        return;
    }
    if (from == to) {
        putLine(alreadyThereText);
        runEnd = RunEnd::nothingToDo;
        return;
    }
    walk(from, to, rule);
}
