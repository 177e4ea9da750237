#include "game_lines.h"

#include <algorithm>
#include <cctype>

#include "game_keys.h"
#include "game_words.h"
#include "key_codes.h"
#include "position.h"

namespace {

constexpr size_t longestEcho = 40;  // of a refused command, the characters said again

// "1, 2, 4, 5": the rings that are on; "none".
std::string ringsOnList(Position position)
{
    std::string list;
    for (int ring = 1; ring <= position.rings; ++ring) {
        if (ringIsOn(position, ring)) {
            list += (list.empty() ? "" : ", ") + std::to_string(ring);
        }
    }
    return list.empty() ? "none" : list;
}

// "all on", "all off", or "only rings 1, 3, 4 on".
std::string positionWords(Position position)
{
    if (position == allOn(position.rings)) {
        return "all on";
    }
    if (position == allOff(position.rings)) {
        return "all off";
    }
    const std::string list = ringsOnList(position);
    return std::string("only ") + (list.find(',') == std::string::npos ? "ring " : "rings ") + list + " on";
}

// The lowest ring of a change (bit k - 1 for ring k).
int firstRing(uint32_t change)
{
    return lowestBit(change) + 1;
}

std::string ringsOf(uint32_t change)
{
    std::string words = ringsWords(change);
    words[0] = 'R';
    return words;
}

std::string onOrOff(const Game &game, uint32_t change)
{
    return ringIsOn(current(game), firstRing(change)) ? " on" : " off";
}

// "On: 1, 2, 4, 5. 20 to go.", or how far a move away from the goal took
// the rings, in the full screen's words.
std::string whereNow(const Game &game, const Outcome &outcome)
{
    const std::string on = "On: " + ringsOnList(current(game)) + ". ";
    if (outcome.event == Event::movedAway) {
        return on + sentence(outcomeWords(game, outcome)[0]);
    }
    return on + std::to_string(toGo(game)) + " to go.";
}

// A key's names as words: "Left or Right", "1 to 5"; from a pipe only
// those that a line can give, and the word.
std::string namesOf(const Game &game, const KeyEntry &entry, LineInput input)
{
    std::vector<std::string> names;
    if (isRingEntry(entry)) {
        names.push_back(ringKeysLegend(ringCount(game), true) +
                        (input == LineInput::commands ? ", or a ring's number" : ""));
    } else {
        const std::string all = entry.names;
        for (size_t from = 0; from < all.size();) {
            const size_t end = std::min(all.find(' ', from), all.size());
            const std::string name = all.substr(from, end - from);
            if (input == LineInput::keys || name.size() == 1) {
                names.push_back(name);
            }
            from = end + 1;
        }
        if (input == LineInput::commands && entry.word != nullptr) {
            names.emplace_back(entry.word);
        }
    }
    std::string words;
    for (const std::string &name : names) {
        words += (words.empty() ? "" : " or ") + name;
    }
    return words;
}

// A key line's label in words a speech synthesiser reads as words: "rings
// 1+2" as "rings 1 and 2".
std::string spokenLabel(std::string label)
{
    const size_t plus = label.find('+');
    return plus == std::string::npos ? label : label.replace(plus, 1, " and ");
}

}  // namespace

std::string sentence(const std::string &text)
{
    return !text.empty() && text.back() == '.' ? text : text + ".";
}

std::string puzzleLine(const Game &game)
{
    return counted(ringCount(game), "ring") + (withDouble(game) ? " with the double move" : "") + ", " +
           positionWords(current(game)) + "; goal: " + positionWords(game.record.goal) + "; " +
           counted(toGo(game), "move") + " to go.";
}

std::string ruleLine(const Game &game)
{
    return sentence(ruleForms(game)[0]);
}

std::string keysLine(const Game &game, LineInput input)
{
    std::string line = input == LineInput::keys ? "Keys: " : "Commands, one a line: ";
    bool first = true;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const std::string names = namesOf(game, entry, input);
        if (entryListed(game, entry, KeyFront::lines) && !names.empty()) {
            line += (first ? "" : "; ") + names + ": " + spokenLabel(entry.label);
            first = false;
        }
    }
    return line + ".";
}

std::string stateLine(const Game &game)
{
    if (solved(game)) {
        return solvedText(game);
    }
    const long bySolveKey = solveKeyMoves(game.record);
    return "On: " + ringsOnList(current(game)) + ". Goal: " + positionWords(game.record.goal) + ". " +
           counted(movesMade(game.record), "move") + " made" + solveShare(bySolveKey, " by the solve key") + ", " +
           std::to_string(toGo(game)) + " to go.";
}

std::string outcomeLine(const Game &game, const Outcome &outcome)
{
    const Message words = outcomeWords(game, outcome);
    switch (outcome.event) {
    case Event::moved:
    case Event::movedAway:
    case Event::solveStep:
        return ringsOf(outcome.change) + onOrOff(game, outcome.change) + ". " +
               (solved(game) ? solvedText(game) : whereNow(game, outcome));
    case Event::undone:
        return words[0] + onOrOff(game, outcome.change) + ".";
    case Event::redone:
        return "Redone: " + ringsWords(outcome.change) + onOrOff(game, outcome.change) + " again.";
    case Event::undoneRestart:
    case Event::redoneRestart:
    case Event::restarted:
        return sentence(words[0]) + " " + (solved(game) ? solvedText(game) : whereNow(game, outcome));
    case Event::nothing:
        return stateLine(game);
    default:
        return sentence(words[0]);
    }
}

std::vector<std::string> helpLines(const Game &game, LineInput input)
{
    std::vector<std::string> lines = {"Help. " + ruleLine(game)};
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const std::string names = namesOf(game, entry, input);
        if (entryInHelp(game, entry, KeyFront::lines) && !names.empty()) {
            // The ring keys are named in full before it: the help's own list of them is left out.
            const std::string help = entry.help;
            lines.push_back(names + ": " + sentence(isRingEntry(entry) ? help.substr(0, help.find(':')) : help));
        }
    }
    return lines;
}

std::string refusalLine(LineInput input, const std::string &command)
{
    if (input == LineInput::keys) {
        return sentence(unknownKeyWords[0]);
    }
    std::string echo;
    for (const char c : command.substr(0, longestEcho)) {
        echo += c >= ' ' && c <= '~' ? c : '?';
    }
    return "Not a command here: " + echo + (command.size() > longestEcho ? "..." : "") +
           ". ? or help lists the commands.";
}

std::string tooLongLine()
{
    return "Too long for a command: a line of more than " + std::to_string(longestCommandLine) +
           " characters. ? or help lists the commands.";
}

int keyOfCommand(const std::string &line)
{
    const size_t from = line.find_first_not_of(" \t\r");
    if (from == std::string::npos || line[from] == '#') {
        return 0;
    }
    const std::string command = line.substr(from, line.find_last_not_of(" \t\r") + 1 - from);
    if (command.size() == 1) {
        return static_cast<unsigned char>(command[0]);
    }
    if (command.size() == 2 && std::all_of(command.begin(), command.end(), [](char c) { return isdigit(c) != 0; })) {
        const int ring = std::stoi(command);
        return ring >= 1 && ring <= maxItems ? ringKeys[ring - 1] : keyOther;
    }
    std::string word = command;
    std::transform(word.begin(), word.end(), word.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    const int key = keyOfWord(word);
    return key != 0 ? key : keyOther;
}
