/*
 * Builds the GameView, the value that holds what a front end shows of a Session, and reads the
 * Session without changing it. gameView gathers the rings, the key line, the wordings, the counts
 * and the place on the way, and adds the help only while it is up. The key line and the help both
 * filter keyTable and build their entries with keyView, so the two cannot drift apart in wording.
 * The front end stored in the Session decides which keys are listed and whether the rings carry
 * accessible names.
 */
#include "game_view.h"

#include "catalogue.h"

namespace {

KeyView keyView(const Game &game, const KeyEntry &entry, KeyFront front)
{
    const std::string names = entryNames(game, entry, front);
    // The second name is the first word of the names: "a b" gives "a", and without a space find
    // returns npos, so substr keeps the whole. A ring entry keeps all its names and has 0 as its
    // key, since the rings' own keys come from ringViews.
    return {names,
            isRingEntry(entry) ? names : names.substr(0, names.find(' ')),
            tr(entry.label),
            entry.shortLabel != nullptr ? tr(entry.shortLabel) : "",
            tr(entry.button),
            isRingEntry(entry) ? 0 : entry.keys[0],
            isRingEntry(entry)};
}

// The rings; their accessible names where the front end shows them (the
// page).
std::vector<RingView> ringViews(const Game &game, bool named)
{
    const Position at = current(game);
    const uint32_t movable = movableRings(game);
    const uint32_t together = movableOnlyTogether(game);
    const int chosen = chosenMark(game);
    std::vector<RingView> rings;
    for (int ring = 1; ring <= at.rings; ++ring) {
        // Ring 1 is the lowest bit, so ring 3 tests 1 << 2 = 4. The masks are 32 bits wide, so
        // ring must stay within 1 to 32.
        const uint32_t bit = uint32_t{1} << (ring - 1);
        const bool on = ringIsOn(at, ring);
        const bool movesNow = (movable & bit) != 0;
        const bool onlyWithRingOne = (together & bit) != 0;
        rings.push_back({on, movesNow, onlyWithRingOne, ring == chosen, (game.arrows & bit) != 0, ringKeys[ring - 1],
                         named ? ringName(ring, on, movesNow, onlyWithRingOne) : ""});
    }
    return rings;
}

// The key line's entries listed now; on the page, its buttons: the same
// but for the ring keys (the rings are buttons) and choosing (the rings are
// chosen by a click or by focus).
std::vector<KeyView> keyViews(const Game &game, KeyFront front)
{
    std::vector<KeyView> keys;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const bool choosing = entry.action == KeyAction::order &&
                              (entry.command == Command::chooseLeft || entry.command == Command::moveChosen);
        if (!entryListed(game, entry, front) || (front == KeyFront::page && (isRingEntry(entry) || choosing))) {
            continue;
        }
        keys.push_back(keyView(game, entry, front));
    }
    return keys;
}

std::vector<KeyView> helpEntries(const Game &game, KeyFront front)
{
    std::vector<KeyView> entries;
    for (size_t i = 0; i < keyTableSize; ++i) {
        if (entryInHelp(game, keyTable[i], front)) {
            entries.push_back(keyView(game, keyTable[i], front));
        }
    }
    return entries;
}

}  // namespace

int chosenMark(const Game &game)
{
    // Asks the key table what Space does now instead of testing for the goal, so the mark follows
    // the key: no entry, or one with another command, gives 0.
    const KeyEntry *const space = entryOfKey(game, ' ');
    return space != nullptr && space->command == Command::moveChosen ? game.chosen : 0;
}

long wayCoordinate(const Game &game, Position position)
{
    const Rule rule = game.record.rule;
    const long total = shortestWay(game);
    const auto start = static_cast<long>(placeOf(game.record.start));
    const auto goal = static_cast<long>(placeOf(game.record.goal));
    // Places are turned so that the goal lies in the positive direction. From place 5 to place 2,
    // a position at 3 gives (3 - 5) * -1 = 2, within the way's 3; one at 6 gives -1, before the
    // start; one at 1 gives 4, past the goal. This only picks the case: the result is counted in
    // moves under the rule.
    const long along = (static_cast<long>(placeOf(position)) - start) * (goal > start ? 1 : -1);
    if (along < 0) {
        return -movesBetween(game.record.start, position, rule);
    }
    if (along > (goal - start) * (goal > start ? 1 : -1)) {
        return total + movesBetween(game.record.goal, position, rule);
    }
    // Counted back from the goal, so that the goal comes out as total, the same value from which
    // the case above counts on.
    return total - movesBetween(position, game.record.goal, rule);
}

GameView gameView(const Session &session)
{
    const Game &game = session.game;
    const bool kept = gameKept(session);
    // Filled by position, so the order here must match the fields of GameView. The empty braces
    // hold the place of the help, which is set below.
    GameView view = {current(game),
                     game.record.goal,
                     game.arrows,
                     ringViews(game, session.front == KeyFront::page),
                     titleForms(game),
                     ruleForms(game),
                     countForms(game),
                     session.message,
                     movesMade(game.record),
                     toGo(game),
                     {shortestWay(game), wayCoordinate(game, current(game)), wayName(game)},
                     keyViews(game, session.front),
                     {},
                     {},
                     session.said,
                     session.saidCount,
                     solved(game),
                     session.solving,
                     session.help,
                     withDouble(game),
                     kept,
                     session.save,
                     pageSaveLine(session.save, session.saveNote),
                     session.saveNote};
    // answerKey says the help in lines without setting the flag, so there these two stay empty.
    if (session.help && session.front != KeyFront::lines) {
        view.helpKeys = helpKeyLines(game, session.front, kept);
        view.helpEntries = helpEntries(game, session.front);
    }
    return view;
}
