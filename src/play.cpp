#include "play.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "console.h"
#include "position.h"
#include "save.h"
#include "save_file.h"

namespace {

constexpr char ringKeys[] = "1234567890-=";  // the keyboard's number row
static_assert(std::size(ringKeys) - 1 == maxItems, "a key for every ring");
constexpr int ctrlR = 18;
constexpr char ruleText[] =
    "Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring before that "
    "is off.";
constexpr char solvingText[] = "Solving: any key stops";
constexpr TerminalSize roomyTerminal = {80, 24};  // assumed where the size cannot be told
constexpr size_t goalGap = 3;                     // columns between the rings and the goal
constexpr char colourOn[] = "\033[1;32m";
constexpr char colourOff[] = "\033[m";

struct Game {
    GameRecord record;
    int chosen;  // the ring that Left and Right choose
    GameLook look;
    uint32_t arrows;  // the rings that the last change moved, marked by arrows
    std::string message;
    SaveState save;  // what the saved game is to this one
};

Position current(const Game &game)
{
    return currentPosition(game.record);
}

bool solved(const Game &game)
{
    return current(game) == game.record.goal;
}

int ringCount(const Game &game)
{
    return game.record.start.rings;
}

bool withDouble(const Game &game)
{
    return game.record.rule == Rule::withDouble;
}

// The length of the shortest way between two positions under the game's rule.
long movesBetweenHere(const Game &game, Position from, Position to)
{
    return movesBetween(from, to, game.record.rule);
}

std::string counted(long count, const char *thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// The lowest ring of a set of rings (bit k - 1 for ring k), or 0.
int firstRingOf(uint32_t rings)
{
    int ring = 1;
    while (rings != 0 && (rings & 1) == 0) {
        rings >>= 1;
        ++ring;
    }
    return rings == 0 ? 0 : ring;
}

// "ring 3", or "rings 1 and 2" for the double move: the rings of a change.
std::string ringsMovedWords(uint32_t change)
{
    return change == 3 ? "rings 1 and 2" : "ring " + std::to_string(firstRingOf(change));
}

std::string directionWord(int direction)
{
    return direction == 1 ? "Up" : "Down";
}

std::string goalWords(const Game &game)
{
    const Position goal = game.record.goal;
    if (goal == allOff(goal.rings)) {
        return "take them all off";
    }
    if (goal == allOn(goal.rings)) {
        return "put them all on";
    }
    return "bring them to " + positionText(goal);
}

// This game's ring keys in short: "1-5", "1-9 0 -".
std::string ringKeysLegend(int rings)
{
    std::string legend = rings == 1 ? "1" : "1-" + std::string(1, ringKeys[std::min(rings, 9) - 1]);
    for (int ring = 10; ring <= rings; ++ring) {
        legend += std::string(" ") + ringKeys[ring - 1];
    }
    return legend;
}

std::string solveShare(long bySolveKey, const char *words)
{
    return bySolveKey > 0 ? " (" + std::to_string(bySolveKey) + words + ")" : "";
}

std::string solvedText(const Game &game)
{
    return "Solved " + counted(ringCount(game), "ring") + " in " + counted(movesMade(game.record), "move") +
           solveShare(solveKeyMoves(game.record), " by the solve key") + "; the shortest way takes " +
           std::to_string(movesBetweenHere(game, game.record.start, game.record.goal)) + ".";
}

std::string keyListText(const Game &game)
{
    if (solved(game)) {
        return "Keys here: u undo, r restart, q Esc Enter leave";
    }
    return "Keys: " + ringKeysLegend(ringCount(game)) +
           " move that ring, Left Right choose one, Space Enter move it, " + (withDouble(game) ? "d rings 1+2, " : "") +
           "h ? hint, u undo, U Ctrl-R redo, r restart, s solve, q Esc leave";
}

// The rings that may move now by their own keys: at most two. None once
// the goal is reached.
uint32_t movableRings(const Game &game)
{
    uint32_t rings = 0;
    for (int ring = 1; ring <= ringCount(game) && !solved(game); ++ring) {
        rings |= mayMove(current(game), ring) ? uint32_t{1} << (ring - 1) : 0;
    }
    return rings;
}

// Under the double rule, ring 2 when it may move only with ring 1, by key
// d (both off); marked d rather than +, since its own key would be refused.
// Where both are on, ring 2 may move alone too and is marked + as ever.
uint32_t movableByD(const Game &game)
{
    const bool onlyTogether =
        withDouble(game) && !solved(game) && mayMoveBoth(current(game)) && !mayMove(current(game), 2);
    return onlyTogether ? 2 : 0;
}

// The two rows of a position as the board draws them.
void drawPosition(Position position, uint32_t arrows, std::string &top, std::string &bottom)
{
    int32_t flags[maxItems] = {};
    for (int ring = 1; ring <= position.rings; ++ring) {
        flags[ring - 1] = ringIsOn(position, ring) ? 1 : 0;
    }
    top.assign(static_cast<size_t>(position.rings), ' ');
    bottom.assign(static_cast<size_t>(position.rings), ' ');
    drawRows(flags, position.rings, arrows, top.data(), bottom.data());
}

// How the screen is laid out for a terminal's height; the width then picks
// the longest forms of the counts and the keys that fit.
struct Layout {
    bool title;        // the title line, and a blank line after it
    bool blanks;       // blank lines between the parts
    int messageLines;  // the message's lines
    bool markLines;    // the rings that may move and the chosen ring marked on lines of their own
};

constexpr Layout layouts[] = {
    {true, true, 2, true},
    {true, false, 2, true},
    {false, false, 1, true},
    {false, false, 1, false},
};

struct Screen {
    std::vector<std::string> lines;
    size_t ringRow;  // the line of the rings' top row
    bool fits;
};

std::string rightTrimmed(std::string line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The rings beside the goal, the keys under the rings and "Goal" under the
// goal, then the marks: + under the rings that may move, * under the chosen.
std::vector<std::string> ringBlock(const Game &game, bool markLines, bool legend)
{
    const auto rings = static_cast<size_t>(ringCount(game));
    std::string top;
    std::string bottom;
    std::string goalTop;
    std::string goalBottom;
    drawPosition(current(game), game.arrows, top, bottom);
    drawPosition(game.record.goal, 0, goalTop, goalBottom);
    const std::string gap(goalGap, ' ');
    std::string movable(rings, ' ');
    std::string chosen(rings, ' ');
    const uint32_t mayMoveNow = movableRings(game);
    const uint32_t byD = movableByD(game);
    for (size_t i = 0; i < rings; ++i) {
        movable[i] = (mayMoveNow >> i & 1) != 0 ? '+' : (byD >> i & 1) != 0 ? 'd' : ' ';
    }
    chosen[static_cast<size_t>(game.chosen - 1)] = '*';
    std::vector<std::string> block = {top + gap + goalTop, bottom + gap + goalBottom,
                                      std::string(ringKeys, rings) + gap + "Goal"};
    if (markLines) {
        const std::string marks = byD != 0 ? "+ may move now, d with ring 1 by d" : "+ may move now";
        block.push_back(movable + (legend && mayMoveNow != 0 ? gap + marks : ""));
        block.push_back(chosen + (legend ? gap + "* chosen" : ""));
    } else {
        movable[static_cast<size_t>(game.chosen - 1)] = '*';
        block.push_back(movable);
    }
    std::transform(block.begin(), block.end(), block.begin(), rightTrimmed);
    return block;
}

std::vector<std::string> countForms(const Game &game)
{
    const Position position = current(game);
    const long bySolveKey = solveKeyMoves(game.record);
    const std::string moves = "Moves: " + std::to_string(movesMade(game.record));
    const std::string toGo = "To go: " + std::to_string(movesBetweenHere(game, position, game.record.goal));
    const std::string counts = moves + solveShare(bySolveKey, " by the solve key") + "   " + toGo;
    const std::string place = "   Place: " + std::to_string(placeOf(position)) + " of 0 to " +
                              std::to_string((uint32_t{1} << ringCount(game)) - 1) + ", the goal at " +
                              std::to_string(placeOf(game.record.goal));
    return {counts + place, counts, moves + solveShare(bySolveKey, " by s") + "  " + toGo};
}

// The keys' help, longest first; a form of two lines has them joined by '\n'.
std::vector<std::string> helpForms(const Game &game)
{
    if (solved(game)) {
        return {"u undo    r restart    q Esc Enter leave", "u undo  r restart  q leave", "u r q"};
    }
    const std::string keys = ringKeysLegend(ringCount(game));
    if (withDouble(game)) {
        return {keys + " move that ring    Left Right choose one    Space Enter move it\n"
                       "d rings 1+2    h hint    u undo    U redo    r restart    s solve    q quit",
                keys + " move  Left Right choose  d rings 1+2  h hint  u undo  U redo  r restart  s solve  q quit",
                keys + " move  d rings 1+2  h hint  u undo  U redo  r restart  s solve  q quit",
                keys + " move  d 1+2  h hint  u undo  U redo  r restart  s solve  q quit",
                keys + " move  d 1+2  h hint  u undo  s solve  q quit",
                keys + " d h u U r s q"};
    }
    return {keys + " move that ring    Left Right choose one    Space Enter move it\n"
                   "h hint    u undo    U redo    r restart    s solve    q quit",
            keys + " move  Left Right choose  h hint  u undo  U redo  r restart  s solve  q quit",
            keys + " move  h hint  u undo  U redo  r restart  s solve  q quit",
            keys + " move  h hint  u undo  s solve  q quit", keys + " h u U r s q"};
}

// The words of text in lines shorter than width; always at least one line.
std::vector<std::string> wrapped(const std::string &text, size_t width)
{
    std::vector<std::string> lines(1);
    size_t from = 0;
    while (from < text.size()) {
        const size_t space = text.find(' ', from);
        std::string word = text.substr(from, space == std::string::npos ? std::string::npos : space - from);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() >= width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word.substr(0, width - 1);
        from = space == std::string::npos ? text.size() : space + 1;
    }
    return lines;
}

// The first of forms (one line each, or two joined by '\n') whose every
// line is shorter than columns and which has no more than lines lines.
bool pickForm(const std::vector<std::string> &forms, int columns, size_t lines, std::vector<std::string> &picked)
{
    for (const std::string &form : forms) {
        std::vector<std::string> parts = {form.substr(0, form.find('\n'))};
        if (form.find('\n') != std::string::npos) {
            parts.push_back(form.substr(form.find('\n') + 1));
        }
        const bool narrow = std::all_of(parts.begin(), parts.end(), [columns](const std::string &part) {
            return static_cast<int>(part.size()) < columns;
        });
        if (narrow && parts.size() <= lines) {
            picked = parts;
            return true;
        }
    }
    return false;
}

bool narrowEnough(const std::vector<std::string> &lines, int columns)
{
    return std::all_of(lines.begin(), lines.end(),
                       [columns](const std::string &line) { return static_cast<int>(line.size()) < columns; });
}

Screen laidOut(const Game &game, const Layout &layout, TerminalSize size)
{
    Screen screen = {{}, 0, false};
    std::vector<std::string> &lines = screen.lines;
    std::vector<std::string> title;
    const std::string rings = counted(ringCount(game), "ring");
    const std::string aim = rings + ": " + goalWords(game);
    const std::string ruled = withDouble(game) ? rings + " with the double move: " + goalWords(game) : aim;
    if (layout.title && !pickForm({"Chinese rings, " + ruled, ruled, aim}, size.columns, 1, title)) {
        return screen;
    }
    if (layout.title) {
        lines = {title[0], ""};
    }
    screen.ringRow = lines.size();
    std::vector<std::string> block = ringBlock(game, layout.markLines, layout.title);
    if (!narrowEnough(block, size.columns)) {
        block = ringBlock(game, layout.markLines, false);
    }
    lines.insert(lines.end(), block.begin(), block.end());
    std::vector<std::string> counts;
    std::vector<std::string> help;
    if (!pickForm(countForms(game), size.columns, 1, counts) ||
        !pickForm(helpForms(game), size.columns, layout.blanks ? 2 : 1, help)) {
        return screen;
    }
    if (layout.blanks) {
        lines.emplace_back();
    }
    lines.push_back(counts[0]);
    if (layout.blanks) {
        lines.emplace_back();
    }
    std::vector<std::string> message = wrapped(game.message, static_cast<size_t>(size.columns));
    message.resize(static_cast<size_t>(layout.messageLines));
    lines.insert(lines.end(), message.begin(), message.end());
    if (layout.blanks) {
        lines.emplace_back();
    }
    lines.insert(lines.end(), help.begin(), help.end());
    screen.fits = narrowEnough(lines, size.columns) && static_cast<int>(lines.size()) <= size.lines;
    return screen;
}

// The smallest layout's size: the most columns any of its lines needs
// with the shortest words, one more so that none reaches the last column,
// and its lines.
TerminalSize leastSize(const Game &game)
{
    const Layout &least = std::end(layouts)[-1];
    const std::vector<std::string> block = ringBlock(game, least.markLines, false);
    size_t widest = std::max(countForms(game).back().size(), helpForms(game).back().size());
    for (const std::string &line : block) {
        widest = std::max(widest, line.size());
    }
    return {static_cast<int>(widest) + 1, static_cast<int>(block.size()) + 2 + least.messageLines};
}

// The rings that may move shown in colour too, in both rows.
void colourMovable(const Game &game, Screen &screen)
{
    const uint32_t movable = movableRings(game) | movableByD(game);
    for (size_t row = screen.ringRow; row < screen.ringRow + 2; ++row) {
        std::string &line = screen.lines[row];
        for (int ring = ringCount(game); ring >= 1; --ring) {
            const auto column = static_cast<size_t>(ring - 1);
            if ((movable >> column & 1) != 0 && column < line.size() && line[column] != ' ') {
                line.insert(column + 1, colourOff);
                line.insert(column, colourOn);
            }
        }
    }
}

// The screen for the terminal's size: the first layout that fits, or the
// one line that says how large the terminal must be.
Screen screenFor(const Game &game, TerminalSize size)
{
    if (size.columns <= 0 || size.lines <= 0) {
        size = roomyTerminal;
    }
    for (const Layout &layout : layouts) {
        Screen screen = laidOut(game, layout, size);
        if (screen.fits) {
            return screen;
        }
    }
    const TerminalSize least = leastSize(game);
    std::vector<std::string> lines = wrapped("Too small: make the terminal at least " + std::to_string(least.columns) +
                                                 "x" + std::to_string(least.lines),
                                             static_cast<size_t>(std::max(size.columns, 2)));
    lines.resize(std::min(lines.size(), static_cast<size_t>(size.lines)));
    return {lines, 0, false};
}

void drawScreen(const Game &game)
{
    Screen screen = screenFor(game, terminalSize());
    if (screen.fits && game.look.colour) {
        colourMovable(game, screen);
    }
    std::string text;
    for (const std::string &line : screen.lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    drawGameScreen(text.c_str());
}

// Where the rings are now differs from where they were: the change is
// saved before any screen shows it, the arrows mark it, and the goal says so.
void changed(Game &game, Position before, Change change)
{
    game.arrows = before.on ^ current(game).on;
    if (solved(game)) {
        game.message = solvedText(game);
    }
    game.save = keepChange(game.save, game.record, change, game.message);
}

void makeMove(Game &game, RingMove move, StepKind kind)
{
    const Position before = current(game);
    takeGameStep(game.record, moved(before, move), kind);
    game.message = kind == StepKind::solveKey ? solvingText : "";
    changed(game, before, Change::step);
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
    makeMove(game, {ring, ringIsOn(position, ring) ? 0 : 1}, StepKind::move);
}

// The double move of key d, where the rule and the rings allow it.
void tryBoth(Game &game)
{
    const Position position = current(game);
    if (!withDouble(game)) {
        game.message = "Rings 1 and 2 move together only in a game started with --double";
    } else if (position.rings < 2) {
        game.message = "There is no ring 2 in a game of 1 ring";
    } else if (!mayMoveBoth(position)) {
        game.message = "Rings 1 and 2 cannot move together: one is on and the other off";
    } else {
        makeMove(game, {1, ringIsOn(position, 1) ? 0 : 1, true}, StepKind::move);
    }
}

std::string hintText(RingMove move)
{
    return "Hint: " + (move.both ? std::string("rings 1 and 2") : "ring " + std::to_string(move.ring)) + " " +
           directionWord(move.direction);
}

void undo(Game &game)
{
    GameRecord &record = game.record;
    if (record.at == 0) {
        game.message = "Nothing to undo";
        return;
    }
    const Position before = current(game);
    const bool wasRestart = record.steps[record.at].kind == StepKind::restart;
    --record.at;
    const uint32_t change = before.on ^ current(game).on;
    game.message = wasRestart ? "Undone: the restart; the moves before it are back"
                              : "Undone: " + ringsMovedWords(change) + (change == 3 ? " are back" : " is back");
    changed(game, before, Change::undo);
}

void redo(Game &game)
{
    GameRecord &record = game.record;
    if (record.at + 1 >= record.steps.size()) {
        game.message = "Nothing to redo";
        return;
    }
    const Position before = current(game);
    ++record.at;
    game.message = record.steps[record.at].kind == StepKind::restart
                       ? "Redone: back at the start"
                       : "Redone: " + ringsMovedWords(before.on ^ current(game).on) + " again";
    changed(game, before, Change::redo);
}

void restart(Game &game)
{
    const Position before = current(game);
    if (before == game.record.start) {
        game.message = "Already at the start";
        return;
    }
    takeGameStep(game.record, game.record.start, StepKind::restart);
    game.message = "Back at the start: u undoes the restart";
    changed(game, before, Change::step);
}

enum class Next { play, leave };

bool leavingKey(int key)
{
    return isQuitKey(key) || key == keyEnd || key == keyEndRequest;
}

// The rest of the shortest way, one move per delay, until a key stops it.
Next solveRest(Game &game, int &lastKey)
{
    game.message = solvingText;
    ConsoleDeadline nextMoveAt = consoleBeatAfter(noDeadline, game.look.delay);
    while (!solved(game)) {
        drawScreen(game);
        const int key = readGameKey(nextMoveAt);
        if (key == keyTimeout) {
            makeMove(game, nextMove(current(game), game.record.goal, game.record.rule), StepKind::solveKey);
            nextMoveAt = consoleBeatAfter(nextMoveAt, game.look.delay);
        } else if (key == keyEnd || key == keyEndRequest) {
            lastKey = key;
            return Next::leave;
        } else if (key != keyRedraw) {
            game.message = "Stopped: the rings are yours again";
            return Next::play;
        }
    }
    return Next::play;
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

// At the goal only undo, restart and leaving do anything.
Next takeKeyAtGoal(Game &game, int key)
{
    switch (key) {
    case 'u':
        undo(game);
        break;
    case 'r':
        restart(game);
        break;
    case '\r':
    case '\n':
        return Next::leave;
    case keyRedraw:
        break;
    default:
        game.message = keyListText(game);
        break;
    }
    return Next::play;
}

Next takeKey(Game &game, int key, int &lastKey)
{
    lastKey = key;
    if (leavingKey(key)) {
        return Next::leave;
    }
    if (solved(game)) {
        return takeKeyAtGoal(game, key);
    }
    const int ring = ringOfKey(key);
    if (ring != 0) {
        tryRing(game, ring);
        return Next::play;
    }
    switch (key) {
    case keyLeft:
    case keyRight:
        game.chosen += key == keyLeft ? (game.chosen > 1 ? -1 : 0) : (game.chosen < ringCount(game) ? 1 : 0);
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
        game.message = hintText(nextMove(current(game), game.record.goal, game.record.rule));
        break;
    case 'u':
        undo(game);
        break;
    case 'U':
    case ctrlR:
        redo(game);
        break;
    case 'r':
        restart(game);
        break;
    case 's':
        return solveRest(game, lastKey);
    case keyRedraw:
        break;
    default:
        game.message = keyListText(game);
        break;
    }
    return Next::play;
}

// The words that start the same game again from where it was left, where
// --continue would not.
std::string resumeCommand(const Game &game)
{
    const Position goal = game.record.goal;
    std::string command = std::string(CHINESE_RINGS_NAME " --play") + (withDouble(game) ? " --double" : "") +
                          " --from " + positionText(current(game));
    if (goal == allOn(goal.rings)) {
        command += " -u";
    } else if (goal != allOff(goal.rings)) {
        command += " --to " + positionText(goal);
    }
    return command;
}

void printEnding(const Game &game)
{
    if (solved(game)) {
        putLine(solvedText(game).c_str());
        return;
    }
    const std::string line =
        "Left at " + positionText(current(game)) + " after " + counted(movesMade(game.record), "move") +
        solveShare(solveKeyMoves(game.record), " by the solve key") + ", " +
        std::to_string(movesBetweenHere(game, current(game), game.record.goal)) +
        " to go: " + (game.save == SaveState::saved ? CHINESE_RINGS_NAME " --continue" : resumeCommand(game));
    putLine(line.c_str());
}

// A game too large for its terminal waits, showing only how large it must
// be, for a resize or a key that leaves.
bool tooSmall(const Game &game)
{
    return !screenFor(game, terminalSize()).fits;
}

RunEnd runGame(Game &game)
{
    openGameScreen();
    int lastKey = 0;
    Next next = Next::play;
    while (next == Next::play) {
        drawScreen(game);
        int key = readGameKey(noWait);
        if (key == keyTimeout) {
            key = readGameKey(noDeadline);
        }
        if (tooSmall(game) && !leavingKey(key)) {
            continue;
        }
        next = takeKey(game, key, lastKey);
    }
    closeGameScreen();
    letGoOfSave();
    printEnding(game);
    return lastKey == keyEndRequest ? RunEnd::signalled : RunEnd::over;
}

Game gameOf(const GameRecord &record, GameLook look)
{
    Game game = {};
    game.record = record;
    game.chosen = 1;
    game.look = look;
    game.arrows = lastChange(record);
    game.save = SaveState::notYet;
    return game;
}

}  // namespace

RunEnd playGame(int ringCount, Position from, Position to, GameLook look, Rule rule)
{
    if (refuseTooManyItems(ringCount)) {
        return RunEnd::refused;
    }
    if (from == to) {
        putLine(alreadyThereText);
        return RunEnd::nothingToDo;
    }
    Game game = gameOf(newRecord(from, to, rule), look);
    game.message = ruleText;  // the double move is named by the title, the keys and the marks
    std::string said;
    std::string refusal;
    game.save = lookAtSave(said, refusal);
    if (!refusal.empty()) {
        fprintf(stderr, "%s\n", refusal.c_str());
        return RunEnd::failed;
    }
    game.message = said.empty() ? game.message : said;
    return runGame(game);
}

RunEnd continueGame(GameLook look)
{
    GameRecord record = {};
    const std::string refusal = takeUpSave(record);
    if (!refusal.empty()) {
        fprintf(stderr, "%s\n", refusal.c_str());
        return RunEnd::failed;
    }
    Game game = gameOf(record, look);
    game.save = SaveState::saved;
    game.message =
        solved(game) ? solvedText(game) : "Taken up where it was left: " + counted(movesMade(record), "move") + " made";
    return runGame(game);
}
