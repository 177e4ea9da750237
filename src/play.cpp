#include "play.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "game_screen.h"
#include "game_session.h"
#include "text_width.h"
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

constexpr int askingTime = 300;  // milliseconds a terminal is given to say where its cursor is

// The locale's name, as LC_ALL, LC_CTYPE or LANG gives it (the first set).
std::string localeName()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

bool startsWith(const std::string &text, const char *start)
{
    return text.rfind(start, 0) == 0;
}

// Whether the large rings are drawn in box-drawing characters; where the
// terminal was asked and draws an ambiguous character two columns wide,
// every such character in the texts is counted so too.
bool boxesShown()
{
    switch (boxChoiceOf(getenv("CHINESE_RINGS_BOXES"), localeName())) {
    case BoxChoice::boxes:
        return true;
    case BoxChoice::ascii:
        return false;
    case BoxChoice::ask:
        break;
    }
    const int columns = terminalColumnsOf("\u2500", askingTime);
    setAmbiguousColumns(columns == 2 ? 2 : 1);
    return columns == 1;
}

void drawScreen(Screen &screen)
{
    const GameView view = gameView(screen.session);
    const ScreenSize size = terminalSize();
    const GameScreen shown =
        view.help ? helpScreen(view, size) : gameScreen(view, size, {screen.look.colour, screen.boxes});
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

BoxChoice boxChoiceOf(const char *variable, const std::string &locale)
{
    const std::string chosen = variable != nullptr ? variable : "";
    if (chosen == "unicode" || chosen == "ascii") {
        return chosen == "unicode" ? BoxChoice::boxes : BoxChoice::ascii;
    }
    const bool utf8 = locale.find("UTF-8") != std::string::npos || locale.find("utf8") != std::string::npos ||
                      locale.find("utf-8") != std::string::npos || locale.find("UTF8") != std::string::npos;
    if (!utf8) {
        return BoxChoice::ascii;
    }
    const bool eastAsian = startsWith(locale, "zh") || startsWith(locale, "ja") || startsWith(locale, "ko");
    return eastAsian ? BoxChoice::ask : BoxChoice::boxes;
}

RunEnd playOnScreen(const GameStart &start, GameLook look)
{
    Screen screen = {beginShowing(start, KeyFront::screen), look, true, false, {}, 0};
    openGameScreen(look.mouse);
    screen.boxes = boxesShown();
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
