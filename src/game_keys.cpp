#include "game_keys.h"

#include <algorithm>
#include <iterator>

#include "key_codes.h"
#include "position.h"

static_assert(std::size(ringKeys) - 1 == maxItems, "a key for every ring");

namespace {

constexpr int ctrlR = 18;

}  // namespace

// In the order the key line and the help list them; the first entry that
// takes a key and works at the time answers it.
const KeyEntry keyTable[] = {
    {{0},
     "1-9 0 - =",
     KeyAction::order,
     Command::moveRing,
     KeyWhen::playing,
     false,
     false,
     "move that ring",
     "move",
     "move that ring on or off",
     nullptr},
    {{keyLeft},
     "Left Right",
     KeyAction::order,
     Command::chooseLeft,
     KeyWhen::playing,
     false,
     false,
     "choose one",
     nullptr,
     "choose the ring before or after the chosen one",
     nullptr},
    {{keyRight}, "", KeyAction::order, Command::chooseRight, KeyWhen::playing, false, false, "", nullptr, "", nullptr},
    {{' ', '\r', '\n'},
     "Space Enter",
     KeyAction::order,
     Command::moveChosen,
     KeyWhen::playing,
     false,
     false,
     "move it",
     nullptr,
     "move the chosen ring",
     nullptr},
    {{'d'},
     "d",
     KeyAction::order,
     Command::moveBoth,
     KeyWhen::playing,
     true,
     false,
     "rings 1+2",
     "1+2",
     "move rings 1 and 2 together, both on or both off (with --double)",
     nullptr},
    {{'h'},
     "h",
     KeyAction::order,
     Command::hint,
     KeyWhen::playing,
     false,
     false,
     "hint",
     "hint",
     "a hint: the next move of the shortest way",
     "hint"},
    {{'p'},
     "p",
     KeyAction::state,
     Command::hint,
     KeyWhen::always,
     false,
     true,
     "where things stand",
     nullptr,
     "say again where the rings are and how far the goal is",
     nullptr},
    {{'?', keyF1},
     "? F1",
     KeyAction::help,
     Command::hint,
     KeyWhen::always,
     false,
     false,
     "help",
     "help",
     "this help",
     "help"},
    {{'u'},
     "u",
     KeyAction::order,
     Command::undo,
     KeyWhen::always,
     false,
     false,
     "undo",
     "undo",
     "undo a move or a restart",
     "undo"},
    {{'U', ctrlR},
     "U Ctrl-R",
     KeyAction::order,
     Command::redo,
     KeyWhen::playing,
     false,
     false,
     "redo",
     nullptr,
     "redo what was undone",
     "redo"},
    {{'r'},
     "r",
     KeyAction::order,
     Command::restart,
     KeyWhen::always,
     false,
     false,
     "restart",
     nullptr,
     "back to the start; u undoes it",
     "restart"},
    {{'s'},
     "s",
     KeyAction::solve,
     Command::solveStep,
     KeyWhen::playing,
     false,
     false,
     "solve",
     "solve",
     "solve: the rest of the way, a move at a time; any key stops it",
     "solve"},
    {{'q', 'Q', keyEscape},
     "q Esc",
     KeyAction::leave,
     Command::hint,
     KeyWhen::playing,
     false,
     false,
     "leave",
     "leave",
     "leave; the game is kept",
     "quit"},
    {{'q', 'Q', keyEscape, '\r', '\n'},
     "q Esc Enter",
     KeyAction::leave,
     Command::hint,
     KeyWhen::atGoal,
     false,
     false,
     "leave",
     "leave",
     "at the goal: leave",
     "quit"},
};
const size_t keyTableSize = std::size(keyTable);

bool isRingEntry(const KeyEntry &entry)
{
    return entry.action == KeyAction::order && entry.command == Command::moveRing;
}

// Keys 1 to 9 as a range where there are three or more, then each key of
// the rings above 9.
std::string ringKeysLegend(int rings, bool inWords)
{
    const int lowRings = std::min(rings, 9);
    const char *const between = lowRings == 2 ? (inWords ? " and " : " ") : inWords ? " to " : "-";
    std::string legend = lowRings == 1 ? "1" : "1" + std::string(between) + ringKeys[lowRings - 1];
    for (int ring = 10; ring <= rings; ++ring) {
        legend += std::string(!inWords ? " " : ring == rings ? " and " : ", ") + ringKeys[ring - 1];
    }
    return legend;
}

std::string entryHelp(const Game &game, const KeyEntry &entry, bool kept)
{
    if (entry.action == KeyAction::leave && entry.when == KeyWhen::playing && !kept) {
        return "leave; this game is not saved";
    }
    const int rings = ringCount(game);
    if (!isRingEntry(entry) || rings < 10) {
        return entry.help;
    }
    std::string keys;
    for (int ring = 10; ring <= rings; ++ring) {
        keys += std::string(ring == 10 ? "" : ring == rings ? " and " : ", ") + ringKeys[ring - 1];
    }
    const uint32_t above = allOn(rings).on & ~allOn(9).on;
    return std::string(entry.help) + ": 1 to 9, then " + keys + " for " + ringsNamed(above);
}

int ringOfKey(int key)
{
    for (int ring = 1; ring <= maxItems; ++ring) {
        if (key == ringKeys[ring - 1]) {
            return ring;
        }
    }
    return 0;
}

bool entryWorks(const Game &game, const KeyEntry &entry, KeyFront front)
{
    return (!entry.linesOnly || front == KeyFront::lines) &&
           (entry.when == KeyWhen::always || (entry.when == KeyWhen::atGoal) == solved(game));
}

bool entryInHelp(const Game &game, const KeyEntry &entry, KeyFront front)
{
    return *entry.names != '\0' && (!entry.linesOnly || front == KeyFront::lines) &&
           (!entry.doubleOnly || withDouble(game)) && (entry.action != KeyAction::leave || front != KeyFront::page);
}

bool entryListed(const Game &game, const KeyEntry &entry, KeyFront front)
{
    return entryInHelp(game, entry, front) && entryWorks(game, entry, front);
}

int keyOfWord(const std::string &word)
{
    const auto *const named = std::find_if(std::begin(keyTable), std::end(keyTable), [&word](const KeyEntry &entry) {
        return entry.word != nullptr && word == entry.word;
    });
    return named != std::end(keyTable) ? named->keys[0] : 0;
}

const KeyEntry *entryOfKey(const Game &game, int key, KeyFront front)
{
    for (const KeyEntry &entry : keyTable) {
        const bool takes =
            isRingEntry(entry)
                ? ringOfKey(key) != 0
                : std::find(std::begin(entry.keys), std::end(entry.keys), key) != std::end(entry.keys) && key != 0;
        if (takes && entryWorks(game, entry, front)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string entryNames(const Game &game, const KeyEntry &entry)
{
    return isRingEntry(entry) ? ringKeysLegend(ringCount(game)) : entry.names;
}

std::vector<std::string> helpKeyLines(const Game &game, KeyFront front, bool kept)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        if (entryInHelp(game, entry, front)) {
            lines.push_back(entryNames(game, entry) + ": " + entryHelp(game, entry, kept));
        }
    }
    return lines;
}
