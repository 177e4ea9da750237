#include "play_plain.h"

#include <string>
#include <utility>

#include "console.h"
#include "game.h"
#include "game_keys.h"
#include "game_lines.h"
#include "game_screen.h"
#include "save.h"
#include "saved_game.h"

namespace {

struct PlainGame {
    Game game;
    GameLook look;
    LineInput input;
    SaveState save;
    int lastKey;
};

// The console's part: open, a line out, the next key or
// command, a hold, closed.

void openLines(const PlainGame &plain)
{
    if (plain.input == LineInput::keys) {
        openGameLines();
    } else {
        openGameCommands();
    }
}

void say(const std::string &line)
{
    putLine(line.c_str());
    finishOutput();
}

// The next key: at the terminal as readGameKey gives it, from a pipe the
// key that the next command stands for (keyEnd at the end of input,
// keyEndRequest once a signal asks to end), with the line it came from in
// command. Blank lines and comments are skipped; a line too long is
// refused here, as it has no command left to echo.
int nextKey(const PlainGame &plain, ConsoleDeadline deadline, std::string &command)
{
    if (plain.input == LineInput::keys) {
        return readGameKey(deadline);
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

void closeLines()
{
    closeGameScreen();
}

bool endingKey(int key)
{
    return key == keyEnd || key == keyEndRequest;
}

void takeOrderHere(PlainGame &plain, Order order)
{
    Turn turn = takeOrder(std::move(plain.game), order);
    plain.game = std::move(turn.game);
    std::string trouble;
    if (turn.outcome.change != 0) {
        plain.save = keepChange(plain.save, plain.game.record, changeOf(order.command), trouble);
    }
    say(outcomeLine(plain.game, turn.outcome));
    if (!trouble.empty()) {
        say(sentence(trouble));
    }
}

enum class Next { play, leave };

// The rest of the shortest way, one line a move at the -d pace: at the
// terminal until a key stops it, from a pipe to the end or until a signal
// asks the program to end.
Next solveRest(PlainGame &plain)
{
    const bool keys = plain.input == LineInput::keys;
    say(sentence(solvingWords[keys ? 0 : 1]));
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, plain.look.delay);
    while (!solved(plain.game)) {
        if (!keys) {
            if (!holdUntil(nextMoveAt)) {
                plain.lastKey = keyEndRequest;
                return Next::leave;
            }
            takeOrderHere(plain, {Command::solveStep, 0});
            nextMoveAt = consoleBeatAfter(nextMoveAt, plain.look.delay);
            continue;
        }
        const int key = readGameKey(nextMoveAt);
        if (key == keyTimeout) {
            takeOrderHere(plain, {Command::solveStep, 0});
            nextMoveAt = consoleBeatAfter(nextMoveAt, plain.look.delay);
        } else if (endingKey(key)) {
            plain.lastKey = key;
            return Next::leave;
        } else if (key != keyRedraw) {
            say(sentence(stoppedWords[0]));
            return Next::play;
        }
    }
    return Next::play;
}

Next takeKey(PlainGame &plain, int key, const std::string &command)
{
    plain.lastKey = key;
    if (endingKey(key)) {
        return Next::leave;
    }
    if (key == keyRedraw || key == keyTimeout) {
        return Next::play;  // nothing is on the screen to draw again
    }
    const KeyEntry *entry = entryOfKey(plain.game, key, KeyFront::lines);
    if (entry == nullptr) {
        say(refusalLine(plain.input, command));
        return Next::play;
    }
    switch (entry->action) {
    case KeyAction::leave:
        return Next::leave;
    case KeyAction::help:
        for (const std::string &line : helpLines(plain.game, plain.input)) {
            say(line);
        }
        break;
    case KeyAction::state:
        say(stateLine(plain.game));
        break;
    case KeyAction::solve:
        return solveRest(plain);
    case KeyAction::order:
        takeOrderHere(plain, {entry->command, ringOfKey(key)});
        break;
    }
    return Next::play;
}

// The line on leaving, as the full screen's, in one line.
std::string leavingLine(const PlainGame &plain)
{
    if (solved(plain.game)) {
        return solvedText(plain.game);
    }
    return leftAtText(plain.game) + " " + resumeCommand(plain.game, plain.save == SaveState::saved);
}

RunEnd runPlain(PlainGame &plain, const std::string &said)
{
    openLines(plain);
    say(puzzleLine(plain.game));
    say(ruleLine(plain.game));
    say(keysLine(plain.game, plain.input));
    if (!said.empty()) {
        say(sentence(said));
    }
    Next next = Next::play;
    std::string command;
    while (next == Next::play) {
        const int key = nextKey(plain, noDeadline, command);
        next = takeKey(plain, key, command);
    }
    closeLines();
    letGoOfSave();
    say(leavingLine(plain));
    return plain.lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}

PlainGame plainGameOf(const GameRecord &record, GameLook look)
{
    return {gameOf(record), look, consoleIsInteractive() ? LineInput::keys : LineInput::commands, SaveState::notYet, 0};
}

}  // namespace

RunEnd playPlainGame(int ringCount, Position from, Position to, GameLook look, Rule rule)
{
    const GameStart start = startNewGame(ringCount, from, to, rule);
    if (!start.begins) {
        return start.end;
    }
    PlainGame plain = plainGameOf(start.record, look);
    plain.save = start.save;
    return runPlain(plain, start.said);
}

RunEnd continuePlainGame(GameLook look)
{
    const GameStart start = startSavedGame();
    if (!start.begins) {
        return start.end;
    }
    PlainGame plain = plainGameOf(start.record, look);
    plain.save = start.save;
    return runPlain(plain, takenUpWords(plain.game)[0]);
}
