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
        long end = static_cast<long>(run.output.size());
        for (size_t j = i + 1; j < log.size(); ++j) {
            if (log[j].call == ConsoleCall::clear) {
                end = log[j].outputSize;
                break;
            }
        }
        const std::string frame =
            run.output.substr(static_cast<size_t>(log[i].outputSize), static_cast<size_t>(end - log[i].outputSize));
        Move move = {0, -1};
        char word[5] = {};
        if (sscanf(frame.c_str(), "%*d ------- %d %4c", &move.ring, word) == 2) {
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
        moves.push_back({ring, direction == 'U' ? 1 : 0});
    }
    return moves;
}

std::string expectedFrame(int step, const Move &move, const std::vector<int> &on)
{
    char header[64];
    snprintf(header, sizeof header, "%03d ------- %d %s -------\n\n", step, move.ring,
             move.direction == 1 ? "Up  " : "Down");
    std::string top;
    std::string bottom;
    for (size_t i = 0; i < on.size(); ++i) {
        const bool movedHere = static_cast<int>(i) == move.ring - 1;
        top += on[i] ? 'O' : movedHere ? 'v' : ' ';
        bottom += !on[i] ? 'O' : movedHere ? '^' : ' ';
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
