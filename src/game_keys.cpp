#include "game_keys.h"

#include <algorithm>
#include <iterator>

#include "board.h"
#include "console.h"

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
     "move that ring",
     "move",
     "move that ring on or off: 1 to 9, then 0, - and = for rings 10 to 12"},
    {{keyLeft},
     "Left Right",
     KeyAction::order,
     Command::chooseLeft,
     KeyWhen::playing,
     false,
     "choose one",
     nullptr,
     "choose the ring before or after the one marked *"},
    {{keyRight}, "", KeyAction::order, Command::chooseRight, KeyWhen::playing, false, "", nullptr, ""},
    {{' ', '\r', '\n'},
     "Space Enter",
     KeyAction::order,
     Command::moveChosen,
     KeyWhen::playing,
     false,
     "move it",
     nullptr,
     "move the ring marked *"},
    {{'d'},
     "d",
     KeyAction::order,
     Command::moveBoth,
     KeyWhen::playing,
     true,
     "rings 1+2",
     "1+2",
     "move rings 1 and 2 together, both on or both off (with --double)"},
    {{'h'},
     "h",
     KeyAction::order,
     Command::hint,
     KeyWhen::playing,
     false,
     "hint",
     "hint",
     "a hint: the next move of the shortest way"},
    {{'?', keyF1}, "? F1", KeyAction::help, Command::hint, KeyWhen::always, false, "help", "help", "this help"},
    {{'u'}, "u", KeyAction::order, Command::undo, KeyWhen::always, false, "undo", "undo", "undo a move or a restart"},
    {{'U', ctrlR},
     "U Ctrl-R",
     KeyAction::order,
     Command::redo,
     KeyWhen::playing,
     false,
     "redo",
     nullptr,
     "redo what was undone"},
    {{'r'},
     "r",
     KeyAction::order,
     Command::restart,
     KeyWhen::always,
     false,
     "restart",
     nullptr,
     "back to the start; u undoes it"},
    {{'s'},
     "s",
     KeyAction::solve,
     Command::solveStep,
     KeyWhen::playing,
     false,
     "solve",
     "solve",
     "solve: the rest of the way, a move at a time; any key stops it"},
    {{'q', 'Q', keyEscape},
     "q Esc",
     KeyAction::leave,
     Command::hint,
     KeyWhen::playing,
     false,
     "leave",
     "leave",
     "leave; the game is kept"},
    {{'q', 'Q', keyEscape, '\r', '\n'},
     "q Esc Enter",
     KeyAction::leave,
     Command::hint,
     KeyWhen::atGoal,
     false,
     "leave",
     "leave",
     "at the goal: leave"},
};
const size_t keyTableSize = std::size(keyTable);

bool isRingEntry(const KeyEntry &entry)
{
    return entry.action == KeyAction::order && entry.command == Command::moveRing;
}

std::string ringKeysLegend(int rings)
{
    std::string legend = rings == 1 ? "1" : "1-" + std::string(1, ringKeys[std::min(rings, 9) - 1]);
    for (int ring = 10; ring <= rings; ++ring) {
        legend += std::string(" ") + ringKeys[ring - 1];
    }
    return legend;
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

bool entryWorks(const Game &game, const KeyEntry &entry)
{
    return entry.when == KeyWhen::always || (entry.when == KeyWhen::atGoal) == solved(game);
}

bool entryListed(const Game &game, const KeyEntry &entry)
{
    return *entry.names != '\0' && entryWorks(game, entry) && (!entry.doubleOnly || withDouble(game));
}

const KeyEntry *entryOfKey(const Game &game, int key)
{
    for (const KeyEntry &entry : keyTable) {
        const bool takes =
            isRingEntry(entry)
                ? ringOfKey(key) != 0
                : std::find(std::begin(entry.keys), std::end(entry.keys), key) != std::end(entry.keys) && key != 0;
        if (takes && entryWorks(game, entry)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string entryNames(const Game &game, const KeyEntry &entry)
{
    return isRingEntry(entry) ? ringKeysLegend(ringCount(game)) : entry.names;
}
