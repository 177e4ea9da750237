#include "play_plain.h"

#include <cstdio>
#include <string>

#include "console.h"
#include "game.h"
#include "game_keys.h"
#include "game_lines.h"
#include "game_screen.h"
#include "save.h"
#include "save_file.h"

namespace {

// Where the game stands with its save.
enum class PlainSave {
    notYet,   // nothing of this game is saved yet: its first change saves it
    saved,    // the save is this game as the last line tells it
    failed,   // a save failed, which was said: this game is not saved any more
    blocked,  // another game's save cannot be read: it is kept, and this game is not saved
};

struct PlainGame {
    Game game;
    GameLook look;
    LineInput input;
    PlainSave save;
    int lastKey;
};

// The save, in four small steps: what a new game finds, the game taken up
// for --continue, each change kept before its line is written, and the
// save let go of at the end.

// What a new game finds in the save, with what to say of it (perhaps nothing).
PlainSave lookAtSaveHere(std::string &said)
{
    std::string text;
    std::string problem;
    const SaveFound found = loadSavedGame(text, problem);
    GameRecord saved = {};
    if (found == SaveFound::read && problem.empty()) {
        problem = readSavedText(text, saved);
    }
    if (found != SaveFound::none && !problem.empty()) {
        said = "The saved game in " + savedGamePath() + " cannot be read (" + problem +
               "), so it is kept and this game is not saved.";
        return PlainSave::blocked;
    }
    if (found == SaveFound::read) {
        said =
            "A game left unfinished is saved: " CHINESE_RINGS_NAME " -c takes it up. Your first move here replaces it.";
    }
    return PlainSave::notYet;
}

// The saved game for --continue, or the line for standard error that says
// why not.
std::string takeUpSaveHere(GameRecord &record)
{
    std::string text;
    std::string problem;
    const SaveFound found = loadSavedGame(text, problem);
    if (found == SaveFound::none) {
        return CHINESE_RINGS_NAME ": no game to continue";
    }
    if (found == SaveFound::read) {
        problem = readSavedText(text, record);
    }
    return problem.empty()
               ? ""
               : CHINESE_RINGS_NAME ": cannot continue the game saved in " + savedGamePath() + ": " + problem;
}

// Keeps the change just made, before its line is written; a solved game
// removes its save. What to say when saving has just failed.
PlainSave keepChangeHere(PlainSave save, const GameRecord &record, std::string &said)
{
    if (save == PlainSave::failed || save == PlainSave::blocked) {
        return save;
    }
    if (currentPosition(record) == record.goal) {
        removeSavedGame();
        return PlainSave::notYet;
    }
    const std::string problem = storeSavedGame(savedText(record));
    if (!problem.empty()) {
        said = "Cannot save the game: " + problem;
        return PlainSave::failed;
    }
    return PlainSave::saved;
}

void letGoOfSaveHere() {}

// The console, in as few steps: open, a line out, the next key or
// command, a hold, closed.

void openLines(const PlainGame &plain)
{
    if (plain.input == LineInput::keys) {
        openGameLines();
    }
}

void say(const std::string &line)
{
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    finishOutput();
}

// The next line of standard input, false at its end.
bool readCommandLine(std::string &line)
{
    line.clear();
    int c;
    while ((c = fgetc(stdin)) != EOF && c != '\n') {
        line += static_cast<char>(c);
    }
    return c != EOF || !line.empty();
}

// The next key: at the terminal as readGameKey gives it, from a pipe the
// key that the next command stands for (keyEnd at the end of input), with
// the line it came from in command. Blank lines and comments are skipped.
int nextKey(const PlainGame &plain, ConsoleDeadline deadline, std::string &command)
{
    if (plain.input == LineInput::keys) {
        return readGameKey(deadline);
    }
    for (;;) {
        if (!readCommandLine(command)) {
            return keyEnd;
        }
        const int key = keyOfCommand(command);
        if (key != 0) {
            return key;
        }
    }
}

void closeLines(const PlainGame &plain)
{
    if (plain.input == LineInput::keys) {
        closeGameScreen();
    }
}

bool endingKey(int key)
{
    return key == keyEnd || key == keyEndRequest;
}

void takeOrderHere(PlainGame &plain, Order order)
{
    const Turn turn = takeOrder(plain.game, order);
    plain.game = turn.game;
    std::string trouble;
    if (turn.outcome.change != 0) {
        plain.save = keepChangeHere(plain.save, plain.game.record, trouble);
    }
    say(outcomeLine(plain.game, turn.outcome));
    if (!trouble.empty()) {
        say(sentence(trouble));
    }
}

enum class Next { play, leave };

// The rest of the shortest way, one line a move at the -d pace: at the
// terminal until a key stops it, from a pipe to the end.
Next solveRest(PlainGame &plain)
{
    const bool keys = plain.input == LineInput::keys;
    say(sentence(solvingWords[keys ? 0 : 1]));
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, plain.look.delay);
    while (!solved(plain.game)) {
        if (!keys) {
            holdUntil(nextMoveAt);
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
    return leftAtText(plain.game) + " " + resumeCommand(plain.game, plain.save == PlainSave::saved);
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
    closeLines(plain);
    letGoOfSaveHere();
    say(leavingLine(plain));
    return plain.lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}

PlainGame plainGameOf(const GameRecord &record, GameLook look)
{
    return {gameOf(record), look, consoleIsInteractive() ? LineInput::keys : LineInput::commands, PlainSave::notYet, 0};
}

}  // namespace

RunEnd playPlainGame(int ringCount, Position from, Position to, GameLook look, Rule rule)
{
    if (refuseTooManyItems(ringCount)) {
        return RunEnd::refused;
    }
    if (from == to) {
        say(alreadyThereText);
        return RunEnd::nothingToDo;
    }
    PlainGame plain = plainGameOf(newRecord(from, to, rule), look);
    std::string said;
    plain.save = lookAtSaveHere(said);
    return runPlain(plain, said);
}

RunEnd continuePlainGame(GameLook look)
{
    GameRecord record = {};
    const std::string refusal = takeUpSaveHere(record);
    if (!refusal.empty()) {
        fprintf(stderr, "%s\n", refusal.c_str());
        return RunEnd::failed;
    }
    PlainGame plain = plainGameOf(record, look);
    plain.save = PlainSave::saved;
    return runPlain(plain, takenUpWords(plain.game)[0]);
}
