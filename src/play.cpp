#include "play.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "game.h"
#include "game_keys.h"
#include "game_screen.h"
#include "position.h"
#include "save.h"
#include "saved_game.h"

namespace {

constexpr int leavingLineColumns = 80;

struct Session {
    Game game;
    Message message;
    GameLook look;
    SaveState save;                // what the saved game is to this one
    bool help;                     // the help screen is up
    bool shownFits;                // the screen last drawn showed the game, not "Too small"
    bool boxes;                    // box-drawing characters for the large rings
    std::vector<ClickSpot> spots;  // where a click on the screen last drawn acts as a key
};

// The change just made is saved before any screen shows it; what the save
// says of it (it cannot be saved, another game holds the save) takes the
// change's own message's place.
void saveChange(Session &session, Change change)
{
    std::string said;
    session.save = keepChange(session.save, session.game.record, change, said);
    if (!said.empty()) {
        session.message = saveWords(session.save, said);
    }
}

// The line on leaving, within 80 columns: a line too long breaks before
// the command, never inside it.
void leave(const Session &session)
{
    const Game &game = session.game;
    if (solved(game)) {
        std::vector<std::string> lines;
        wrapWords(solvedText(game), leavingLineColumns + 1, lines);
        for (const std::string &line : lines) {
            putLine(line.c_str());
        }
        return;
    }
    const std::string where = leftAtText(game);
    const std::string command = resumeCommand(game, session.save == SaveState::saved);
    const bool oneLine = where.size() + 1 + command.size() <= static_cast<size_t>(leavingLineColumns);
    putLine((where + (oneLine ? " " : "\n") + command).c_str());
}

// Whether the locale's characters are UTF-8, so that the large rings may be
// drawn with box-drawing characters.
bool utf8Locale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = getenv(name);
        if (value != nullptr && *value != '\0') {
            const std::string locale = value;
            return locale.find("UTF-8") != std::string::npos || locale.find("utf8") != std::string::npos ||
                   locale.find("utf-8") != std::string::npos || locale.find("UTF8") != std::string::npos;
        }
    }
    return false;
}

ScreenSize screenSize()
{
    const TerminalSize size = terminalSize();
    return {size.columns, size.lines};
}

void drawScreen(Session &session)
{
    const ScreenSize size = screenSize();
    const GameScreen screen =
        session.help ? helpScreen(session.game, size)
                     : gameScreen(session.game, session.message, size, {session.look.colour, session.boxes});
    session.shownFits = screen.fits;
    session.spots = screen.spots;
    std::string text;
    for (const std::string &line : screen.lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    drawGameScreen(text.c_str());
}

void takeOrderHere(Session &session, Order order)
{
    Turn turn = takeOrder(std::move(session.game), order);
    session.game = std::move(turn.game);
    session.message = outcomeWords(session.game, turn.outcome);
    if (order.command == Command::solveStep && !solved(session.game)) {
        session.message = solvingWords;
    }
    if (turn.outcome.change != 0) {
        saveChange(session, changeOf(order.command));
    }
}

enum class Next { play, leave };

bool endingKey(int key)
{
    return key == keyEnd || key == keyEndRequest;
}

// The rest of the shortest way, one move per delay, until a key stops it.
Next solveRest(Session &session, int &lastKey)
{
    session.message = solvingWords;
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, session.look.delay);
    while (!solved(session.game)) {
        drawScreen(session);
        const int key = readGameKey(nextMoveAt);
        if (key == keyTimeout) {
            takeOrderHere(session, {Command::solveStep, 0});
            nextMoveAt = consoleBeatAfter(nextMoveAt, session.look.delay);
        } else if (endingKey(key)) {
            lastKey = key;
            return Next::leave;
        } else if (key != keyRedraw) {
            session.message = stoppedWords;
            return Next::play;
        }
    }
    return Next::play;
}

// A key turned into what the key table says it does.
Next takeKey(Session &session, int key, int &lastKey)
{
    lastKey = key;
    if (endingKey(key)) {
        return Next::leave;
    }
    if (key == keyRedraw) {
        return Next::play;
    }
    const KeyEntry *entry = entryOfKey(session.game, key);
    if (entry == nullptr) {
        session.message = unknownKeyWords;
        return Next::play;
    }
    switch (entry->action) {
    case KeyAction::leave:
        return Next::leave;
    case KeyAction::help:
        session.help = true;
        return Next::play;
    case KeyAction::state:  // a key of the game in lines alone
        return Next::play;
    case KeyAction::solve:
        return solveRest(session, lastKey);
    case KeyAction::order:
        takeOrderHere(session, {entry->command, ringOfKey(key)});
        break;
    }
    return Next::play;
}

// The key a click acts as, or 0 where it falls on none; any click leaves
// the help screen.
int keyOfClick(const Session &session, int click)
{
    if (session.help) {
        return click;
    }
    const auto spot = std::find_if(session.spots.begin(), session.spots.end(), [click](const ClickSpot &at) {
        return at.line == clickLine(click) && at.from <= clickColumn(click) && clickColumn(click) < at.to;
    });
    return spot != session.spots.end() ? spot->key : 0;
}

RunEnd runGame(Session &session)
{
    openGameScreen(session.look.mouse);
    int lastKey = 0;
    Next next = Next::play;
    while (next == Next::play) {
        drawScreen(session);
        int key = readGameKey(noWait);
        if (key == keyTimeout) {
            key = readGameKey(noDeadline);
        }
        key = isClick(key) ? keyOfClick(session, key) : key;
        if (key == 0) {
            continue;  // a click on nothing that acts
        }
        if (session.help && !endingKey(key)) {
            session.help = key == keyRedraw;  // any key goes back to the game
            continue;
        }
        if (!session.shownFits && !endingKey(key) && !isQuitKey(key)) {
            continue;  // too small: only leaving, until the terminal is large enough
        }
        next = takeKey(session, key, lastKey);
    }
    closeGameScreen();
    letGoOfSave();
    leave(session);
    return lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}

Session sessionOf(const GameRecord &record, GameLook look)
{
    return {gameOf(record), {}, look, SaveState::notYet, false, true, utf8Locale(), {}};
}

}  // namespace

GameStart startNewGame(int ringCount, Position from, Position to, Rule rule)
{
    if (refuseTooManyItems(ringCount)) {
        return {false, RunEnd::refused, {}, SaveState::notYet, {}};
    }
    if (from == to) {
        putLine(alreadyThereText);
        return {false, RunEnd::nothingToDo, {}, SaveState::notYet, {}};
    }
    GameStart start = {true, RunEnd::over, newRecord(from, to, rule), SaveState::notYet, {}};
    std::string refusal;
    start.save = lookAtSave(start.said, refusal);
    if (!refusal.empty()) {
        putMessage((refusal + "\n").c_str());
        return {false, RunEnd::failed, {}, SaveState::notYet, {}};
    }
    return start;
}

GameStart startSavedGame()
{
    GameStart start = {true, RunEnd::over, {}, SaveState::saved, {}};
    const std::string refusal = takeUpSave(start.record);
    if (!refusal.empty()) {
        putMessage((refusal + "\n").c_str());
        return {false, RunEnd::failed, {}, SaveState::notYet, {}};
    }
    return start;
}

RunEnd playGame(int ringCount, Position from, Position to, GameLook look, Rule rule)
{
    const GameStart start = startNewGame(ringCount, from, to, rule);
    if (!start.begins) {
        return start.end;
    }
    Session session = sessionOf(start.record, look);
    session.save = start.save;
    if (!start.said.empty()) {
        session.message = saveWords(session.save, start.said);
    }
    return runGame(session);
}

RunEnd continueGame(GameLook look)
{
    const GameStart start = startSavedGame();
    if (!start.begins) {
        return start.end;
    }
    Session session = sessionOf(start.record, look);
    session.save = start.save;
    session.message = takenUpWords(session.game);
    return runGame(session);
}
