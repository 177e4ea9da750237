// The game with a scripted keyboard: the rule, hints, undo and redo, the
// solve key, and the line that lets a game be picked up again.
#include "play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "fake_console.h"
#include "frames.h"
#include "options.h"
#include "position.h"
#include "search.h"

namespace {

struct Played {
    RunEnd end;
    std::string ending;                // what was printed on leaving
    std::vector<std::string> screens;  // every screen drawn
};

Played play(const std::string &from, const std::string &to, std::vector<int> keys, int delay = 500,
            Rule rule = Rule::single)
{
    gameConsole() = GameConsole{};
    gameConsole().keys = std::move(keys);
    Played played = {};
    played.ending = captureOutput(
        [&] { played.end = playGame(static_cast<int>(from.size()), positionOf(from), positionOf(to), delay, rule); });
    played.screens = gameConsole().screens;
    EXPECT_FALSE(gameConsole().open) << "the screen was not given back";
    return played;
}

std::vector<int> keysOf(const std::string &typed)
{
    return std::vector<int>(typed.begin(), typed.end());
}

std::vector<std::string> linesOf(const std::string &screen)
{
    std::vector<std::string> lines;
    std::istringstream text(screen);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Reads the rings back from the two rows, as a person reads the screen.
std::string positionOn(const std::string &screen)
{
    const std::vector<std::string> lines = linesOf(screen);
    std::string position;
    for (size_t i = 0; i < lines.at(2).size(); ++i) {
        const bool top = lines[2][i] == 'O';
        const bool bottom = lines.at(3)[i] == 'O';
        EXPECT_NE(top, bottom) << "column " << i << " of\n" << screen;
        position += top ? '1' : '0';
    }
    return position;
}

std::string messageOn(const std::string &screen)
{
    return linesOf(screen).at(9);
}

// "Moves: 3   To go: 7 ..." read back.
std::pair<long, long> countsOn(const std::string &screen)
{
    long moves = -1;
    long toGo = -1;
    sscanf(linesOf(screen).at(7).c_str(), "Moves: %ld   To go: %ld", &moves, &toGo);
    return {moves, toGo};
}

TEST(Play, theScreenShowsTheRingsAsAFrameDoesWithEachRingsKey)
{
    const Played played = play("1111111", "0000000", keysOf("1q"));
    ASSERT_EQ(played.screens.size(), 2u);
    const std::vector<std::string> first = linesOf(played.screens[0]);
    EXPECT_EQ(first[2], "OOOOOOO");
    EXPECT_EQ(first[3], "       ") << "no arrow before the first move";
    EXPECT_EQ(first[4], "1234567");
    EXPECT_EQ(first[7], "Moves: 0   To go: 85   Place: 85 of 0 to 127, the goal at 0");
    const std::vector<std::string> second = linesOf(played.screens[1]);
    EXPECT_EQ(second[2], "vOOOOOO");
    EXPECT_EQ(second[3], "O      ");
    EXPECT_EQ(second[7], "Moves: 1   To go: 84   Place: 84 of 0 to 127, the goal at 0");
    for (const std::string &line : first) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_EQ(first.size(), 13u);
    EXPECT_EQ(linesOf(play("000000000000", "111111111111", keysOf("q")).screens[0])[4], "1234567890-=");
}

TEST(Play, aRefusedMoveNamesTheRuleAndChangesNothingElse)
{
    const struct {
        const char *from;
        int key;
        const char *message;
    } cases[] = {
        {"1111111", '4', "Ring 4 cannot move: rings 1 to 2 must be off"},
        {"1010000", '3', "Ring 3 cannot move: ring 2 must be on and ring 1 must be off"},
        {"0000001", '7', "Ring 7 cannot move: ring 6 must be on"},
        {"1111111", '9', "There is no ring 9 in a game of 7 rings"},
        {"11", '-', "There is no ring 11 in a game of 2 rings"},
        {"1111111", 'x', "Keys: 1-9 0 - = move a ring, h hint, u undo, s solve, q quit"},
        {"1111111", keyOther, "Keys: 1-9 0 - = move a ring, h hint, u undo, s solve, q quit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const Played played = play(c.from, std::string(strlen(c.from), '0'), {c.key, 'q'});
        ASSERT_EQ(played.screens.size(), 2u);
        EXPECT_EQ(messageOn(played.screens[1]), c.message);
        std::vector<std::string> before = linesOf(played.screens[0]);
        std::vector<std::string> after = linesOf(played.screens[1]);
        before[9] = after[9] = "";
        EXPECT_EQ(after, before);
    }
}

// The hint read off the screen as a person would take it: the move it names
// must be allowed and bring the goal one move nearer, by a search over the
// rule that shares nothing with the game.
std::string hintFault(const Position &position, const Position &goal, const std::vector<int> &distanceToGoal,
                      Rule rule = Rule::single)
{
    const Played played = play(positionText(position), positionText(goal), keysOf("?q"), 500, rule);
    const std::string hint = messageOn(played.screens.at(1));
    int ring = 0;
    char word[8] = {};
    const bool both = sscanf(hint.c_str(), "Hint: rings 1 and 2 %7s", word) == 1;
    if (!both && (sscanf(hint.c_str(), "Hint: ring %d %7s", &ring, word) != 2 || ring < 1 || ring > position.rings)) {
        return "no hint: " + hint;
    }
    const uint32_t after = position.on ^ (both ? 3U : uint32_t{1} << (ring - 1));
    const bool up = ((after >> (both ? 0 : ring - 1)) & 1) != 0;
    const bool allowedHere =
        both ? rule == Rule::withDouble && doubleAllowed(position.on, position.rings) : ruleAllows(position.on, ring);
    if (!allowedHere || std::string(word) != (up ? "Up" : "Down")) {
        return "not a move: " + messageOn(played.screens.at(1));
    }
    if (distanceToGoal[after] != distanceToGoal[position.on] - 1) {
        return "not on a shortest way: " + messageOn(played.screens.at(1));
    }
    return "";
}

TEST(Play, theHintIsTheFirstMoveOfAShortestWayEverywhere)
{
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (int rings = 1; rings <= 6; ++rings) {
            const uint32_t count = uint32_t{1} << rings;
            for (uint32_t goalOn = 0; goalOn < count; ++goalOn) {
                const Position goal = {rings, goalOn};
                if (rings > 4 && goal != allOff(rings) && goal != allOn(rings)) {
                    continue;  // every goal up to four rings, the two ends beyond
                }
                // the rule goes both ways
                const std::vector<int> distanceToGoal = distancesFrom(rings, goalOn, rule == Rule::withDouble);
                for (uint32_t on = 0; on < count; ++on) {
                    const Position position = {rings, on};
                    if (position != goal) {
                        const std::string fault = hintFault(position, goal, distanceToGoal, rule);
                        ASSERT_EQ(fault, "") << positionText(position) << " to " << positionText(goal);
                    }
                }
            }
        }
    }
}

// Key d: the double move where rings 1 and 2 are alike, refused otherwise
// and in a game of the single rule; the screen names the rule.
TEST(Play, theDoubleMoveByKeyD)
{
    const Played played = play("1111111", "0000000", keysOf("duUhq"), 500, Rule::withDouble);
    ASSERT_EQ(played.screens.size(), 5u);
    const std::vector<std::string> first = linesOf(played.screens[0]);
    EXPECT_EQ(first[0], "Chinese rings, 7 rings with the double move: take them all off");
    EXPECT_EQ(first[7], "Moves: 0   To go: 64   Place: 85 of 0 to 127, the goal at 0");
    EXPECT_EQ(first[12], "d rings 1+2    h hint    u undo    U redo    r restart    s solve    q quit");
    const std::vector<std::string> afterD = linesOf(played.screens[1]);
    EXPECT_EQ(afterD[2], "vvOOOOO");
    EXPECT_EQ(afterD[3], "OO     ");
    EXPECT_EQ(afterD[7], "Moves: 1   To go: 65   Place: 87 of 0 to 127, the goal at 0") << "off the shortest way";
    EXPECT_EQ(messageOn(played.screens[2]), "Undone: rings 1 and 2 are back");
    EXPECT_EQ(messageOn(played.screens[3]), "Redone: rings 1 and 2 again");
    EXPECT_EQ(messageOn(played.screens[4]), "Hint: rings 1 and 2 Up");
    EXPECT_EQ(played.ending, "Left at 0011111 after 1 move, 65 to go: chinese-rings --play --double --from 0011111\n");

    const struct {
        const char *from;
        Rule rule;
        const char *message;
    } refused[] = {
        {"1011111", Rule::withDouble, "Rings 1 and 2 cannot move together: one is on and the other off"},
        {"0100", Rule::withDouble, "Rings 1 and 2 cannot move together: one is on and the other off"},
        {"1", Rule::withDouble, "There is no ring 2 in a game of 1 ring"},
        {"1111111", Rule::single, "Rings 1 and 2 move together only in a game started with --double"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.message);
        const Played refusedGame = play(c.from, std::string(strlen(c.from), '0'), keysOf("dq"), 500, c.rule);
        ASSERT_EQ(refusedGame.screens.size(), 2u);
        EXPECT_EQ(messageOn(refusedGame.screens[1]), c.message);
        EXPECT_EQ(positionOn(refusedGame.screens[1]), c.from);
        EXPECT_EQ(countsOn(refusedGame.screens[1]).first, 0);
    }
    const std::vector<std::string> single = linesOf(play("1111111", "0000000", keysOf("q")).screens[0]);
    EXPECT_EQ(single[0], "Chinese rings, 7 rings: take them all off") << "the single rule's screen as it was";
    EXPECT_EQ(single[12], "h hint    u undo    U redo    r restart    s solve    q quit");
}

TEST(Play, undoAndRedoReturnExactly)
{
    std::mt19937 random(7);
    std::vector<int> keys;
    for (int i = 0; i < 60; ++i) {
        keys.push_back("1234567"[random() % 7]);
    }
    const Played moving = play("1111111", "0000000", keys);
    std::vector<std::string> visited = {positionOn(moving.screens[0])};
    for (const std::string &screen : moving.screens) {
        if (positionOn(screen) != visited.back()) {
            visited.push_back(positionOn(screen));
        }
    }
    const size_t made = visited.size() - 1;
    ASSERT_GT(made, 10u);
    keys.insert(keys.end(), made + 1, 'u');  // one too many: nothing to undo
    for (size_t i = 0; i <= made; ++i) {
        keys.push_back(i % 2 == 0 ? 'U' : 18);  // Ctrl-R redoes too
    }
    const Played played = play("1111111", "0000000", keys);
    const size_t undoneAt = moving.screens.size() - 1;  // the screen after the last move
    for (size_t i = 0; i <= made; ++i) {
        const std::string &undone = played.screens.at(undoneAt + 1 + i);
        EXPECT_EQ(positionOn(undone), visited[made - std::min(i + 1, made)]) << "undo " << i + 1;
    }
    EXPECT_EQ(messageOn(played.screens[undoneAt + made + 1]), "Nothing to undo");
    EXPECT_EQ(countsOn(played.screens[undoneAt + made + 1]).first, 0);
    for (size_t i = 0; i <= made; ++i) {
        const std::string &redone = played.screens.at(undoneAt + made + 2 + i);
        EXPECT_EQ(positionOn(redone), visited[std::min(i + 1, made)]) << "redo " << i + 1;
    }
    EXPECT_EQ(messageOn(played.screens.back()), "Nothing to redo");
    std::vector<std::string> redone = linesOf(played.screens.back());
    std::vector<std::string> original = linesOf(moving.screens.back());
    redone[9] = original[9] = "";
    EXPECT_EQ(redone, original) << "not the same game after redo";
    // a new move after an undo drops what could be redone
    const Played branched = play("1111111", "0000000", keysOf("1u2U"));
    EXPECT_EQ(messageOn(branched.screens.back()), "Nothing to redo");
}

TEST(Play, chosenRingsMoveWithSpaceOrEnterAndRestartGoesBack)
{
    const std::vector<int> keys = {keyLeft, keyRight, ' ', 'r', keyRight, keyLeft, '\r', keyLeft, '\n', 'x'};
    const Played played = play("1100", "0000", keys);
    std::vector<std::string> positions(played.screens.size());
    std::transform(played.screens.begin(), played.screens.end(), positions.begin(), positionOn);
    EXPECT_EQ(positions, (std::vector<std::string>{"1100", "1100", "1100", "1000", "1100", "1100", "1100", "1000",
                                                   "1000", "0000"}));
    EXPECT_EQ(linesOf(played.screens[1])[5], "*") << "Left stops at ring 1";
    EXPECT_EQ(linesOf(played.screens[2])[5], " *") << "the chosen ring is marked under its key";
    EXPECT_EQ(countsOn(played.screens[4]).first, 0) << "restart starts the count afresh";
    EXPECT_EQ(messageOn(played.screens.back()), "Solved in 2 moves; the shortest way takes 2. Any key leaves.");
    EXPECT_EQ(played.ending, "Solved 4 rings in 2 moves; the shortest way takes 2.\n");
    EXPECT_TRUE(gameConsole().keys.empty()) << "a key after the solved screen leaves";
    // 0, - and = are rings 10, 11 and 12
    EXPECT_EQ(positionOn(play("000000001000", "000000000000", keysOf("0q")).screens.at(1)), "000000001100");
    EXPECT_EQ(positionOn(play("000000000110", "000000000000", keysOf("-q")).screens.at(1)), "000000000100");
}

TEST(Play, solveReachesTheGoalInToGoMovesAtTheChosenPace)
{
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (const auto &[from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"1111111", "0000000"}, {"0110100", "1111111"}, {"0110100", "1011001"}, {"1", "0"}}) {
            SCOPED_TRACE(from + " to " + to);
            const long shortest = movesBetween(positionOf(from), positionOf(to), rule);
            const Played played = play(from, to, keysOf("s"), 40, rule);
            // the start, the start again as the solve begins, after each move
            ASSERT_EQ(static_cast<long>(played.screens.size()), shortest + 2);
            for (long i = 0; i <= shortest; ++i) {
                EXPECT_EQ(countsOn(played.screens[static_cast<size_t>(i + 1)]), std::make_pair(i, shortest - i));
            }
            EXPECT_EQ(positionOn(played.screens.back()), to);
            std::vector<long long> beats;  // one move per 40 ms, each on the beat after the one before
            const std::vector<long long> &deadlines = gameConsole().deadlines;
            std::copy_if(deadlines.begin(), deadlines.end(), std::back_inserter(beats),
                         [](long long deadline) { return deadline != noDeadline; });
            ASSERT_EQ(static_cast<long>(beats.size()), shortest);
            for (size_t i = 0; i < beats.size(); ++i) {
                EXPECT_EQ(beats[i], 40 * static_cast<long long>(i + 1));
            }
            EXPECT_EQ(played.ending, "Solved " + std::to_string(from.size()) + " ring" + (from.size() == 1 ? "" : "s") +
                                         " in " + std::to_string(shortest) + " move" + (shortest == 1 ? "" : "s") +
                                         "; the shortest way takes " + std::to_string(shortest) + ".\n");
            EXPECT_EQ(played.end, RunEnd::over);
        }
    }
    EXPECT_EQ(play("1111111", "0000000", keysOf("s"), 40, Rule::withDouble).ending,
              "Solved 7 rings in 64 moves; the shortest way takes 64.\n");
}

TEST(Play, anyKeyStopsTheSolveAndHandsTheRingsBack)
{
    const Played played = play("1111111", "0000000", {'s', keyTimeout, keyRedraw, keyTimeout, 'x', 'q'});
    EXPECT_EQ(messageOn(played.screens.back()), "Stopped: the rings are yours again");
    EXPECT_EQ(countsOn(played.screens.back()).first, 2);  // 1 Down, 3 Down; the redraw made no move
    // a redraw (a resize, a return from a stop) keeps the move's deadline rather than starting its hold again
    EXPECT_EQ(gameConsole().deadlines, (std::vector<long long>{noDeadline, 500, 1000, 1000, 1500, noDeadline}));
    EXPECT_EQ(played.ending, "Left at 0101111 after 2 moves, 83 to go: chinese-rings --play --from 0101111\n");
}

// The final line's command starts the same game from where it was left.
TEST(Play, theLineOnLeavingStartsTheSameGameAgain)
{
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (const auto &[from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"1111111", "0000000"}, {"000", "111"}, {"0110100", "1011001"}}) {
            const Played played = play(from, to, {'1', 'h', '1', 'd', '1', 27}, 500, rule);
            ASSERT_EQ(played.ending.rfind("Left at ", 0), 0u) << played.ending;
            const std::string command = played.ending.substr(played.ending.find(": ") + 2);
            std::istringstream words(command);
            std::vector<std::string> argv;
            for (std::string word; words >> word;) {
                argv.push_back(word);
            }
            std::vector<char *> pointers(argv.size() + 1, nullptr);
            std::transform(argv.begin(), argv.end(), pointers.begin(), [](std::string &word) { return word.data(); });
            const Options options = parseOptions(static_cast<int>(argv.size()), pointers.data(), {true, true});
            EXPECT_EQ(options.action, Action::play) << command;
            EXPECT_EQ(positionText(options.from), positionOn(played.screens.back())) << command;
            EXPECT_EQ(positionText(options.to), to) << command;
            EXPECT_EQ(options.rule, rule) << command;
            const long toGo = countsOn(played.screens.back()).second;
            EXPECT_NE(played.ending.find(std::to_string(toGo) + " to go"), std::string::npos) << played.ending;
            // the game it starts shows the same screen, bar the move count and the message
            const Played resumed =
                play(positionText(options.from), positionText(options.to), keysOf("q"), 500, options.rule);
            std::vector<std::string> before = linesOf(played.screens.back());
            std::vector<std::string> after = linesOf(resumed.screens.at(0));
            EXPECT_EQ(after[7].substr(after[7].find("To go")), before[7].substr(before[7].find("To go")));
            EXPECT_EQ(after[0], before[0]);
            EXPECT_EQ(after[12], before[12]);
        }
    }
}

TEST(Play, aStartAtTheGoalOrTooManyRingsTakeNoScreen)
{
    Played played = play("0110", "0110", {});
    EXPECT_EQ(played.ending, "Nothing to do: the rings are already there.\n");
    EXPECT_EQ(played.end, RunEnd::nothingToDo);
    EXPECT_EQ(gameConsole().openings, 0);
    gameConsole() = GameConsole{};
    EXPECT_EQ(captureOutput([] { EXPECT_EQ(playGame(13, {}, {}, 500), RunEnd::refused); }), "Too many items\n");
    EXPECT_EQ(gameConsole().openings, 0);
}

}  // namespace
