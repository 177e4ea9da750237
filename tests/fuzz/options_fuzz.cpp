// Arbitrary command lines into the option parser and arbitrary text into the
// position reader: nothing crashes or leaks, every refusal has the two-line
// form, whatever is accepted is a run that can be made, and a game is taken
// from a pipe exactly where at a terminal it would be played in lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "options.h"
#include "position.h"

namespace {

void require(bool condition)
{
    if (!condition) {
        abort();
    }
}

constexpr char hint[] = "\nTry 'chinese-rings --help' for more information.\n";

void checkRefusal(const std::string &text)
{
    const std::string prefix = "chinese-rings: ";
    require(text.compare(0, prefix.size(), prefix) == 0);
    const size_t lineEnd = text.find('\n');
    require(lineEnd > prefix.size());
    require(text.compare(lineEnd, std::string::npos, hint) == 0);
}

bool isPosition(const std::string &text)
{
    return !text.empty() && text.find_first_not_of("01") == std::string::npos;
}

void checkChosen(const Options &options)
{
    require(options.rings >= 1);
    if (options.rings > positionCapacity) {
        return;  // refused with "Too many items" when it starts
    }
    if (!options.walk && options.action == Action::run && options.rule == Rule::single) {
        require(options.from.rings == 0 && options.to.rings == 0);  // the recursive run needs none
        return;
    }
    require(isPosition(positionText(options.from)) && isPosition(positionText(options.to)));
    require(options.from.rings == options.rings && options.to.rings == options.rings);
}

void checkPositionReader(const std::string &text)
{
    Position position = {};
    if (readPosition(text, position) == PositionText::valid) {
        require(positionText(position) == text);
        require(uint64_t{placeOf(position)} < (uint64_t{1} << position.rings));
    }
}

// Whatever the parse gave, where the program found itself in surroundings.
void checkParsed(const Options &options, Surroundings surroundings)
{
    const Options defaults;
    switch (options.action) {
    case Action::badUsage:
        checkRefusal(options.text);
        break;
    case Action::help:
    case Action::version:
        require(!options.text.empty());
        break;
    case Action::run:
        require(options.text.empty());
        require(!options.step || surroundings.atTerminal);
        checkChosen(options);
        break;
    case Action::play:
        require(options.text.empty() && !options.step);
        require(options.plain || surroundings.redraws);
        checkChosen(options);
        break;
    case Action::resume:
        // the saved game says the rest: only the pace, the mouse and the lines are chosen
        require(options.text.empty() && !options.step && !options.up && !options.walk);
        require(options.rings == defaults.rings && options.rule == defaults.rule);
        require(options.plain || surroundings.redraws);
        break;
    }
}

}  // namespace

// The input is the words of argv, each ended by a NUL byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> words = {"chinese-rings"};
    size_t start = 0;
    while (start <= input.size() && words.size() < 32) {
        const size_t end = input.find('\0', start);
        words.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // From a pipe, at a terminal that cannot redraw (TERM dumb), at one that can.
    const Surroundings places[] = {{false, false}, {true, false}, {true, true}};
    Options parsed[3];
    for (int i = 0; i < 3; ++i) {
        std::vector<char *> argv(words.size() + 1, nullptr);
        std::transform(words.begin(), words.end(), argv.begin(), [](std::string &word) { return word.data(); });
        parsed[i] = parseOptions(static_cast<int>(words.size()), argv.data(), places[i]);
        checkParsed(parsed[i], places[i]);
    }
    // --play and --continue need a terminal unless --plain is given: a game
    // that a pipe takes is one in lines at the terminal too, and the other
    // way round.
    const Options &fromPipe = parsed[0];
    const Options &atTerminal = parsed[2];
    const bool pipedGame = fromPipe.action == Action::play || fromPipe.action == Action::resume;
    const bool gameInLines =
        (atTerminal.action == Action::play || atTerminal.action == Action::resume) && atTerminal.plain;
    require(pipedGame == gameInLines);
    require(!pipedGame || fromPipe.action == atTerminal.action);
    checkPositionReader(input);
    return 0;
}
