#include "game_view.h"

#include "game_screen.h"  // chosenMark, wayCoordinate

namespace {

std::vector<RingView> ringViews(const Game &game)
{
    const Position at = current(game);
    const uint32_t movable = movableRings(game);
    const uint32_t together = movableOnlyTogether(game);
    const int chosen = chosenMark(game);
    std::vector<RingView> rings;
    for (int ring = 1; ring <= at.rings; ++ring) {
        const uint32_t bit = uint32_t{1} << (ring - 1);
        const bool on = ringIsOn(at, ring);
        const bool mayMove = (movable & bit) != 0;
        const bool onlyWithRingOne = (together & bit) != 0;
        rings.push_back({on, mayMove, onlyWithRingOne, ring == chosen, (game.arrows & bit) != 0, ringKeys[ring - 1],
                         ringName(ring, on, mayMove, onlyWithRingOne)});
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
        const std::string names = entryNames(game, entry);
        keys.push_back({names, isRingEntry(entry) ? names : names.substr(0, names.find(' ')), entry.label,
                        entry.shortLabel != nullptr ? entry.shortLabel : "", buttonText(entry.label),
                        isRingEntry(entry) ? 0 : entry.keys[0], isRingEntry(entry)});
    }
    return keys;
}

}  // namespace

GameView gameView(const Session &session)
{
    const Game &game = session.game;
    const bool kept = gameKept(session);
    GameView view = {current(game),
                     game.record.goal,
                     game.arrows,
                     ringViews(game),
                     titleForms(game),
                     ruleForms(game),
                     countForms(game),
                     session.message,
                     movesMade(game.record),
                     toGo(game),
                     {shortestWay(game), wayCoordinate(game, current(game)), wayName(game)},
                     keyViews(game, session.front),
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
    if (session.front != KeyFront::lines) {
        view.helpKeys = helpKeyLines(game, session.front, kept);
    }
    return view;
}
