/*
 * Starts, takes up, plays and ends a game as one Session, without reading keys or drawing. A start
 * function returns a GameStart, and beginShowing turns one that begins into the Session of one
 * front end, with its first words. From then on answerKey changes that Session for a key and
 * returns what the loop is asked to do. Orders, typed or from the solve key, go through
 * takeAndSave before show picks their words, since the words depend on the save state it leaves.
 * endGame lets go of the save at the end.
 */
#include "game_session.h"

#include <utility>

#include "catalogue.h"
#include "key_codes.h"
#include "saved_game.h"

GameStart startNewGame(int ringCount, Position from, Position to, Rule rule, SaveChoice choice)
{
    // The end is refused from the outset, so the ring check only adds its text; the other ways out
    // of this function overwrite it.
    GameStart start = {false, RunEnd::refused, {}, {}, "", ""};
    if (ringCount > maxItems) {
        start.output = tooManyItemsText;
        return start;
    }
    if (from == to) {
        start.end = RunEnd::nothingToDo;
        start.output = tr(alreadyThereText);
        return start;
    }
    // Reached only after the two checks above, so a game with nothing to play does not claim the
    // save. With choice none this value stays as it is, and its empty refusal carries it past the
    // next test.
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
    // spare gives up here the claim made just above, and unsaved replaces the state that came with
    // it. This test has to come before the next branch, or spare would announce that the saved
    // game is replaced.
    if (choice == SaveChoice::none || (claim.inTheWay && choice == SaveChoice::spare)) {
        letGoOfSave();
        save = SaveState::unsaved;
        start.said = unsavedWords(choice);
    } else if (claim.inTheWay) {
        start.said = replacesWords(claim.message);
        start.replaces = true;
    } else if (!claim.message.empty()) {
        start.said = saveWords(save, claim.message);
    }
    start.begins = true;
    start.end = RunEnd::over;
    // Only the game and the save state are given; the other members keep Session's defaults until
    // beginShowing sets them for its front end.
    start.session = {gameOf(newRecord(from, to, rule)), save};
    return start;
}

GameStart startSavedGame()
{
    GameStart start = {false, RunEnd::failed, {}, {}, "", ""};
    GameRecord record = {};
    std::string notice;
    // An empty text means that record can be used; any other is the refusal, returned with begins
    // still false and end still failed.
    start.error = takeUpSave(record, notice);
    if (!start.error.empty()) {
        return start;
    }
    start.begins = true;
    start.end = RunEnd::over;
    start.session = {gameOf(record), SaveState::saved};
    start.said = takenUpWords(start.session.game);
    if (!notice.empty()) {
        // The notice joins the first wording only, and the last is kept without it. A single
        // wording thus becomes two, one with the notice and one without.
        start.said = {start.said[0] + ". " + notice, start.said.back()};
    }
    return start;
}

namespace {

void say(Session &session, std::vector<std::string> lines)
{
    session.said = std::move(lines);
    ++session.saidCount;
}

}  // namespace

Session beginShowing(const GameStart &start, KeyFront front, LineInput input)
{
    Session session = start.session;
    session.front = front;
    session.input = input;
    session.message = start.said;
    const Game &game = session.game;
    // In lines the save's news follows the opening within one call of say. The full screen passes
    // both this block and the page's, so it begins with nothing said and saidCount at 0.
    if (front == KeyFront::lines) {
        std::vector<std::string> lines = openingLines(game, input);
        if (!start.said.empty()) {
            lines.push_back(sentence(start.said[0]));
        }
        say(session, lines);
        return session;
    }
    if (front == KeyFront::page) {
        if (start.replaces) {
            session.message = pageReplacesWords();  // there a reload, not --continue, takes the game up
        }
        // The reason is kept apart from the message because the next order overwrites the message;
        // show sets the same field when a change brings news of the save.
        if (session.save == SaveState::heldElsewhere || session.save == SaveState::keptDamaged) {
            session.saveNote = start.said[0];
        }
        std::vector<std::string> lines = {puzzleLine(game)};
        if (!session.message.empty()) {
            lines.push_back(sentence(session.message[0]));
        }
        say(session, lines);
    }
    return session;
}

bool gameToTakeUp()
{
    std::string said;
    std::string refusal;
    // notYet alone is not enough: without words from lookAtSave the answer is no.
    return lookAtSave(said, refusal) == SaveState::notYet && !said.empty();
}

GameStart startLoadedGame(const GameRecord &record, SaveState save)
{
    GameStart start = {true, RunEnd::over, {gameOf(record), save}, {}, "", ""};
    std::string said;
    // The state that keepWhole returns replaces the one passed in, and saveWords below needs the
    // new one, so this call comes first.
    start.session.save = keepWhole(save, record, said);
    start.said = said.empty() ? takenUpWords(start.session.game) : saveWords(start.session.save, said);
    return start;
}

std::string storedText(const Session &session)
{
    // A game in notYet takes the second branch although gameKept answers true for it: before its
    // first change the save does not hold this session's game.
    return session.save == SaveState::saved ? savedText(session.game.record) : keptText();
}

void dropDamagedSave()
{
    dropSave();
}

bool gameKept(const Session &session)
{
    return session.save == SaveState::notYet || session.save == SaveState::saved;
}

Taken takeAndSave(Session &session, Order order)
{
    // The game is moved into takeOrder, so session.game must not be read until the next line puts
    // the new value back.
    Turn turn = takeOrder(std::move(session.game), order);
    session.game = std::move(turn.game);
    Taken taken = {turn.outcome, ""};
    // An order that changed nothing writes nothing and leaves saveSaid empty. Otherwise keepChange
    // gets the record with the change already in it, and the state it returns is where the next
    // change starts from.
    if (turn.outcome.change != 0) {
        session.save = keepChange(session.save, session.game.record, changeOf(order.command), taken.saveSaid);
    }
    return taken;
}

namespace {

// An order's words: the outcome's, or while the solve key plays its own;
// what the save says of the change (it cannot be saved, another game holds
// the save) takes their place. In lines each change is said; the page's
// live region leaves the solve's moves unsaid but the last, so that a
// screen reader is not flooded.
void show(Session &session, const Taken &taken)
{
    const Game &game = session.game;
    session.message = outcomeWords(game, taken.outcome);
    // solving is still true on the solve's last move, as answerWhileSolving clears it after this
    // call; the test of solved lets the outcome's own words stand at the goal.
    if (session.solving && !solved(game)) {
        session.message = solvingWords();
    }
    if (!taken.saveSaid.empty()) {
        session.message = saveWords(session.save, taken.saveSaid);
        session.saveNote = taken.saveSaid;
    }
    std::vector<std::string> lines;
    // With three moves to go, the page gets no outcome line for the first two beats and one for
    // the third, while lines get all three.
    if (session.front == KeyFront::lines) {
        lines.push_back(outcomeLine(game, taken.outcome, true, session.input));
    } else if (!session.solving || solved(game)) {
        lines.push_back(outcomeLine(game, taken.outcome, false));  // a page is not left by a key
    }
    if (!taken.saveSaid.empty()) {
        lines.push_back(sentence(taken.saveSaid));
    }
    // With no lines, say is not called: the earlier lines and saidCount stay as they are, so old
    // lines do not pass for news.
    if (session.front != KeyFront::screen && !lines.empty()) {
        say(session, lines);
    }
}

// A key while the solve key plays: a beat's move, leaving, or a stop.
KeyAsk answerWhileSolving(Session &session, int key)
{
    switch (solveTurn(key)) {
    case SolveTurn::move:
        show(session, takeAndSave(session, {Command::solveStep, 0}));
        // Set only after show has run, which reads it to choose the words. At the goal the solve
        // ends by itself.
        session.solving = !solved(session.game);
        return KeyAsk::move;
    case SolveTurn::leave:
        return KeyAsk::leave;
    case SolveTurn::stop:
        // The key that stops the solve is used up by doing so: its own command is not carried out.
        session.solving = false;
        session.message = stoppedWords();
        if (session.front != KeyFront::screen) {
            say(session, {sentence(stoppedWords()[0])});
        }
        return KeyAsk::nothing;
    case SolveTurn::wait:
        break;
    }
    return KeyAsk::nothing;
}

}  // namespace

bool endingKey(int key)
{
    return key == keyEnd || key == keyEndRequest;
}

KeyAsk answerKey(Session &session, int key, const std::string &command)
{
    // An ending key is let through with the help still up, and reaches KeyAsk::leave further down.
    if (session.help && !endingKey(key)) {
        session.help = key == keyRedraw;  // any key goes back to the game
        return KeyAsk::nothing;
    }
    // Tested before the timeout check below, because during a solve keyTimeout is the beat that
    // makes the next move; placed after it, the solve would not advance.
    if (session.solving) {
        return answerWhileSolving(session, key);
    }
    if (endingKey(key)) {
        return KeyAsk::leave;
    }
    if (key == keyRedraw || key == keyTimeout) {
        return KeyAsk::nothing;
    }
    const bool lines = session.front == KeyFront::lines;
    const KeyEntry *entry = entryOfKey(session.game, key, session.front);
    if (entry == nullptr) {
        session.message = unknownKeyWords();
        if (session.front != KeyFront::screen) {
            say(session, {refusalLine(lines ? session.input : LineInput::keys, command)});
        }
        return KeyAsk::unknown;
    }
    switch (entry->action) {
    case KeyAction::leave:
        return KeyAsk::leave;
    case KeyAction::help:
        if (lines) {
            say(session, helpLines(session.game, session.input, gameKept(session)));
        } else {
            session.help = true;
        }
        return KeyAsk::help;
    case KeyAction::state:
        say(session, {stateLine(session.game)});
        return KeyAsk::state;
    case KeyAction::solve:
        // No move is made here: the loop has to send keyTimeout at each beat, and the first one
        // brings the first move.
        session.solving = true;
        session.message = solvingWords();
        if (session.front != KeyFront::screen) {
            say(session, {sentence(solvingWords()[lines && session.input == LineInput::commands ? 1 : 0])});
        }
        return KeyAsk::solve;
    case KeyAction::order:
        break;
    }
    const Taken taken = takeAndSave(session, {entry->command, ringOfKey(key)});
    show(session, taken);
    // show has already said a line for this outcome; the call below replaces it, so saidCount goes
    // up twice for this one command.
    if (taken.outcome.event == Event::noSuchRing && lines && session.input == LineInput::commands &&
        commandIsNumber(command)) {
        say(session, {sentence(noSuchRingWords(session.game, taken.outcome.ring, false)[0])});  // "10" typed, not 0
    }
    return KeyAsk::order;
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

Leaving leavingParts(const Session &session, KeyFront front, int delay)
{
    if (solved(session.game)) {
        // The lines said the solved line as the game was solved: it is not said again.
        return {front == KeyFront::lines ? "" : solvedText(session.game), ""};
    }
    // A game still in notYet passes false here, whereas gameKept counts it as kept.
    return {front == KeyFront::lines ? leftWithText(session.game) : leftAtText(session.game),
            resumeCommand(session.game, session.save == SaveState::saved, delay)};
}

RunEnd endGame(int lastKey)
{
    // Done whatever the last key was. Only keyEndRequest counts as signalled; keyEnd and a typed
    // leaving key both give over.
    letGoOfSave();
    return lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}
