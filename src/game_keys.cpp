/*
 * Finds which table entry answers a key, and puts the same entries into words for the key line and
 * the help. A key is looked up by walking keyTable in order and asking entryWorks of each entry
 * that takes it, so one key can stand in several entries and act differently before the goal and
 * at it. A command word is first turned into a key, which can then be looked up in the same way.
 * On the text side entryInHelp picks the entries, entryNames and entryHelp word them, and
 * helpKeyLines joins the two. The functions read the game and the constant tables and keep nothing
 * between calls.
 */
#include "game_keys.h"

#include <algorithm>
#include <iterator>

#include "catalogue.h"
#include "key_codes.h"
#include "position.h"

// The array's size counts the string's closing null, hence the minus 1: 12 keys for 12 rings. The
// loops here that run up to maxItems rely on this to stay inside ringKeys.
static_assert(std::size(ringKeys) - 1 == maxItems, "a key for every ring");

namespace {

// A terminal sends Ctrl with a letter as the letter's place in the alphabet: R is the 18th, Y the
// 25th.
constexpr int ctrlR = 18;
constexpr int ctrlY = 25;

// Where the page names an entry's keys otherwise: the browser keeps Ctrl-R
// (its reload), so the page's redo is U and Ctrl-Y.
struct PageNames {
    Command command;
    const char *names;
};
// Looked up by command alone, so entryNames consults it for order entries only; the help, state
// and leave entries carry Command::hint merely to fill the field.
constexpr PageNames pageNames[] = {{Command::redo, "U Ctrl-Y"}};

}  // namespace

// In the order the key line and the help list them; the first entry that
// takes a key and works at the time answers it.
const KeyEntry keyTable[] = {
    {{0},
     "1-9 0 - =",
     KeyAction::order,
     Command::moveRing,
     KeyWhen::playing,
     KeyFor::every,
     N_("move that ring"),
     N_("move"),
     N_("move that ring on or off"),
     nullptr,
     N_("Move that ring")},
    {{keyLeft},
     "Left Right",
     KeyAction::order,
     Command::chooseLeft,
     KeyWhen::playing,
     KeyFor::every,
     N_("choose one"),
     nullptr,
     N_("choose the ring before or after the chosen one"),
     nullptr,
     N_("Choose one")},
    {{keyRight},
     "",
     KeyAction::order,
     Command::chooseRight,
     KeyWhen::playing,
     KeyFor::every,
     "",
     nullptr,
     "",
     nullptr,
     ""},
    {{' ', '\r', '\n'},
     "Space Enter",
     KeyAction::order,
     Command::moveChosen,
     KeyWhen::playing,
     KeyFor::every,
     N_("move it"),
     nullptr,
     N_("move the chosen ring"),
     nullptr,
     N_("Move it")},
    {{'d'},
     "d",
     KeyAction::order,
     Command::moveBoth,
     KeyWhen::playing,
     KeyFor::doubleRule,
     N_("rings 1+2"),
     N_("1+2"),
     N_("move rings 1 and 2 together, both on or both off (with --double)"),
     nullptr,
     N_("Rings 1+2")},
    {{'h'},
     "h",
     KeyAction::order,
     Command::hint,
     KeyWhen::playing,
     KeyFor::every,
     N_("hint"),
     N_("hint"),
     N_("a hint, the next move of the shortest way"),
     "hint",
     N_("Hint")},
    {{'p'},
     "p",
     KeyAction::state,
     Command::hint,
     KeyWhen::always,
     KeyFor::lines,
     N_("where things stand"),
     nullptr,
     N_("say again where the rings are and how far the goal is"),
     nullptr,
     N_("Where things stand")},
    {{'?', keyF1},
     "? F1",
     KeyAction::help,
     Command::hint,
     KeyWhen::always,
     KeyFor::every,
     N_("help"),
     N_("help"),
     N_("this help"),
     "help",
     N_("Help")},
    {{'u'},
     "u",
     KeyAction::order,
     Command::undo,
     KeyWhen::always,
     KeyFor::every,
     N_("undo"),
     N_("undo"),
     N_("undo a move or a restart"),
     "undo",
     N_("Undo")},
    {{'U', ctrlR, ctrlY},
     "U Ctrl-R",
     KeyAction::order,
     Command::redo,
     KeyWhen::playing,
     KeyFor::every,
     N_("redo"),
     nullptr,
     N_("redo what was undone"),
     "redo",
     N_("Redo")},
    {{'r'},
     "r",
     KeyAction::order,
     Command::restart,
     KeyWhen::always,
     KeyFor::every,
     N_("restart"),
     nullptr,
     N_("back to the start; u undoes it"),
     "restart",
     N_("Restart")},
    {{'s'},
     "s",
     KeyAction::solve,
     Command::solveStep,
     KeyWhen::playing,
     KeyFor::every,
     N_("solve"),
     N_("solve"),
     N_("play the rest of the way, a move at a time; any key stops it"),
     "solve",
     N_("Solve")},
    {{'q', 'Q', keyEscape},
     "q Esc",
     KeyAction::leave,
     Command::hint,
     KeyWhen::playing,
     KeyFor::every,
     N_("leave"),
     N_("leave"),
     N_("leave; the game is kept"),
     "quit",
     N_("Leave")},
    {{'q', 'Q', keyEscape, '\r', '\n'},
     "q Esc Enter",
     KeyAction::leave,
     Command::hint,
     KeyWhen::atGoal,
     KeyFor::every,
     N_("leave"),
     N_("leave"),
     N_("at the goal, leave"),
     "quit",
     N_("Leave")},
};
// The header declares keyTable without a bound, so its length can be taken only here, where the
// initialiser is seen.
const size_t keyTableSize = std::size(keyTable);

bool isRingEntry(const KeyEntry &entry)
{
    return entry.action == KeyAction::order && entry.command == Command::moveRing;
}

// Keys 1 to 9 as a range where there are three or more, then each key of
// the rings above 9.
std::string ringKeysLegend(int rings, bool inWords)
{
    // rings must be from 1 to maxItems: with 0 the next line would read before the start of
    // ringKeys. For 12 rings this gives 9, and low is "9".
    const int lowRings = std::min(rings, 9);
    const std::string low = std::string(1, ringKeys[lowRings - 1]);
    std::vector<std::string> items;
    if (lowRings == 2) {
        items = {"1", "2"};
    } else if (lowRings > 2) {
        items = {inWords ? fill(tr("{first} to {last}"), {{"first", "1"}, {"last", low}}) : "1-" + low};
    } else {
        items = {"1"};
    }
    // For 11 rings this adds "0" and "-" to the range, so the short form becomes "1-9 0 -".
    for (int ring = 10; ring <= rings; ++ring) {
        const std::string key(1, ringKeys[ring - 1]);
        items.push_back(inWords ? spokenKeyName(key) : key);
    }
    if (inWords) {
        return listWords(items);
    }
    std::string legend;
    for (const std::string &item : items) {
        legend += (legend.empty() ? "" : " ") + item;
    }
    return legend;
}

// The whole name must match: "-" is spelt out, but a list such as "1-9 0 -" comes back unchanged.
// N_ marks the word for the catalogue and tr translates it below.
std::string spokenKeyName(const std::string &name)
{
    // The signs that speech leaves unsaid at many screen readers' default punctuation.
    const char *const word = name == "?"   ? N_("question mark")
                             : name == "-" ? N_("minus")
                             : name == "=" ? N_("equals")
                                           : nullptr;
    return word == nullptr ? name : fill(trIn("keys", "{word} ({key})"), {{"word", tr(word)}, {"key", name}});
}

std::string entryHelp(const Game &game, const KeyEntry &entry, bool kept)
{
    // The leave entry for the goal keeps its table text even when the game is not kept, since this
    // asks for KeyWhen::playing.
    if (entry.action == KeyAction::leave && entry.when == KeyWhen::playing && !kept) {
        return tr("leave; this game is not saved");
    }
    const int rings = ringCount(game);
    if (!isRingEntry(entry) || rings < 10) {
        return tr(entry.help);
    }
    std::vector<std::string> keys;
    for (int ring = 10; ring <= rings; ++ring) {
        keys.emplace_back(1, ringKeys[ring - 1]);
    }
    // Clears the bits of rings 1 to 9: with 11 rings, those of rings 10 and 11 remain to be named.
    const uint32_t above = allOn(rings).on & ~allOn(9).on;
    return fill(tr("move that ring on or off: 1 to 9, then {keys} for {rings}"),
                {{"keys", listWords(keys)}, {"rings", ringsNamed(above)}});
}

// Searches all maxItems keys, not just this game's, so "=" gives 12 even in a game of five rings
// and the order itself has to deal with a ring that is not there. Key 0 matches nothing, as the
// loop stops before the string's closing null.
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
    // The last comparison pairs the two states: a playing entry works while the game is unsolved,
    // an atGoal entry once it is solved. KeyFor::doubleRule is not tested, so d still finds its
    // entry under the single rule.
    return (entry.listedFor != KeyFor::lines || front == KeyFront::lines) &&
           (entry.when == KeyWhen::always || (entry.when == KeyWhen::atGoal) == solved(game));
}

bool entryInHelp(const Game &game, const KeyEntry &entry, KeyFront front)
{
    // An entry with empty names is skipped because the one before it names its key too: "Left
    // Right" covers both arrows.
    return *entry.names != '\0' && (entry.listedFor != KeyFor::lines || front == KeyFront::lines) &&
           (entry.listedFor != KeyFor::doubleRule || withDouble(game)) &&
           (entry.action != KeyAction::leave || front != KeyFront::page);
}

bool entryListed(const Game &game, const KeyEntry &entry, KeyFront front)
{
    return entryInHelp(game, entry, front) && entryWorks(game, entry, front);
}

int keyOfWord(const std::string &word)
{
    const auto *const named = std::find_if(std::begin(keyTable), std::end(keyTable), [&word](const KeyEntry &entry) {
        // The null test must come first, as a std::string may not be compared with a null pointer.
        // "quit" stands in two entries, but both begin with q, so the first match serves and the
        // state of the game decides later which one answers.
        return entry.word != nullptr && word == entry.word;
    });
    return named != std::end(keyTable) ? named->keys[0] : 0;
}

const KeyEntry *entryOfKey(const Game &game, int key, KeyFront front)
{
    for (const KeyEntry &entry : keyTable) {
        // Unused places in keys are zero, so without the test for 0 a key of 0 would match the
        // first entry with a free place. The ring entry has no codes of its own and asks ringOfKey
        // instead.
        const bool takes =
            isRingEntry(entry)
                ? ringOfKey(key) != 0
                : std::find(std::begin(entry.keys), std::end(entry.keys), key) != std::end(entry.keys) && key != 0;
        // A key taken by an entry that does not work now is passed on: at the goal, Enter skips
        // the entry that moves the chosen ring and reaches the second leave entry.
        if (takes && entryWorks(game, entry, front)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string entryNames(const Game &game, const KeyEntry &entry, KeyFront front)
{
    if (isRingEntry(entry)) {
        return ringKeysLegend(ringCount(game));
    }
    if (front != KeyFront::page || entry.action != KeyAction::order) {
        return entry.names;
    }
    const PageNames *const named =
        std::find_if(std::begin(pageNames), std::end(pageNames),
                     [&entry](const PageNames &one) { return one.command == entry.command; });
    return named != std::end(pageNames) ? named->names : entry.names;
}

std::vector<std::string> helpKeyLines(const Game &game, KeyFront front, bool kept)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        // Asks entryInHelp rather than entryListed, so keys that do not work at the moment are
        // explained as well; on the full screen both leave entries appear.
        if (entryInHelp(game, entry, front)) {
            lines.push_back(fill(trIn("keys", "{keys}: {help}"),
                                 {{"keys", entryNames(game, entry, front)}, {"help", entryHelp(game, entry, kept)}}));
        }
    }
    return lines;
}
