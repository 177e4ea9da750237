#include "game_session.h"

#include <utility>

#include "key_codes.h"

GameStart startNewGame(int ringCount, Position from, Position to, Rule rule, SaveChoice choice)
{
    GameStart start = {false, RunEnd::refused, {}, {}, "", ""};
    if (ringCount > maxItems) {
        start.output = tooManyItemsText;
        return start;
    }
    if (from == to) {
        start.end = RunEnd::nothingToDo;
        start.output = alreadyThereText;
        return start;
    }
    SaveClaim claim = {SaveState::unsaved, "", "", false};
    if (choice != SaveChoice::none) {
        claim = claimSave();
    }
    if (!claim.refusal.empty()) {
        start.end = RunEnd::failed;
        start.error = claim.refusal;
        return start;
    }
    // An unfinished saved game in the way is kept where no one was told that this game replaces it.
    SaveState save = claim.state;
    if (choice == SaveChoice::none || (claim.inTheWay && choice == SaveChoice::spare)) {
        letGoOfSave();
        save = SaveState::unsaved;
        start.said = unsavedWords(choice);
    } else if (claim.inTheWay) {
        start.said = replacesWords(claim.message);
    } else if (!claim.message.empty()) {
        start.said = saveWords(save, claim.message);
    }
    start.begins = true;
    start.end = RunEnd::over;
    start.session = {gameOf(newRecord(from, to, rule)), save};
    return start;
}

GameStart startSavedGame()
{
    GameStart start = {false, RunEnd::failed, {}, {}, "", ""};
    GameRecord record = {};
    std::string notice;
    start.error = takeUpSave(record, notice);
    if (!start.error.empty()) {
        return start;
    }
    start.begins = true;
    start.end = RunEnd::over;
    start.session = {gameOf(record), SaveState::saved};
    start.said = takenUpWords(start.session.game);
    if (!notice.empty()) {
        start.said = {start.said[0] + ". " + notice, start.said.back()};
    }
    return start;
}

bool gameKept(const Session &session)
{
    return session.save == SaveState::notYet || session.save == SaveState::saved;
}

Step takeStep(Session &session, Order order)
{
    Turn turn = takeOrder(std::move(session.game), order);
    session.game = std::move(turn.game);
    Step step = {turn.outcome, ""};
    if (turn.outcome.change != 0) {
        session.save = keepChange(session.save, session.game.record, changeOf(order.command), step.saveSaid);
    }
    return step;
}

bool endingKey(int key)
{
    return key == keyEnd || key == keyEndRequest;
}

KeyTurn takeKey(Session &session, int key, KeyFront front)
{
    if (endingKey(key)) {
        return {KeyAsk::leave, {}};
    }
    if (key == keyRedraw || key == keyTimeout) {
        return {KeyAsk::nothing, {}};
    }
    const KeyEntry *entry = entryOfKey(session.game, key, front);
    if (entry == nullptr) {
        return {KeyAsk::unknown, {}};
    }
    switch (entry->action) {
    case KeyAction::leave:
        return {KeyAsk::leave, {}};
    case KeyAction::help:
        return {KeyAsk::help, {}};
    case KeyAction::state:
        return {KeyAsk::state, {}};
    case KeyAction::solve:
        return {KeyAsk::solve, {}};
    case KeyAction::order:
        break;
    }
    return {KeyAsk::order, takeStep(session, {entry->command, ringOfKey(key)})};
}

SolveTurn solveTurn(int key)
{
    if (key == keyTimeout) {
        return SolveTurn::move;
    }
    if (endingKey(key)) {
        return SolveTurn::leave;
    }
    return key == keyRedraw ? SolveTurn::wait : SolveTurn::stop;
}

Step solveStep(Session &session)
{
    return takeStep(session, {Command::solveStep, 0});
}

Leaving leavingParts(const Session &session, KeyFront front, int delay)
{
    if (solved(session.game)) {
        return {solvedText(session.game), ""};
    }
    return {front == KeyFront::lines ? leftWithText(session.game) : leftAtText(session.game),
            resumeCommand(session.game, session.save == SaveState::saved, delay)};
}

RunEnd endGame(int lastKey)
{
    letGoOfSave();
    return lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}
