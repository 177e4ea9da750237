#include "game_lines.h"

#include <algorithm>
#include <cctype>

#include "catalogue.h"
#include "game_keys.h"
#include "game_words.h"
#include "key_codes.h"
#include "position.h"

namespace {

constexpr size_t longestEcho = 40;  // of a refused command, the characters said again
constexpr char shiftName[] = "Shift+";

// "all on", "all off", or "only rings 1, 3 and 4 on".
std::string positionWords(Position position)
{
    if (position == allOn(position.rings) || position == allOff(position.rings)) {
        return ringsOnWords(position);
    }
    return fill(trCount("only ring {rings} on", "only rings {rings} on", bitCount(position.on)),
                {{"rings", ringList(position.on)}});
}

// Sentences one after the other, as the language writes them.
std::string joined(const std::string &first, const std::string &second)
{
    return fill(trIn("sentences", "{first} {second}"), {{"first", first}, {"second", second}});
}

// "Now rings 1, 2, 4 and 5 on. 20 to go.", or how far a move away from the
// goal took the rings, in the full screen's words. "Now" keeps the rings on
// apart from the move said before it ("Ring 1 on. Now ring 1 on.").
std::string whereNow(const Game &game, const Outcome &outcome)
{
    const std::string where = ringsOnWords(current(game));
    if (outcome.event == Event::movedAway) {
        return joined(fill(tr("Now {where}."), {{"where", where}}), sentence(outcomeWords(game, outcome)[0]));
    }
    return fill(tr("Now {where}. {togo} to go."), {{"where", where}, {"togo", std::to_string(toGo(game))}});
}

// A capital letter's key as "Shift+U", which speech does not take for the
// small letter's (a line of commands takes that name too); a sign in words
// beside it: "question mark (?)".
std::string spokenName(const std::string &name)
{
    return name.size() == 1 && isupper(static_cast<unsigned char>(name[0])) != 0 ? shiftName + name
                                                                                 : spokenKeyName(name);
}

// A key's names as words: "Left or Right", "1 to 5"; from a pipe only
// those that a line can give, and the word.
std::string namesOf(const Game &game, const KeyEntry &entry, LineInput input)
{
    std::vector<std::string> names;
    if (isRingEntry(entry)) {
        const std::string keys = ringKeysLegend(ringCount(game), true);
        names.push_back(input == LineInput::commands ? fill(tr("{keys}, or a ring's number"), {{"keys", keys}}) : keys);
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
        words = words.empty() ? name : fill(trIn("keys", "{keys} or {key}"), {{"keys", words}, {"key", name}});
    }
    return words;
}

// A sentence that begins with a key's name in words: "Question mark (?)".
std::string capitalized(std::string text)
{
    if (!text.empty() && islower(static_cast<unsigned char>(text[0])) != 0) {
        text[0] = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

}  // namespace

std::string sentence(const std::string &text)
{
    const std::string stop = trIn("full stop", ".");
    const bool ended = (!text.empty() && text.back() == '.') ||
                       (text.size() >= stop.size() && text.compare(text.size() - stop.size(), stop.size(), stop) == 0);
    return ended ? text : text + stop;
}

std::string puzzleLine(const Game &game)
{
    const long togo = toGo(game);
    const std::vector<Field> fields = {{"rings", ringsCounted(ringCount(game))},
                                       {"position", positionWords(current(game))},
                                       {"goal", positionWords(game.record.goal)},
                                       {"count", std::to_string(togo)}};
    return fill(withDouble(game)
                    ? trCount("{rings} with the double move, {position}; goal: {goal}; {count} move to go.",
                              "{rings} with the double move, {position}; goal: {goal}; {count} moves to go.", togo)
                    : trCount("{rings}, {position}; goal: {goal}; {count} move to go.",
                              "{rings}, {position}; goal: {goal}; {count} moves to go.", togo),
                fields);
}

std::string ruleLine(const Game &game)
{
    return sentence(ruleForms(game)[0]);
}

std::vector<std::string> openingLines(const Game &game, LineInput input)
{
    std::string names;
    for (size_t i = 0; i < keyTableSize && names.empty(); ++i) {
        if (keyTable[i].action == KeyAction::help) {
            names = namesOf(game, keyTable[i], input);
        }
    }
    const std::string rule = sentence(ruleForms(game)[2]);  // the shortest: the help says it in full
    return {puzzleLine(game), rule,
            capitalized(fill(input == LineInput::keys ? tr("{keys} lists the keys.") : tr("{keys} lists the commands."),
                             {{"keys", names}}))};
}

namespace {

// What the keys still do at the goal, from the key table: "The keys u
// undo, r restart and q leave still work." (from a pipe, the commands),
// with no colon: the line may begin with "Redone:". Where the game cannot
// be left, no key that leaves.
std::string keysAtGoal(const Game &game, bool leavable, LineInput input)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const bool acts = entry.action == KeyAction::order || (leavable && entry.action == KeyAction::leave);
        if (acts && entryListed(game, entry, KeyFront::lines)) {
            const std::string names = entry.names;
            items.push_back(fill(trIn("keys", "{key} {label}"),
                                 {{"key", names.substr(0, names.find(' '))}, {"label", tr(entry.label)}}));
        }
    }
    if (items.empty()) {
        return "";
    }
    return fill(input == LineInput::keys ? trCount("The key {list} still works.", "The keys {list} still work.",
                                                   static_cast<long>(items.size()))
                                         : trCount("The command {list} still works.", "The commands {list} still work.",
                                                   static_cast<long>(items.size())),
                {{"list", listWords(items)}});
}

}  // namespace

std::string stateLine(const Game &game)
{
    if (solved(game)) {
        return solvedText(game);
    }
    const long bySolveKey = solveKeyMoves(game.record);
    const long moves = movesMade(game.record);
    const std::vector<Field> fields = {{"goal", positionWords(game.record.goal)},
                                       {"count", std::to_string(moves)},
                                       {"solve", std::to_string(bySolveKey)},
                                       {"togo", std::to_string(toGo(game))}};
    const std::string made =
        bySolveKey > 0 ? trCount("{count} move made ({solve} by the solve key), {togo} to go.",
                                 "{count} moves made ({solve} by the solve key), {togo} to go.", moves)
                       : trCount("{count} move made, {togo} to go.", "{count} moves made, {togo} to go.", moves);
    return joined(joined(ringsOnSentence(current(game)), fill(tr("Goal: {goal}."), fields)), fill(made, fields));
}

std::string outcomeLine(const Game &game, const Outcome &outcome, bool leavable, LineInput input)
{
    const Message words = outcomeWords(game, outcome);
    const std::string keys = solved(game) ? keysAtGoal(game, leavable, input) : "";
    const std::string solvedNow = !solved(game) ? "" : keys.empty() ? solvedText(game) : joined(solvedText(game), keys);
    switch (outcome.event) {
    case Event::moved:
    case Event::movedAway:
    case Event::solveStep:
        return joined(changeOnOff(game, outcome.change), solved(game) ? solvedNow : whereNow(game, outcome));
    case Event::undone:
    case Event::redone:
    case Event::undoneRestart:
    case Event::redoneRestart:
    case Event::restarted:
        // What was done first, then where it left the rings and how far is left, as a move ends: the
        // solved line where that is the goal.
        return joined(sentence(eventWords(game, outcome)[0]), solved(game) ? solvedNow : whereNow(game, outcome));
    case Event::nothing:
        return stateLine(game);
    default:
        return sentence(words[0]);
    }
}

std::vector<std::string> helpLines(const Game &game, LineInput input, bool gameKept)
{
    std::vector<std::string> lines = {fill(tr("Help. {rule}"), {{"rule", ruleLine(game)}})};
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const std::string names = namesOf(game, entry, input);
        if (entryInHelp(game, entry, KeyFront::lines) && !names.empty()) {
            // The ring keys are named in full before it: the help's own list of them is left out. From a
            // pipe no key stops the solve: it plays to the goal.
            const std::string help = isRingEntry(entry) ? tr(entry.help)
                                     : entry.action == KeyAction::solve && input == LineInput::commands
                                         ? tr("play the rest of the way to the goal, a move at a time")
                                         : entryHelp(game, entry, gameKept);
            lines.push_back(fill(trIn("keys", "{keys}: {help}"), {{"keys", names}, {"help", sentence(help)}}));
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
    return fill(command.size() > longestEcho ? tr("Not a command here: {command}.... ? or help lists the commands.")
                                             : tr("Not a command here: {command}. ? or help lists the commands."),
                {{"command", echo}});
}

std::string tooLongLine()
{
    return fill(tr("Too long for a command: a line of more than {count} characters. ? or help lists the commands."),
                {{"count", std::to_string(longestCommandLine)}});
}

namespace {

// The command of a line: without its blanks, empty for a blank line or a comment.
std::string commandOf(const std::string &line)
{
    const size_t from = line.find_first_not_of(" \t\r");
    if (from == std::string::npos || line[from] == '#') {
        return "";
    }
    return line.substr(from, line.find_last_not_of(" \t\r") + 1 - from);
}

bool isNumber(const std::string &command)
{
    return command.size() == 2 && std::all_of(command.begin(), command.end(), [](char c) { return isdigit(c) != 0; });
}

}  // namespace

bool commandIsNumber(const std::string &line)
{
    return isNumber(commandOf(line));
}

int keyOfCommand(const std::string &line)
{
    const std::string command = commandOf(line);
    if (command.empty()) {
        return 0;
    }
    if (command.size() == 1) {
        return static_cast<unsigned char>(command[0]);
    }
    if (isNumber(command)) {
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
