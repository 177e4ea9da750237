#include "game.h"

namespace {

// The lowest ring of a set of rings (bit k - 1 for ring k), or 0.
int firstRingOf(uint32_t rings)
{
    int ring = 1;
    while (rings != 0 && (rings & 1) == 0) {
        rings >>= 1;
        ++ring;
    }
    return rings == 0 ? 0 : ring;
}

Turn said(const Game &game, Event event, int ring = 0)
{
    return {game, {event, ring, 0, {}, ""}};
}

// The game after its record changed: the arrows mark what moved, and the
// chosen ring follows it.
Turn changed(Game game, Position before, Event event)
{
    const uint32_t change = before.on ^ current(game).on;
    game.arrows = change;
    game.chosen = change != 0 ? firstRingOf(change) : game.chosen;
    if (event != Event::moved) {
        game.goingAway = false;
    }
    return {game, {event, firstRingOf(change), change, {}, ""}};
}

// A move by the player: said when it starts a stretch of moves away from
// the goal.
Turn moveMade(Game game, RingMove move, StepKind kind)
{
    const Position before = current(game);
    const long farBefore = toGo(game);
    takeGameStep(game.record, moved(before, move), kind);
    const bool away = toGo(game) > farBefore;
    const bool startsStretch = away && !game.goingAway;
    game.goingAway = away;
    Turn turn = changed(game, before, kind == StepKind::solveKey ? Event::solveStep : Event::moved);
    turn.outcome.event = startsStretch ? Event::movedAway : turn.outcome.event;
    return turn;
}

Turn moveRing(const Game &game, int ring)
{
    Game named = game;
    if (ring < 1 || ring > ringCount(game)) {
        return said(named, Event::noSuchRing, ring);
    }
    named.chosen = ring;
    const Position position = current(game);
    const std::string refusal = moveRefusal(position, ring);
    if (!refusal.empty()) {
        return {named, {Event::ringRefused, ring, 0, {}, refusal}};
    }
    return moveMade(named, {ring, ringIsOn(position, ring) ? 0 : 1}, StepKind::move);
}

Turn moveBoth(const Game &game)
{
    const Position position = current(game);
    if (!withDouble(game)) {
        return said(game, Event::doubleNeeded);
    }
    if (position.rings < 2) {
        return said(game, Event::noRingTwo, 2);
    }
    if (!mayMoveBoth(position)) {
        return said(game, Event::doubleRefused);
    }
    return moveMade(game, {1, ringIsOn(position, 1) ? 0 : 1, true}, StepKind::move);
}

Turn choose(Game game, int by)
{
    const int ring = game.chosen + by;
    game.chosen = ring < 1 ? 1 : ring > ringCount(game) ? ringCount(game) : ring;
    return said(game, Event::chosen, game.chosen);
}

Turn hint(Game game)
{
    const RingMove move = nextMove(current(game), game.record.goal, game.record.rule);
    game.chosen = move.ring;
    return {game, {Event::hint, move.ring, 0, move, ""}};
}

Turn undo(Game game)
{
    GameRecord &record = game.record;
    if (record.at == 0) {
        return said(game, Event::nothingToUndo);
    }
    const Position before = current(game);
    const bool wasRestart = record.steps[record.at].kind == StepKind::restart;
    --record.at;
    return changed(game, before, wasRestart ? Event::undoneRestart : Event::undone);
}

Turn redo(Game game)
{
    GameRecord &record = game.record;
    if (record.at + 1 >= record.steps.size()) {
        return said(game, Event::nothingToRedo);
    }
    const Position before = current(game);
    ++record.at;
    return changed(game, before,
                   record.steps[record.at].kind == StepKind::restart ? Event::redoneRestart : Event::redone);
}

Turn restart(Game game)
{
    const Position before = current(game);
    if (before == game.record.start) {
        return said(game, Event::alreadyAtStart);
    }
    takeGameStep(game.record, game.record.start, StepKind::restart);
    return changed(game, before, Event::restarted);
}

}  // namespace

Game gameOf(const GameRecord &record)
{
    Game game = {record, 1, lastChange(record), false};
    game.chosen = game.arrows != 0 ? firstRingOf(game.arrows) : 1;
    return game;
}

Position current(const Game &game)
{
    return currentPosition(game.record);
}

bool solved(const Game &game)
{
    return current(game) == game.record.goal;
}

int ringCount(const Game &game)
{
    return game.record.start.rings;
}

bool withDouble(const Game &game)
{
    return game.record.rule == Rule::withDouble;
}

long toGo(const Game &game)
{
    return movesBetween(current(game), game.record.goal, game.record.rule);
}

long shortestWay(const Game &game)
{
    return movesBetween(game.record.start, game.record.goal, game.record.rule);
}

uint32_t movableRings(const Game &game)
{
    uint32_t rings = 0;
    for (int ring = 1; ring <= ringCount(game) && !solved(game); ++ring) {
        rings |= mayMove(current(game), ring) ? uint32_t{1} << (ring - 1) : 0;
    }
    return rings;
}

uint32_t movableOnlyTogether(const Game &game)
{
    const bool onlyTogether =
        withDouble(game) && !solved(game) && mayMoveBoth(current(game)) && !mayMove(current(game), 2);
    return onlyTogether ? 2 : 0;
}

Turn takeOrder(const Game &game, Order order)
{
    if (solved(game) && order.command != Command::undo && order.command != Command::restart) {
        return said(game, Event::nothing);
    }
    switch (order.command) {
    case Command::moveRing:
        return moveRing(game, order.ring);
    case Command::moveChosen:
        return moveRing(game, game.chosen);
    case Command::moveBoth:
        return moveBoth(game);
    case Command::chooseLeft:
        return choose(game, -1);
    case Command::chooseRight:
        return choose(game, 1);
    case Command::hint:
        return hint(game);
    case Command::undo:
        return undo(game);
    case Command::redo:
        return redo(game);
    case Command::restart:
        return restart(game);
    case Command::solveStep:
        return moveMade(game, nextMove(current(game), game.record.goal, game.record.rule), StepKind::solveKey);
    }
    return said(game, Event::nothing);
}
