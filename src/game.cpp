/*
 * Turns one order into a new game and an account of what happened, with the game passed by value
 * and moved through each step. takeOrder picks a helper; those that change the position work on
 * the record and end in changed, which derives arrows, chosen ring and outcome from the positions
 * before and after, while the rest answer through said or fill in the outcome themselves. The
 * current position is not stored in Game but read from the record, so a step must save it before
 * touching the record.
 */
#include "game.h"

#include <utility>

namespace {

// The lowest ring of a set of rings (bit k - 1 for ring k), or 0.
int firstRingOf(uint32_t rings)
{
    // Zero has no lowest bit, so it is caught first; rings 2 and 3 are 0b110, whose lowest bit 1
    // gives ring 2.
    return rings == 0 ? 0 : lowestBit(rings) + 1;
}

// For outcomes that leave the record alone: change is 0, and the arrows of the last change stay.
Turn said(Game game, Event event, int ring = 0)
{
    return {std::move(game), {event, ring, 0, {}, ""}};
}

// The game after its record changed: the arrows mark what moved, and the
// chosen ring follows it.
Turn changed(Game game, Position before, Event event)
{
    // XOR keeps just the rings that differ: from 0b0100 to 0b0111 it gives 0b0011, so ring 1
    // becomes the chosen one.
    const uint32_t change = before.on ^ current(game).on;
    game.arrows = change;
    game.chosen = change != 0 ? firstRingOf(change) : game.chosen;
    // Undo, redo, restart and the solve key all end a stretch, so the next move away is announced
    // again.
    if (event != Event::moved) {
        game.goingAway = false;
    }
    return {std::move(game), {event, firstRingOf(change), change, {}, ""}};
}

// A move by the player: said when it starts a stretch of moves away from
// the goal.
Turn moveMade(Game game, RingMove move, StepKind kind)
{
    const Position before = current(game);
    // Measured before the step is recorded, since toGo reads the record. If the distance goes 5,
    // 6, 7, the first move gives movedAway and the second plain moved.
    const long farBefore = toGo(game);
    takeGameStep(game.record, moved(before, move), kind);
    const bool away = toGo(game) > farBefore;
    const bool startsStretch = away && !game.goingAway;
    game.goingAway = away;
    Turn turn = changed(std::move(game), before, kind == StepKind::solveKey ? Event::solveStep : Event::moved);
    turn.outcome.event = startsStretch ? Event::movedAway : turn.outcome.event;
    return turn;
}

Turn moveRing(Game game, int ring)
{
    if (ring < 1 || ring > ringCount(game)) {
        return said(std::move(game), Event::noSuchRing, ring);
    }
    // Set before the rule is asked, so a refused ring still becomes the chosen one.
    game.chosen = ring;
    const Position position = current(game);
    std::string refusal = moveRefusal(position, ring);
    if (!refusal.empty()) {
        return {std::move(game), {Event::ringRefused, ring, 0, {}, std::move(refusal)}};
    }
    return moveMade(std::move(game), {ring, ringIsOn(position, ring) ? 0 : 1}, StepKind::move);
}

Turn moveBoth(Game game)
{
    const Position position = current(game);
    if (!withDouble(game)) {
        return said(std::move(game), Event::doubleNeeded);
    }
    if (position.rings < 2) {
        return said(std::move(game), Event::noRingTwo, 2);
    }
    if (!mayMoveBoth(position)) {
        return said(std::move(game), Event::doubleRefused);
    }
    return moveMade(std::move(game), {1, ringIsOn(position, 1) ? 0 : 1, true}, StepKind::move);
}

Turn choose(Game game, int by)
{
    const int ring = game.chosen + by;
    // Stops at the ends without wrapping: with 5 rings, right from 5 stays at 5, and is still
    // reported as chosen.
    const int chosen = ring < 1 ? 1 : ring > ringCount(game) ? ringCount(game) : ring;
    game.chosen = chosen;
    return said(std::move(game), Event::chosen, chosen);
}

Turn hint(Game game)
{
    // takeOrder stops a solved game earlier, so there is a next move to ask for.
    const RingMove move = nextMove(current(game), game.record.goal, game.record.rule);
    game.chosen = move.ring;
    return {std::move(game), {Event::hint, move.ring, 0, move, ""}};
}

Turn undo(Game game)
{
    GameRecord &record = game.record;
    if (record.at == 0) {
        return said(std::move(game), Event::nothingToUndo);
    }
    const Position before = current(game);
    // A step's kind tells how its position was reached, so undo reads it before stepping back, and
    // redo after stepping forward. The undone step stays in the record for redo.
    const bool wasRestart = record.steps[record.at].kind == StepKind::restart;
    --record.at;
    return changed(std::move(game), before, wasRestart ? Event::undoneRestart : Event::undone);
}

Turn redo(Game game)
{
    GameRecord &record = game.record;
    // Written as an addition because the size is unsigned and subtracting 1 from an empty one
    // would wrap.
    if (record.at + 1 >= record.steps.size()) {
        return said(std::move(game), Event::nothingToRedo);
    }
    const Position before = current(game);
    ++record.at;
    const Event event = record.steps[record.at].kind == StepKind::restart ? Event::redoneRestart : Event::redone;
    return changed(std::move(game), before, event);
}

Turn restart(Game game)
{
    const Position before = current(game);
    if (before == game.record.start) {
        return said(std::move(game), Event::alreadyAtStart);
    }
    // Restarting is recorded as a further step, which lets undo take it back.
    takeGameStep(game.record, game.record.start, StepKind::restart);
    return changed(std::move(game), before, Event::restarted);
}

}  // namespace

Game gameOf(const GameRecord &record)
{
    // goingAway starts false, so the first move away in a resumed game is announced.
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
    // The value is a mask, not a count: 2 is the bit of ring 2.
    return onlyTogether ? 2 : 0;
}

// The game is taken by value and moved along, so that a change costs the
// same however long its record has grown.
Turn takeOrder(Game game, Order order)
{
    // Redo is stopped at the goal too, even if later steps remain in the record.
    if (solved(game) && order.command != Command::undo && order.command != Command::restart) {
        return said(std::move(game), Event::nothing);
    }
    const int chosen = game.chosen;
    switch (order.command) {
    case Command::moveRing:
        return moveRing(std::move(game), order.ring);
    case Command::moveChosen:
        return moveRing(std::move(game), chosen);
    case Command::moveBoth:
        return moveBoth(std::move(game));
    case Command::chooseLeft:
        return choose(std::move(game), -1);
    case Command::chooseRight:
        return choose(std::move(game), 1);
    case Command::hint:
        return hint(std::move(game));
    case Command::undo:
        return undo(std::move(game));
    case Command::redo:
        return redo(std::move(game));
    case Command::restart:
        return restart(std::move(game));
    case Command::solveStep: {
        const RingMove next = nextMove(current(game), game.record.goal, game.record.rule);
        return moveMade(std::move(game), next, StepKind::solveKey);
    }
    }
    return said(std::move(game), Event::nothing);
}

Change changeOf(Command command)
{
    // A restart counts as a step, as it adds one to the record like a move.
    return command == Command::undo ? Change::undo : command == Command::redo ? Change::redo : Change::step;
}
