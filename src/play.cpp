#include "play.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "game.h"
#include "game_keys.h"
#include "game_screen.h"
#include "position.h"
#include "save.h"
#include "save_file.h"

namespace {

constexpr int leavingLineColumns = 80;

// Where the game stands with its save.
enum class SaveState {
    none,           // nothing of this game is saved yet
    changed,        // changed since it was last saved
    saved,          // the save is this game as it is now
    failed,         // the last save failed, and that was said
    changedFailed,  // changed since a save failed
    blocked,        // another game's damaged save is in the way: this one is not saved
};

struct Session {
    Game game;
    Message message;
    GameLook look;
    SaveState save;
    bool help;                     // the help screen is up
    bool shownFits;                // the screen last drawn showed the game, not "Too small"
    bool boxes;                    // box-drawing characters for the large rings
    std::vector<ClickSpot> spots;  // where a click on the screen last drawn acts as a key
};

// The saved game's part of the loop: what the start finds, a change kept,
// and what the leaving line may promise.

// A new game: another game's save is said, and replaced only at this
// game's first change; one that cannot be read is kept and this game is
// not saved.
void loadAtStart(Session &session)
{
    std::string text;
    std::string problem;
    const SaveFound found = loadSavedGame(text, problem);
    GameRecord saved = {};
    if (found == SaveFound::read && problem.empty()) {
        problem = readSavedText(text, saved);
    }
    if (found != SaveFound::none && !problem.empty()) {
        session.message = {"The saved game in " + savedGamePath() + " cannot be read (" + problem +
                               "), so it is kept and this game is not saved.",
                           "The saved game cannot be read: it is kept, and this game is not saved.",
                           "Not saved: see -c"};
        session.save = SaveState::blocked;
    } else if (found == SaveFound::read) {
        session.message = {
            "A game left unfinished is saved: " CHINESE_RINGS_NAME " -c takes it up. Your first move here replaces it.",
            "A game is saved: -c takes it up; a move here replaces it.", "A game is saved: see -c", "Saved game: -c"};
    }
}

// The saved game for --continue, or false with what is wrong said on
// standard error (a save that cannot be read is left as it is).
bool loadToContinue(GameRecord &record)
{
    std::string text;
    std::string problem;
    const SaveFound found = loadSavedGame(text, problem);
    if (found == SaveFound::none) {
        fputs(CHINESE_RINGS_NAME ": no game to continue\n", stderr);
        return false;
    }
    if (found == SaveFound::read) {
        problem = readSavedText(text, record);
    }
    if (!problem.empty()) {
        fprintf(stderr, CHINESE_RINGS_NAME ": cannot continue the game saved in %s: %s\n", savedGamePath().c_str(),
                problem.c_str());
        return false;
    }
    return true;
}

void changeToSave(Session &session)
{
    if (session.save == SaveState::failed) {
        session.save = SaveState::changedFailed;
    } else if (session.save != SaveState::blocked && session.save != SaveState::changedFailed) {
        session.save = SaveState::changed;
    }
}

// Saves the game if it has changed since it was last saved, or removes the
// save once it is solved: before the game waits for a key, so that keys
// typed ahead in a burst are saved once. A save that fails is said once.
// Whether the message changed.
bool saveChange(Session &session)
{
    if (session.save != SaveState::changed && session.save != SaveState::changedFailed) {
        return false;
    }
    if (solved(session.game)) {
        removeSavedGame();
        session.save = SaveState::none;
        return false;
    }
    const bool saidBefore = session.save == SaveState::changedFailed;
    const std::string problem = storeSavedGame(savedText(session.game.record));
    session.save = problem.empty() ? SaveState::saved : SaveState::failed;
    if (problem.empty() || saidBefore) {
        return false;
    }
    session.message = {"Cannot save the game: " + problem, "Cannot save the game"};
    return true;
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
            printf("%s\n", line.c_str());
        }
        return;
    }
    const std::string where = leftAtText(game);
    const std::string command = resumeCommand(game, session.save == SaveState::saved);
    const bool oneLine = where.size() + 1 + command.size() <= static_cast<size_t>(leavingLineColumns);
    printf("%s%s%s\n", where.c_str(), oneLine ? " " : "\n", command.c_str());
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
    const Turn turn = takeOrder(session.game, order);
    session.game = turn.game;
    session.message = outcomeWords(turn.game, turn.outcome);
    if (turn.outcome.change != 0) {
        changeToSave(session);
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
        saveChange(session);
        drawScreen(session);
        const int key = readGameKey(nextMoveAt);
        if (key == keyTimeout) {
            takeOrderHere(session, {Command::solveStep, 0});
            if (!solved(session.game)) {
                session.message = solvingWords;
            }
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
            if (saveChange(session)) {
                continue;  // the save's trouble is shown before the wait
            }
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
    saveChange(session);
    closeGameScreen();
    leave(session);
    return lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}

Session sessionOf(const GameRecord &record, GameLook look)
{
    return {gameOf(record), {}, look, SaveState::none, false, true, utf8Locale(), {}};
}

}  // namespace

RunEnd playGame(int ringCount, Position from, Position to, GameLook look, Rule rule)
{
    if (refuseTooManyItems(ringCount)) {
        return RunEnd::refused;
    }
    if (from == to) {
        puts(alreadyThereText);
        return RunEnd::nothingToDo;
    }
    Session session = sessionOf(newRecord(from, to, rule), look);
    loadAtStart(session);
    return runGame(session);
}

RunEnd continueGame(GameLook look)
{
    GameRecord record = {};
    if (!loadToContinue(record)) {
        return RunEnd::failed;
    }
    Session session = sessionOf(record, look);
    session.save = SaveState::saved;
    session.message = takenUpWords(session.game);
    return runGame(session);
}
