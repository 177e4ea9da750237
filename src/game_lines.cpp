#include "game_lines.h"

#include <algorithm>
#include <cctype>

#include "game_keys.h"
#include "game_words.h"
#include "key_codes.h"
#include "position.h"

namespace {

constexpr size_t longestEcho = 40;  // of a refused command, the characters said again
constexpr char shiftName[] = "Shift+";

// "Rings 1, 2, 4 and 5 on", "All off": a position as the rings that are on.
std::string ringsOnSentence(Position position)
{
    std::string words = ringsOnWords(position);
    words[0] = static_cast<char>(toupper(words[0]));
    return words;
}

// "all on", "all off", or "only rings 1, 3 and 4 on".
std::string positionWords(Position position)
{
    const std::string words = ringsOnWords(position);
    return words.rfind("all ", 0) == 0 ? words : "only " + words;
}

std::string ringsOf(uint32_t change)
{
    std::string words = ringsWords(change);
    words[0] = 'R';
    return words;
}

// "Now rings 1, 2, 4 and 5 on. 20 to go.", or how far a move away from the
// goal took the rings, in the full screen's words. "Now" keeps the rings on
// apart from the move said before it ("Ring 1 on. Now ring 1 on.").
std::string whereNow(const Game &game, const Outcome &outcome)
{
    const std::string on = "Now " + ringsOnWords(current(game)) + ". ";
    if (outcome.event == Event::movedAway) {
        return on + sentence(outcomeWords(game, outcome)[0]);
    }
    return on + std::to_string(toGo(game)) + " to go.";
}

// A capital letter's key as "Shift+U", which speech does not take for the
// small letter's; a line of commands takes that name too.
std::string spokenName(const std::string &name)
{
    return name.size() == 1 && isupper(static_cast<unsigned char>(name[0])) != 0 ? shiftName + name : name;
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
                names.push_back(spokenName(name));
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

namespace {

// What the keys still do at the goal, from the key table: "Keys that
// still work: u undo, r restart, q leave." Where the game cannot be left,
// no key that leaves.
std::string keysAtGoal(const Game &game, bool leavable)
{
    std::string words;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const bool acts = entry.action == KeyAction::order || (leavable && entry.action == KeyAction::leave);
        if (acts && entryListed(game, entry, KeyFront::lines)) {
            const std::string names = entry.names;
            words += (words.empty() ? "" : ", ") + names.substr(0, names.find(' ')) + " " + entry.label;
        }
    }
    return words.empty() ? "" : " Keys that still work: " + words + ".";
}

}  // namespace

std::string stateLine(const Game &game)
{
    if (solved(game)) {
        return solvedText(game);
    }
    const long bySolveKey = solveKeyMoves(game.record);
    return ringsOnSentence(current(game)) + ". Goal: " + positionWords(game.record.goal) + ". " +
           counted(movesMade(game.record), "move") + " made" + solveShare(bySolveKey, " by the solve key") + ", " +
           std::to_string(toGo(game)) + " to go.";
}

std::string outcomeLine(const Game &game, const Outcome &outcome, bool leavable)
{
    const Message words = outcomeWords(game, outcome);
    const std::string solvedNow = solved(game) ? solvedText(game) + keysAtGoal(game, leavable) : "";
    switch (outcome.event) {
    case Event::moved:
    case Event::movedAway:
    case Event::solveStep:
        return ringsOf(outcome.change) + " " + onOrOff(game, outcome.change) + ". " +
               (solved(game) ? solvedNow : whereNow(game, outcome));
    case Event::undone:
    case Event::redone:
        return sentence(eventWords(game, outcome)[0]) + (solved(game) ? " " + solvedNow : "");
    case Event::undoneRestart:
    case Event::redoneRestart:
    case Event::restarted:
        // What was done first, then where it left the rings: the solved line where that is the goal.
        return sentence(eventWords(game, outcome)[0]) + " " + (solved(game) ? solvedNow : whereNow(game, outcome));
    case Event::nothing:
        return stateLine(game);
    default:
        return sentence(words[0]);
    }
}

std::vector<std::string> helpLines(const Game &game, LineInput input, bool gameKept)
{
    std::vector<std::string> lines = {"Help. " + ruleLine(game)};
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const std::string names = namesOf(game, entry, input);
        if (entryInHelp(game, entry, KeyFront::lines) && !names.empty()) {
            // The ring keys are named in full before it: the help's own list of them is left out.
            const std::string help = entryHelp(game, entry, gameKept);
            lines.push_back(names + ": " + sentence(isRingEntry(entry) ? help.substr(0, help.find(':')) : help));
        }
    }
    return lines;
}

std::string refusalLine(LineInput input, const std::string &command)
{
    if (input == LineInput::keys) {
        return sentence(unknownKeyWords()[0]);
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
    const auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(tolower(c)); });
        return text;
    };
    const std::string word = lowered(command);
    const std::string lowerShift = lowered(shiftName);
    if (word.size() == lowerShift.size() + 1 && word.compare(0, lowerShift.size(), lowerShift) == 0 &&
        isalpha(static_cast<unsigned char>(word.back())) != 0) {
        return toupper(static_cast<unsigned char>(word.back()));  // Shift+U, as the lines name U
    }
    const int key = keyOfWord(word);
    return key != 0 ? key : keyOther;
}
