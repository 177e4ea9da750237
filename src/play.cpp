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
    GameLook look;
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
    const Session &session = screen.session;
    const ScreenSize size = screenSize();
    const GameScreen shown = session.help ? helpScreen(session.game, size, gameKept(session))
                                          : gameScreen(session.game, session.message, size,
                                                       {screen.look.colour, screen.boxes});
    screen.shownFits = shown.fits;
    screen.spots = shown.spots;
    std::string text;
    for (const std::string &line : shown.lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    drawGameScreen(text.c_str());
}

// The key a click acts as, or 0 where it falls on none; any click leaves
// the help screen.
int keyOfClick(const Screen &screen, int click)
{
    if (screen.session.help || screen.session.solving) {
        return click;  // the key that takes the help away, or stops the solve
    }
    const auto spot = std::find_if(screen.spots.begin(), screen.spots.end(), [click](const ClickSpot &at) {
        return at.line == clickLine(click) && at.from <= clickColumn(click) && clickColumn(click) < at.to;
    });
    return spot != screen.spots.end() ? spot->key : 0;
}

}  // namespace

RunEnd playOnScreen(const GameStart &start, GameLook look)
{
    Screen screen = {beginShowing(start, KeyFront::screen), look, true, utf8Locale(), {}, 0};
    openGameScreen(look.mouse);
    ConsoleDeadline nextMoveAt = noDeadline;  // while the solve key plays, its next beat
    for (;;) {
        drawScreen(screen);
        const Session &session = screen.session;
        int key = readGameKey(session.solving ? nextMoveAt : noWait);
        if (key == keyTimeout && !session.solving) {
            key = readGameKey(noDeadline);
        }
        key = isClick(key) ? keyOfClick(screen, key) : key;
        if (key == 0) {
            continue;  // a click on nothing that acts
        }
        if (!screen.shownFits && !session.help && !session.solving && !endingKey(key) && !isQuitKey(key)) {
            continue;  // too small: only leaving, until the terminal is large enough
        }
        const KeyAsk ask = answerKey(screen.session, key);
        screen.lastKey = key;
        if (ask == KeyAsk::leave) {
            break;
        }
        if (ask == KeyAsk::solve || ask == KeyAsk::move) {
            nextMoveAt = consoleBeatAfter(ask == KeyAsk::solve ? noDeadline : nextMoveAt, look.delay);
        }
    }
    closeGameScreen();
    const RunEnd end = endGame(screen.lastKey);
    leave(screen);
    return end;
}

RunEnd sayRefusal(const GameStart &start)
{
    if (!start.output.empty()) {
        putLine(start.output.c_str());
    }
    if (!start.error.empty()) {
        putMessage((start.error + "\n").c_str());
    }
    return start.end;
}
