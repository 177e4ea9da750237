#include "play.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "console.h"
#include "position.h"

namespace {

constexpr char ringKeys[] = "1234567890-=";  // the keyboard's number row
static_assert(std::size(ringKeys) - 1 == maxItems, "a key for every ring");
constexpr int ctrlR = 18;

struct Game {
    Position start;
    Position goal;
    std::vector<Position> history;  // the start, then the position after each move
    size_t moves;                   // moves made: history[moves] is where the rings are
    int chosen;                     // the ring that Left and Right choose
    int delay;                      // milliseconds per move of the solve key
    Rule rule;
    std::string message;
};

Position current(const Game &game)
{
    return game.history[game.moves];
}

bool solved(const Game &game)
{
    return current(game) == game.goal;
}

std::string counted(long count, const char *thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// The rings that moved last (bit k - 1 for ring k), none before the first
// move.
uint32_t lastMoved(const Game &game)
{
    return game.moves == 0 ? 0 : game.history[game.moves].on ^ game.history[game.moves - 1].on;
}

// The ring that moved last, or 0 before the first move; 1 for a double move.
int lastRing(const Game &game)
{
    const uint32_t changed = lastMoved(game);
    int ring = 1;
    while (changed != 0 && (changed >> (ring - 1) & 1) == 0) {
        ++ring;
    }
    return changed == 0 ? 0 : ring;
}

// "ring 3 is", or "rings 1 and 2 are" after a double move.
std::string lastMoveWords(const Game &game)
{
    return lastMoved(game) == 3 ? "rings 1 and 2 are" : "ring " + std::to_string(lastRing(game)) + " is";
}

// The length of the shortest way from position to the goal, under the
// game's rule.
long movesToGo(const Game &game, Position position)
{
    return movesBetween(position, game.goal, game.rule);
}

std::string directionWord(int direction)
{
    return direction == 1 ? "Up" : "Down";
}

std::string goalWords(const Game &game)
{
    if (game.goal == allOff(game.goal.rings)) {
        return "take them all off";
    }
    if (game.goal == allOn(game.goal.rings)) {
        return "put them all on";
    }
    return "bring them to " + positionText(game.goal);
}

// The rings as a frame draws them, with an arrow where the last ring to
// move left.
std::string ringRows(const Game &game)
{
    const Position position = current(game);
    int32_t flags[maxItems] = {};
    for (int ring = 1; ring <= position.rings; ++ring) {
        flags[ring - 1] = ringIsOn(position, ring) ? 1 : 0;
    }
    const auto width = static_cast<size_t>(position.rings);
    std::string rows(2 * width + 2, '\n');
    drawRows(flags, position.rings, lastMoved(game), rows.data(), rows.data() + width + 1);
    return rows;
}

std::string screenOf(const Game &game)
{
    const int rings = game.start.rings;
    const Position position = current(game);
    const bool withDouble = game.rule == Rule::withDouble;
    std::string screen = "Chinese rings, " + counted(rings, "ring") + (withDouble ? " with the double move" : "") +
                         ": " + goalWords(game) + "\n\n";
    screen += ringRows(game);
    screen += std::string(ringKeys, static_cast<size_t>(rings)) + "\n";
    screen += std::string(static_cast<size_t>(game.chosen - 1), ' ') + "*\n\n";
    screen += "Moves: " + std::to_string(game.moves) + "   To go: " + std::to_string(movesToGo(game, position)) +
              "   Place: " + std::to_string(placeOf(position)) + " of 0 to " +
              std::to_string((uint32_t{1} << rings) - 1) + ", the goal at " + std::to_string(placeOf(game.goal)) +
              "\n\n";
    screen += game.message + "\n\n";
    screen += "1-9 0 - = move that ring    Left Right choose one    Space Enter move it\n";
    screen += std::string(withDouble ? "d rings 1+2    " : "") +
              "h hint    u undo    U redo    r restart    s solve    q quit";
    return screen;
}

void makeMove(Game &game, Position next)
{
    game.history.resize(game.moves + 1);  // a new move drops what could be redone
    game.history.push_back(next);
    ++game.moves;
    game.message.clear();
}

void tryRing(Game &game, int ring)
{
    const Position position = current(game);
    if (ring > position.rings) {
        game.message = "There is no ring " + std::to_string(ring) + " in a game of " + counted(position.rings, "ring");
        return;
    }
    const std::string refusal = moveRefusal(position, ring);
    if (!refusal.empty()) {
        game.message = "Ring " + std::to_string(ring) + " cannot move: " + refusal;
        return;
    }
    makeMove(game, moved(position, ring));
}

// The double move of key d, where the rule and the rings allow it.
void tryBoth(Game &game)
{
    const Position position = current(game);
    if (game.rule != Rule::withDouble) {
        game.message = "Rings 1 and 2 move together only in a game started with --double";
    } else if (position.rings < 2) {
        game.message = "There is no ring 2 in a game of 1 ring";
    } else if (!mayMoveBoth(position)) {
        game.message = "Rings 1 and 2 cannot move together: one is on and the other off";
    } else {
        makeMove(game, moved(position, RingMove{1, 0, true}));
    }
}

std::string hintText(RingMove move)
{
    return std::string("Hint: ") + (move.both ? "rings 1 and 2 " : "ring " + std::to_string(move.ring) + " ") +
           directionWord(move.direction);
}

void undo(Game &game)
{
    if (game.moves == 0) {
        game.message = "Nothing to undo";
        return;
    }
    game.message = "Undone: " + lastMoveWords(game) + " back";
    --game.moves;
}

void redo(Game &game)
{
    if (game.moves + 1 >= game.history.size()) {
        game.message = "Nothing to redo";
        return;
    }
    ++game.moves;
    const std::string words = lastMoveWords(game);
    game.message = "Redone: " + words.substr(0, words.rfind(' ')) + " again";
}

// The rest of the shortest way, one move per delay, until a key stops it.
// Returns false when the keyboard has gone.
bool solveRest(Game &game)
{
    game.message = "Solving: any key stops";
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, game.delay);
    while (!solved(game)) {
        drawGameScreen(screenOf(game).c_str());
        const int key = readGameKey(nextMoveAt);
        if (key == keyTimeout) {
            makeMove(game, moved(current(game), nextMove(current(game), game.goal, game.rule)));
            game.message = "Solving: any key stops";
            nextMoveAt = consoleBeatAfter(nextMoveAt, game.delay);
        } else if (key == keyEnd) {
            return false;
        } else if (key != keyRedraw) {
            game.message = "Stopped: the rings are yours again";
            return true;
        }
    }
    return true;
}

// The ring whose key on the number row this is, or 0.
int ringOfKey(int key)
{
    for (int ring = 1; ring <= maxItems; ++ring) {
        if (key == ringKeys[ring - 1]) {
            return ring;
        }
    }
    return 0;
}

// Takes one key; returns false when the game is over.
bool takeKey(Game &game, int key)
{
    const int rings = game.start.rings;
    const int ring = ringOfKey(key);
    if (ring != 0) {
        tryRing(game, ring);
        return true;
    }
    if (isQuitKey(key)) {
        return false;
    }
    switch (key) {
    case keyLeft:
    case keyRight:
        game.chosen += key == keyLeft ? (game.chosen > 1 ? -1 : 0) : (game.chosen < rings ? 1 : 0);
        game.message = "Ring " + std::to_string(game.chosen) + " chosen: Space or Enter moves it";
        break;
    case ' ':
    case '\r':
    case '\n':
        tryRing(game, game.chosen);
        break;
    case 'd':
        tryBoth(game);
        break;
    case 'h':
    case '?':
        game.message = hintText(nextMove(current(game), game.goal, game.rule));
        break;
    case 'u':
        undo(game);
        break;
    case 'U':
    case ctrlR:
        redo(game);
        break;
    case 'r':
        game.history.assign(1, game.start);
        game.moves = 0;
        game.message = "Back at the start";
        break;
    case 's':
        return solveRest(game);
    case keyEnd:
        return false;
    case keyRedraw:
        break;
    default:
        game.message = "Keys: 1-9 0 - = move a ring, h hint, u undo, s solve, q quit";
        break;
    }
    return true;
}

// The words that start the same game again from where it was left.
std::string resumeCommand(const Game &game)
{
    std::string command = std::string(CHINESE_RINGS_NAME " --play") +
                          (game.rule == Rule::withDouble ? " --double" : "") + " --from " + positionText(current(game));
    if (game.goal == allOn(game.goal.rings)) {
        command += " -u";
    } else if (game.goal != allOff(game.goal.rings)) {
        command += " --to " + positionText(game.goal);
    }
    return command;
}

void printEnding(const Game &game)
{
    const long shortest = movesToGo(game, game.start);
    if (solved(game)) {
        printf("Solved %s in %s; the shortest way takes %ld.\n", counted(game.start.rings, "ring").c_str(),
               counted(static_cast<long>(game.moves), "move").c_str(), shortest);
    } else {
        printf("Left at %s after %s, %ld to go: %s\n", positionText(current(game)).c_str(),
               counted(static_cast<long>(game.moves), "move").c_str(), movesToGo(game, current(game)),
               resumeCommand(game).c_str());
    }
}

}  // namespace

RunEnd playGame(int ringCount, Position from, Position to, int delay, Rule rule)
{
    if (refuseTooManyItems(ringCount)) {
        return RunEnd::refused;
    }
    if (from == to) {
        puts(alreadyThereText);
        return RunEnd::nothingToDo;
    }
    Game game = {};
    game.start = from;
    game.goal = to;
    game.history.assign(1, game.start);
    game.chosen = 1;
    game.delay = delay;
    game.rule = rule;
    game.message = "Ring 1 moves freely; ring k needs ring k-1 on and all rings below that off";
    openGameScreen();
    bool playing = true;
    while (playing && !solved(game)) {
        drawGameScreen(screenOf(game).c_str());
        playing = takeKey(game, readGameKey(noDeadline));
    }
    if (solved(game)) {
        game.message = "Solved in " + counted(static_cast<long>(game.moves), "move") + "; the shortest way takes " +
                       std::to_string(movesToGo(game, game.start)) + ". Any key leaves.";
        int key = keyRedraw;
        while (key == keyRedraw) {
            drawGameScreen(screenOf(game).c_str());
            key = readGameKey(noDeadline);
        }
    }
    closeGameScreen();
    printEnding(game);
    return RunEnd::over;
}
