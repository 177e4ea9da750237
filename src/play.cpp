#include "play.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "game_screen.h"
#include "game_session.h"
#include "word_wrap.h"

namespace {

// The session, and what the full screen keeps beside it.
struct Screen {
    Session session;
    Message message;
    GameLook look;
    bool help;                     // the help screen is up
    bool shownFits;                // the screen last drawn showed the game, not "Too small"
    bool boxes;                    // box-drawing characters for the large rings
    std::vector<ClickSpot> spots;  // where a click on the screen last drawn acts as a key
    int lastKey;
};

// The line on leaving, within the terminal's width (80 columns at most): a
// line too long breaks between words, before the command, never inside it.
void leave(const Screen &screen)
{
    const Leaving leaving = leavingParts(screen.session, KeyFront::screen, screen.look.delay);
    const int width = leavingLineWidth(terminalSize().columns);
    for (const std::string &line : linesBeforeCommand(leaving.where, leaving.command, width)) {
        putLine(line.c_str());
    }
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

void drawScreen(Screen &screen)
{
    const Game &game = screen.session.game;
    const ScreenSize size = screenSize();
    const GameScreen shown = screen.help ? helpScreen(game, size, gameKept(screen.session))
                                         : gameScreen(game, screen.message, size, {screen.look.colour, screen.boxes});
    screen.shownFits = shown.fits;
    screen.spots = shown.spots;
    std::string text;
    for (const std::string &line : shown.lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    drawGameScreen(text.c_str());
}

// A step's words: the outcome's, or while the solve key plays its own;
// what the save says of the change (it cannot be saved, another game holds
// the save) takes their place.
void showStep(Screen &screen, const Step &step, bool solving)
{
    screen.message = outcomeWords(screen.session.game, step.outcome);
    if (solving && !solved(screen.session.game)) {
        screen.message = solvingWords();
    }
    if (!step.saveSaid.empty()) {
        screen.message = saveWords(screen.session.save, step.saveSaid);
    }
}

enum class Next { play, leave };

// The rest of the shortest way, one move per delay, until a key stops it.
Next solveRest(Screen &screen)
{
    screen.message = solvingWords();
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, screen.look.delay);
    while (!solved(screen.session.game)) {
        drawScreen(screen);
        const int key = readGameKey(nextMoveAt);
        switch (solveTurn(key)) {
        case SolveTurn::move:
            showStep(screen, solveStep(screen.session), true);
            nextMoveAt = consoleBeatAfter(nextMoveAt, screen.look.delay);
            break;
        case SolveTurn::leave:
            screen.lastKey = key;
            return Next::leave;
        case SolveTurn::stop:
            screen.message = stoppedWords();
            return Next::play;
        case SolveTurn::wait:
            break;
        }
    }
    return Next::play;
}

Next takeScreenKey(Screen &screen, int key)
{
    screen.lastKey = key;
    const KeyTurn turn = takeKey(screen.session, key, KeyFront::screen);
    switch (turn.ask) {
    case KeyAsk::leave:
        return Next::leave;
    case KeyAsk::unknown:
        screen.message = unknownKeyWords();
        break;
    case KeyAsk::help:
        screen.help = true;
        break;
    case KeyAsk::solve:
        return solveRest(screen);
    case KeyAsk::order:
        showStep(screen, turn.step, false);
        break;
    case KeyAsk::nothing:
    case KeyAsk::state:  // a key of the game in lines alone
        break;
    }
    return Next::play;
}

// The key a click acts as, or 0 where it falls on none; any click leaves
// the help screen.
int keyOfClick(const Screen &screen, int click)
{
    if (screen.help) {
        return click;
    }
    const auto spot = std::find_if(screen.spots.begin(), screen.spots.end(), [click](const ClickSpot &at) {
        return at.line == clickLine(click) && at.from <= clickColumn(click) && clickColumn(click) < at.to;
    });
    return spot != screen.spots.end() ? spot->key : 0;
}

}  // namespace

RunEnd playOnScreen(const GameStart &start, GameLook look)
{
    Screen screen = {start.session, start.said, look, false, true, utf8Locale(), {}, 0};
    openGameScreen(look.mouse);
    Next next = Next::play;
    while (next == Next::play) {
        drawScreen(screen);
        int key = readGameKey(noWait);
        if (key == keyTimeout) {
            key = readGameKey(noDeadline);
        }
        key = isClick(key) ? keyOfClick(screen, key) : key;
        if (key == 0) {
            continue;  // a click on nothing that acts
        }
        if (screen.help && !endingKey(key)) {
            screen.help = key == keyRedraw;  // any key goes back to the game
            continue;
        }
        if (!screen.shownFits && !endingKey(key) && !isQuitKey(key)) {
            continue;  // too small: only leaving, until the terminal is large enough
        }
        next = takeScreenKey(screen, key);
    }
    closeGameScreen();
    const RunEnd end = endGame(screen.lastKey);
    leave(screen);
    return end;
}
