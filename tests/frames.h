// Helpers that take a captured run apart into its frames and moves.
#pragma once

#include <string>
#include <vector>

#include "driver.h"
#include "fake_console.h"
#include "position.h"

struct Move {
    int ring;
    int direction;      // 0 down, 1 up
    bool both = false;  // rings 1 and 2 together ("1+2" in the header); ring is 1
    bool operator==(const Move &other) const
    {
        return ring == other.ring && direction == other.direction && both == other.both;
    }
};

struct CapturedRun {
    std::string output;
    std::vector<std::string> frames;  // the bytes between one clear and the next
    std::vector<Move> moves;          // read back from the frames' headers
};

// Cuts captured output at every clear that the stand-in console logged.
CapturedRun splitRun(std::string output);

// Runs body under capture and cuts the output at every clear.
template <typename Body> CapturedRun captureRun(Body body)
{
    return splitRun(captureOutput(body));
}

// Runs body with the runs watched as watch says, then unwatched again (as
// they are until main says otherwise), however body ends.
template <typename Body> void watched(RunWatch watch, Body body)
{
    watchRuns(watch);
    try {
        body();
    } catch (...) {
        watchRuns({});
        throw;
    }
    watchRuns({});
}

// A run step by step, as main asks for it.
constexpr RunWatch stepByStep = {true};

// As captureRun, with the runs watched as watch says.
template <typename Body> CapturedRun captureWatchedRun(RunWatch watch, Body body)
{
    CapturedRun run;
    watched(watch, [&] { run = captureRun(body); });
    return run;
}

// Moves in the puzzle's own notation, e.g. {{1, 0}, {3, 0}} from "1D 3D";
// "12D" is the double move of rings 1 and 2.
std::vector<Move> movesOf(const std::string &notation);

// The frame drawn for a move on a board of on.size() rings; `on` is the
// position after the move, ring 1 first.
std::string expectedFrame(int step, const Move &move, const std::vector<int> &on);

// A position written ring 1 first, which must be valid.
Position positionOf(const std::string &text);
