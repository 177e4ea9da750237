/*
 * Turns captured bytes back into frames and moves, and builds the moves and frames a test expects
 * to compare them with. splitRun relies on the console log still holding the events of the same
 * capture, so it has to run before another capture begins.
 */
#include "frames.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

CapturedRun splitRun(std::string output)
{
    CapturedRun run;
    run.output = std::move(output);
    const std::vector<ConsoleEvent> &log = consoleLog();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].call != ConsoleCall::clear) {
            continue;
        }
        // A frame runs to the next clear, or to the end of the output for the last one. Clears at
        // 0 and 40 in 90 bytes give the ranges 0 to 40 and 40 to 90. Holds and give-backs cut
        // nothing.
        long end = static_cast<long>(run.output.size());
        for (size_t j = i + 1; j < log.size(); ++j) {
            if (log[j].call == ConsoleCall::clear) {
                end = log[j].outputSize;
                break;
            }
        }
        const std::string frame =
            run.output.substr(static_cast<size_t>(log[i].outputSize), static_cast<size_t>(end - log[i].outputSize));
        // A direction of -1 marks a header that could not be read.
        Move move = {0, -1};
        char word[5] = {};
        // The double move needs its own pattern: %d would take just the 1 of "1+2" and leave "+2"
        // to be read as the direction.
        move.both = frame.find(" ------- 1+2 ") == frame.find(' ');
        if (move.both) {
            move.ring = 1;
        }
        const bool read = move.both ? sscanf(frame.c_str(), "%*d ------- 1+2 %4c", word) == 1
                                    : sscanf(frame.c_str(), "%*d ------- %d %4c", &move.ring, word) == 2;
        if (read) {
            move.direction = std::string(word) == "Down" ? 0 : std::string(word) == "Up  " ? 1 : -1;
        }
        run.frames.push_back(frame);
        run.moves.push_back(move);
    }
    return run;
}

std::vector<Move> movesOf(const std::string &notation)
{
    std::vector<Move> moves;
    std::istringstream words(notation);
    int ring;
    char direction;
    while (words >> ring >> direction) {
        // 12 always stands for the double move here, so a single move of ring 12 cannot be written
        // in this notation.
        moves.push_back(ring == 12 ? Move{1, direction == 'U' ? 1 : 0, true} : Move{ring, direction == 'U' ? 1 : 0});
    }
    return moves;
}

std::string expectedFrame(int step, const Move &move, const std::vector<int> &on)
{
    char header[64];
    const std::string rings = move.both ? "1+2" : std::to_string(move.ring);
    snprintf(header, sizeof header, "%03d ------- %s %s -------\n\n", step, rings.c_str(),
             move.direction == 1 ? "Up  " : "Down");
    std::string top;
    std::string bottom;
    for (size_t i = 0; i < on.size(); ++i) {
        // Rings count from 1 and the vector from 0. The arrow fills the moved ring's empty row,
        // pointing to where it went: ring 1 taken off with rings 2 and 3 on gives "vOO" over "O
        // ".
        const bool arrow = static_cast<int>(i) == move.ring - 1 || (move.both && i == 1);
        top += on[i] ? 'O' : arrow ? 'v' : ' ';
        bottom += !on[i] ? 'O' : arrow ? '^' : ' ';
    }
    return header + top + "\n" + bottom + "\n\n";
}

Position positionOf(const std::string &text)
{
    Position position = {};
    if (readPosition(text, position) != PositionText::valid) {
        throw std::invalid_argument("not a position: " + text);
    }
    return position;
}
