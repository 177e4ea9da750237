// Arbitrary command lines into the option parser and arbitrary text into the
// position reader: nothing crashes or leaks, every refusal has the two-line
// form, and whatever is accepted is a run that can be made.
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
    for (const bool atTerminal : {false, true}) {
        std::vector<char *> argv(words.size() + 1, nullptr);
        std::transform(words.begin(), words.end(), argv.begin(), [](std::string &word) { return word.data(); });
        const Options options = parseOptions(static_cast<int>(words.size()), argv.data(), {atTerminal, atTerminal});
        switch (options.action) {
        case Action::badUsage:
            checkRefusal(options.text);
            break;
        case Action::help:
        case Action::version:
            require(!options.text.empty());
            break;
        case Action::run:
        case Action::play:
            require(options.text.empty());
            checkChosen(options);
            break;
        case Action::resume:
            require(options.text.empty() && atTerminal);  // the saved game says the rest
            break;
        }
    }
    checkPositionReader(input);
    return 0;
}
