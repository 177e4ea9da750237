#include "play_plain.h"

#include <string>
#include <vector>

#include "console.h"
#include "game_lines.h"
#include "game_session.h"
#include "game_view.h"
#include "word_wrap.h"

namespace {

// The session, and what the game in lines keeps beside it.
struct Lines {
    Session session;
    GameLook look;
    long saidCount;  // the session's lines said so far
    int lastKey;
};

// The terminal's width, or 0 where standard output is none (a pipe, a
// file): there a line stays one line.
int outputWidth()
{
    return terminalSize().columns;
}

void sayLines(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        putLine(line.c_str());
    }
    finishOutput();
}

// A line, at a terminal broken between words at its width, so that a line
// reviewed on the screen or a braille display holds whole words.
void say(const std::string &line)
{
    sayLines(linesOfWords(line, outputWidth()));
}

// The next key: at the terminal as readGameKey gives it, from a pipe the
// key that the next command stands for (keyEnd at the end of input,
// keyEndRequest once a signal asks to end), with the line it came from in
// command. Blank lines and comments are skipped; a line too long is
// refused here, as it has no command left to echo.
int nextKey(const Lines &lines, std::string &command)
{
    if (lines.session.input == LineInput::keys) {
        return readGameKey(noDeadline);
    }
    for (;;) {
        const CommandRead read = readCommandLine(command);
        if (read == CommandRead::end) {
            return keyEnd;
        }
        if (read == CommandRead::endRequest) {
            return keyEndRequest;
        }
        if (read == CommandRead::tooLong) {
            say(tooLongLine());
            continue;
        }
        const int key = keyOfCommand(command);
        if (key != 0) {
            return key;
        }
    }
}

// What the session said since the last time, if anything.
void sayNews(Lines &lines)
{
    const GameView view = gameView(lines.session);
    if (view.saidCount != lines.saidCount) {
        lines.saidCount = view.saidCount;
        for (const std::string &line : view.said) {
            say(line);
        }
    }
}

}  // namespace

RunEnd playInLines(const GameStart &start, GameLook look)
{
    const LineInput input = consoleIsInteractive() ? LineInput::keys : LineInput::commands;
    Lines lines = {beginShowing(start, KeyFront::lines, input), look, 0, 0};
    if (input == LineInput::keys) {
        openGameLines();
    } else {
        openGameCommands();
    }
    sayNews(lines);
    ConsoleDeadline nextMoveAt = noDeadline;  // while the solve key plays, its next beat
    std::string command;
    for (;;) {
        int key = 0;
        if (!lines.session.solving) {
            key = nextKey(lines, command);
        } else if (input == LineInput::keys) {
            key = readGameKey(nextMoveAt);
        } else {
            key = holdUntil(nextMoveAt) ? keyTimeout : keyEndRequest;  // from a pipe, to the end or a signal
        }
        const KeyAsk ask = answerKey(lines.session, key, command);
        lines.lastKey = key;
        sayNews(lines);
        if (ask == KeyAsk::leave) {
            break;
        }
        if (ask == KeyAsk::solve || ask == KeyAsk::move) {
            nextMoveAt = consoleBeatAfter(ask == KeyAsk::solve ? noDeadline : nextMoveAt, look.delay);
        }
    }
    closeGameScreen();
    const RunEnd end = endGame(lines.lastKey);
    const Leaving leaving = leavingParts(lines.session, KeyFront::lines, lines.look.delay);
    if (!leaving.where.empty()) {
        const int width = outputWidth();
        sayLines(linesBeforeCommand(leaving.where, leaving.command, width > 0 ? leavingLineWidth(width) : 0));
    }
    return end;
}
