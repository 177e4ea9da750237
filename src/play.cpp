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
constexpr int escape = 27;
constexpr char ruleText[] =
    "Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring before that "
    "is off.";

struct Game {
    Position start;
    Position goal;
    std::vector<Position> history;  // the start, then the position after each move
    size_t moves;                   // moves made: history[moves] is where the rings are
    int chosen;                     // the ring that Left and Right choose
    int delay;                      // milliseconds per move of the solve key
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

// The ring that moved last, or 0 before the first move.
int lastRing(const Game &game)
{
    if (game.moves == 0) {
        return 0;
    }
    const uint32_t changed = game.history[game.moves].on ^ game.history[game.moves - 1].on;
    int ring = 1;
    while ((changed >> (ring - 1)) != 1) {
        ++ring;
    }
    return ring;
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
    const int lastMoved = lastRing(game);
    int32_t flags[maxItems] = {};
    for (int ring = 1; ring <= position.rings; ++ring) {
        flags[ring - 1] = ringIsOn(position, ring) ? 1 : 0;
    }
    const auto width = static_cast<size_t>(position.rings);
    std::string rows(2 * width + 2, '\n');
    drawRows(flags, position.rings, lastMoved == 0 ? 0 : uint32_t{1} << (lastMoved - 1), &rows[0], &rows[width + 1]);
    return rows;
}

// The words of text in lines of at most width characters; always one line.
std::vector<std::string> wrapped(const std::string &text, size_t width)
{
    std::vector<std::string> lines(1);
    size_t from = 0;
    while (from < text.size()) {
        const size_t space = text.find(' ', from);
        const std::string word = text.substr(from, space == std::string::npos ? std::string::npos : space - from);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        from = space == std::string::npos ? text.size() : space + 1;
    }
    return lines;
}

std::string screenOf(const Game &game)
{
    const int rings = game.start.rings;
    const Position position = current(game);
    std::string screen = "Chinese rings, " + counted(rings, "ring") + ": " + goalWords(game) + "\n\n";
    screen += ringRows(game);
    screen += std::string(ringKeys, static_cast<size_t>(rings)) + "\n";
    screen += std::string(static_cast<size_t>(game.chosen - 1), ' ') + "*\n\n";
    screen +=
        "Moves: " + std::to_string(game.moves) + "   To go: " + std::to_string(movesBetween(position, game.goal)) +
        "   Place: " + std::to_string(placeOf(position)) + " of 0 to " + std::to_string((uint32_t{1} << rings) - 1) +
        ", the goal at " + std::to_string(placeOf(game.goal)) + "\n\n";
    const std::vector<std::string> message = wrapped(game.message, 79);
    screen += message[0] + "\n" + (message.size() > 1 ? message[1] : "") + "\n";
    screen += "1-9 0 - = move that ring    Left Right choose one    Space Enter move it\n";
    screen += "h hint    u undo    U redo    r restart    s solve    q quit";
    return screen;
}

void makeMove(Game &game, int ring)
{
    game.history.resize(game.moves + 1);  // a new move drops what could be redone
    game.history.push_back(moved(current(game), ring));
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
    makeMove(game, ring);
}

void undo(Game &game)
{
    if (game.moves == 0) {
        game.message = "Nothing to undo";
        return;
    }
    game.message = "Undone: ring " + std::to_string(lastRing(game)) + " is back";
    --game.moves;
}

void redo(Game &game)
{
    if (game.moves + 1 >= game.history.size()) {
        game.message = "Nothing to redo";
        return;
    }
    ++game.moves;
    game.message = "Redone: ring " + std::to_string(lastRing(game)) + " again";
}

// The rest of the shortest way, one move per delay, until a key stops it.
// Returns false when the keyboard has gone.
bool solveRest(Game &game)
{
    game.message = "Solving: any key stops";
    while (!solved(game)) {
        drawGameScreen(screenOf(game).c_str());
        const int key = readGameKey(game.delay);
        if (key == keyTimeout) {
            makeMove(game, nextMove(current(game), game.goal).ring);
            game.message = "Solving: any key stops";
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
    case 'h':
    case '?': {
        const RingMove hint = nextMove(current(game), game.goal);
        game.message = "Hint: ring " + std::to_string(hint.ring) + " " + directionWord(hint.direction);
        break;
    }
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
    case 'q':
    case escape:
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
    std::string command = CHINESE_RINGS_NAME " --play --from " + positionText(current(game));
    if (game.goal == allOn(game.goal.rings)) {
        command += " -u";
    } else if (game.goal != allOff(game.goal.rings)) {
        command += " --to " + positionText(game.goal);
    }
    return command;
}

void printEnding(const Game &game)
{
    const long shortest = movesBetween(game.start, game.goal);
    if (solved(game)) {
        printf("Solved %s in %s; the shortest way takes %ld.\n", counted(game.start.rings, "ring").c_str(),
               counted(static_cast<long>(game.moves), "move").c_str(), shortest);
    } else {
        printf("Left at %s after %s, %ld to go: %s\n", positionText(current(game)).c_str(),
               counted(static_cast<long>(game.moves), "move").c_str(), movesBetween(current(game), game.goal),
               resumeCommand(game).c_str());
    }
}

}  // namespace

RunEnd playGame(int ringCount, Position from, Position to, int delay)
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
    game.message = ruleText;
    openGameScreen();
    bool playing = true;
    while (playing && !solved(game)) {
        drawGameScreen(screenOf(game).c_str());
        playing = takeKey(game, readGameKey(-1));
    }
    if (solved(game)) {
        game.message = "Solved in " + counted(static_cast<long>(game.moves), "move") + "; the shortest way takes " +
                       std::to_string(movesBetween(game.start, game.goal)) + ". Any key leaves.";
        int key = keyRedraw;
        while (key == keyRedraw) {
            drawGameScreen(screenOf(game).c_str());
            key = readGameKey(-1);
        }
    }
    closeGameScreen();
    printEnding(game);
    return RunEnd::over;
}
