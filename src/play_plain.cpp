#include "play_plain.h"

#include <string>
#include <vector>

#include "console.h"
#include "game_lines.h"
#include "game_session.h"
#include "word_wrap.h"

namespace {

// The session, and what the game in lines keeps beside it.
struct Lines {
    Session session;
    GameLook look;
    LineInput input;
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
    if (lines.input == LineInput::keys) {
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

void sayStep(const Lines &lines, const Step &step)
{
    say(outcomeLine(lines.session.game, step.outcome));
    if (!step.saveSaid.empty()) {
        say(sentence(step.saveSaid));
    }
}

enum class Next { play, leave };

// The rest of the shortest way, one line a move at the -d pace: at the
// terminal until a key stops it, from a pipe to the end or until a signal
// asks the program to end.
Next solveRest(Lines &lines)
{
    const bool keys = lines.input == LineInput::keys;
    say(sentence(solvingWords()[keys ? 0 : 1]));
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, lines.look.delay);
    while (!solved(lines.session.game)) {
        const int key = keys ? readGameKey(nextMoveAt) : holdUntil(nextMoveAt) ? keyTimeout : keyEndRequest;
        switch (solveTurn(key)) {
        case SolveTurn::move:
            sayStep(lines, solveStep(lines.session));
            nextMoveAt = consoleBeatAfter(nextMoveAt, lines.look.delay);
            break;
        case SolveTurn::leave:
            lines.lastKey = key;
            return Next::leave;
        case SolveTurn::stop:
            say(sentence(stoppedWords()[0]));
            return Next::play;
        case SolveTurn::wait:
            break;
        }
    }
    return Next::play;
}

Next takeLinesKey(Lines &lines, int key, const std::string &command)
{
    lines.lastKey = key;
    const KeyTurn turn = takeKey(lines.session, key, KeyFront::lines);
    switch (turn.ask) {
    case KeyAsk::leave:
        return Next::leave;
    case KeyAsk::nothing:  // nothing is on the screen to draw again
        break;
    case KeyAsk::unknown:
        say(refusalLine(lines.input, command));
        break;
    case KeyAsk::help:
        for (const std::string &line : helpLines(lines.session.game, lines.input, gameKept(lines.session))) {
            say(line);
        }
        break;
    case KeyAsk::state:
        say(stateLine(lines.session.game));
        break;
    case KeyAsk::solve:
        return solveRest(lines);
    case KeyAsk::order:
        sayStep(lines, turn.step);
        break;
    }
    return Next::play;
}

}  // namespace

RunEnd playInLines(const GameStart &start, GameLook look)
{
    Lines lines = {start.session, look, consoleIsInteractive() ? LineInput::keys : LineInput::commands, 0};
    if (lines.input == LineInput::keys) {
        openGameLines();
    } else {
        openGameCommands();
    }
    const Game &game = lines.session.game;
    say(puzzleLine(game));
    say(ruleLine(game));
    say(keysLine(game, lines.input));
    if (!start.said.empty()) {
        say(sentence(start.said[0]));
    }
    Next next = Next::play;
    std::string command;
    while (next == Next::play) {
        const int key = nextKey(lines, command);
        next = takeLinesKey(lines, key, command);
    }
    closeGameScreen();
    const RunEnd end = endGame(lines.lastKey);
    const Leaving leaving = leavingParts(lines.session, KeyFront::lines, lines.look.delay);
    const int width = outputWidth();
    sayLines(linesBeforeCommand(leaving.where, leaving.command, width > 0 ? leavingLineWidth(width) : 0));
    return end;
}
