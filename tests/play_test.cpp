// The game with a scripted keyboard: the rule, hints, undo and redo, the
// solve key, and the line that lets a game be picked up again.
#include "play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "console.h"
#include "fake_console.h"
#include "frames.h"
#include "options.h"
#include "platform_words.h"
#include "position.h"
#include "save.h"
#include "saved_game.h"
#include "search.h"
#include "text_width.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A game begun as main begins one, its refusal said by the same call, then
// played on the full screen.
RunEnd playStarted(const GameStart &start, GameLook look)
{
    return start.begins ? playOnScreen(start, look) : sayRefusal(start);
}

RunEnd playGame(int ringCount, Position from, Position to, GameLook look, Rule rule = Rule::single)
{
    return playStarted(startNewGame(ringCount, from, to, rule), look);
}

RunEnd continueGame(GameLook look)
{
    return playStarted(startSavedGame(), look);
}

struct Played {
    RunEnd end;
    std::string ending;                // what was printed on leaving
    std::vector<std::string> screens;  // every screen drawn
};

struct Size {
    int columns;
    int lines;
};

// A game in a terminal of the given size, with a folder of its own for the
// saved game (emptied first unless keepSave).
Played play(const std::string &from, const std::string &to, std::vector<int> keys, int delay = 500,
            Size size = {80, 24}, bool keepSave = false, Rule rule = Rule::single)
{
    if (!keepSave) {
        emptyStateFolder();
    }
    gameConsole() = GameConsole{};
    gameConsole().keys = std::move(keys);
    gameConsole().columns = size.columns;
    gameConsole().lines = size.lines;
    Played played = {};
    played.ending = captureOutput([&] {
        played.end =
            playGame(static_cast<int>(from.size()), positionOf(from), positionOf(to), {delay, false, false}, rule);
    });
    played.screens = gameConsole().screens;
    EXPECT_FALSE(gameConsole().open) << "the screen was not given back";
    return played;
}

// The same, under the double rule.
Played playDouble(const std::string &from, const std::string &to, std::vector<int> keys, int delay = 500,
                  Size size = {80, 24})
{
    return play(from, to, std::move(keys), delay, size, false, Rule::withDouble);
}

Played continued(std::vector<int> keys)
{
    gameConsole() = GameConsole{};
    gameConsole().keys = std::move(keys);
    Played played = {};
    played.ending = captureOutput([&] { played.end = continueGame({500, false, false}); });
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

// The line of the ring keys, which has "Goal" beside it.
size_t keyLineOf(const std::vector<std::string> &lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind('1', 0) == 0 && lines[i].find("Goal") != std::string::npos) {
            return i;
        }
    }
    ADD_FAILURE() << "no ring keys on the screen";
    return 2;
}

// The first count characters of a line, blanks where it is shorter.
std::string firstColumns(const std::string &line, size_t count)
{
    return (line + std::string(count, ' ')).substr(0, count);
}

// Reads the rings back from the two rows, as a person reads the screen.
std::string positionOn(const std::string &screen)
{
    const std::vector<std::string> lines = linesOf(screen);
    const size_t keys = keyLineOf(lines);
    const size_t rings = lines[keys].find(' ');
    const std::string top = firstColumns(lines.at(keys - 2), rings);
    const std::string bottom = firstColumns(lines.at(keys - 1), rings);
    std::string position;
    for (size_t i = 0; i < rings; ++i) {
        EXPECT_NE(top[i] == 'O', bottom[i] == 'O') << "column " << i << " of\n" << screen;
        position += top[i] == 'O' ? '1' : '0';
    }
    return position;
}

// The message of the full layout: two lines, read as one.
std::string messageOn(const std::string &screen)
{
    const std::vector<std::string> lines = linesOf(screen);
    return lines.at(10) + (lines.at(11).empty() ? "" : " " + lines[11]);
}

std::string countLineOf(const std::string &screen)
{
    const std::vector<std::string> lines = linesOf(screen);
    const auto found =
        std::find_if(lines.begin(), lines.end(), [](const std::string &line) { return line.rfind("Moves: ", 0) == 0; });
    return found != lines.end() ? *found : "";
}

// "Moves: 3   To go: 7 ..." read back.
std::pair<long, long> countsOn(const std::string &screen)
{
    long moves = -1;
    long left = -1;
    const std::string line = countLineOf(screen);
    const size_t toGoAt = line.find("To go: ");
    sscanf(line.c_str(), "Moves: %ld", &moves);
    if (toGoAt != std::string::npos) {
        sscanf(line.c_str() + toGoAt, "To go: %ld", &left);
    }
    return {moves, left};
}

TEST(Play, theScreenShowsTheRingsBesideTheGoalWithEachRingsKeyAndWhatMayMove)
{
    const Played played = play("1111111", "0000000", keysOf("1q"));
    ASSERT_EQ(played.screens.size(), 2u);
    const std::vector<std::string> first = linesOf(played.screens[0]);
    EXPECT_EQ(first, (std::vector<std::string>{
                         "Chinese rings, 7 rings: take them all off",
                         "",
                         "OOOOOOO",
                         "          OOOOOOO",
                         "1234567   Goal",
                         "++        + may move now",
                         "*         * chosen: Space moves it",
                         "",
                         "Moves: 0   To go: 85",
                         "Way: @------------------------------------------------------------------------G",
                         "",
                         "",
                         "",
                         "Ring 1 moves freely. Any other ring moves only when the ring just before it is",
                         "on and every ring before that is off.",
                         "",
                         "1-7 move that ring    Left Right choose one    Space Enter move it    h hint",
                         "? F1 help    u undo    U Ctrl-R redo    r restart    s solve    q Esc leave",
                     }));
    const std::vector<std::string> second = linesOf(played.screens[1]);
    EXPECT_EQ(second[2], "vOOOOOO");
    EXPECT_EQ(second[3], "O         OOOOOOO");
    EXPECT_EQ(second[5], "+ +       + may move now");
    EXPECT_EQ(second[8], "Moves: 1   To go: 84");
    // a goal that is neither end is drawn as it is, and the legend names only this game's keys
    const std::vector<std::string> other = linesOf(play("10011", "01100", keysOf("q")).screens.at(0));
    EXPECT_EQ(other[0], "Chinese rings, 5 rings: bring them to 01100");
    EXPECT_EQ(std::vector<std::string>(other.begin() + 2, other.begin() + 5),
              (std::vector<std::string>{"O  OO    OO", " OO     O  OO", "12345   Goal"}));
    for (const auto &[rings, legend] : std::vector<std::pair<int, std::string>>{{1, "1 move"},
                                                                                {5, "1-5 move"},
                                                                                {9, "1-9 move"},
                                                                                {10, "1-9 0 move"},
                                                                                {11, "1-9 0 - move"},
                                                                                {12, "1-9 0 - = move"}}) {
        const std::vector<std::string> lines = linesOf(play(std::string(static_cast<size_t>(rings), '1'),
                                                            std::string(static_cast<size_t>(rings), '0'), keysOf("q"))
                                                           .screens.at(0));
        EXPECT_EQ(lines.at(16).rfind(legend + " that ring", 0), 0u) << lines[16];
        EXPECT_EQ(lines[4].substr(0, static_cast<size_t>(rings)),
                  std::string("1234567890-=", static_cast<size_t>(rings)));
    }
}

// With fewer lines or columns the screen drops the title, the blank lines
// and the longer words, and never writes into the last column or past the
// last line; below the smallest layout it says how large it must be.
TEST(Play, eachScreenSizeGetsTheLargestLayoutThatFits)
{
    const struct {
        const char *from;
        Size size;
        bool title;
        bool rings;
    } cases[] = {
        {"1111111", {80, 24}, true, true},      {"1111111", {80, 15}, true, true},
        {"1111111", {80, 12}, true, true},      {"1111111", {60, 12}, true, true},
        {"1111111", {40, 12}, true, true},      {"1111111", {40, 8}, false, true},
        {"111111111111", {30, 12}, true, true}, {"11111", {20, 7}, false, true},
        {"1111111", {20, 5}, false, false},     {"111111111111", {20, 24}, false, false},
        {"1111111", {80, 6}, false, false},     {"11111", {19, 7}, false, false},
    };
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.from) + " at " + std::to_string(c.size.columns) + "x" +
                         std::to_string(c.size.lines) + (rule == Rule::withDouble ? " with the double move" : ""));
            const std::string goal(strlen(c.from), '0');
            const Played played = play(c.from, goal, keysOf("1q"), 500, c.size, false, rule);
            for (const std::string &screen : played.screens) {
                const std::vector<std::string> lines = linesOf(screen);
                EXPECT_LE(static_cast<int>(lines.size()), c.size.lines) << screen;
                for (const std::string &line : lines) {
                    EXPECT_LT(static_cast<int>(line.size()), c.size.columns) << line;
                }
                EXPECT_EQ(lines[0].find(" rings: take them all off") != std::string::npos ||
                              lines[0].find(" rings with the double move: take them all off") != std::string::npos ||
                              lines[0].find(" rings, double move") != std::string::npos,
                          c.title)
                    << screen;
                EXPECT_EQ(screen.find("Too small") == std::string::npos, c.rings) << screen;
                if (c.rings) {
                    EXPECT_NE(countLineOf(screen), "") << screen;
                    EXPECT_NE(screen.find(" q"), std::string::npos) << "no key line in\n" << screen;
                    EXPECT_EQ(screen.find(" d") != std::string::npos, rule == Rule::withDouble)
                        << "the d key listed only under the double rule:\n"
                        << screen;
                }
            }
            if (c.rings) {
                EXPECT_EQ(positionOn(played.screens.at(1)), "0" + std::string(c.from + 1));
            }
        }
    }
}

// The size that the too-small line asks for is the least that shows the
// game: one column or one line fewer does not.
TEST(Play, tooSmallNamesTheLeastSizeThatShowsTheGame)
{
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (const char *from : {"1", "11111", "111111111111", "010101010101", "001100"}) {
            SCOPED_TRACE(std::string(from) + (rule == Rule::withDouble ? " with the double move" : ""));
            const std::string goal(strlen(from), '0');
            const auto firstScreen = [&](Size size) {
                return play(from, goal, keysOf("q"), 500, size, false, rule).screens.at(0);
            };
            const std::string screen = firstScreen({60, 3});
            int columns = 0;
            int lines = 0;
            ASSERT_EQ(
                sscanf(screen.c_str(), "Too small: make " THE_TERMINAL_WINDOW " at least %dx%d", &columns, &lines), 2)
                << screen;
            EXPECT_EQ(screen, "Too small: make " THE_TERMINAL_WINDOW " at least " + std::to_string(columns) + "x" +
                                  std::to_string(lines));
            EXPECT_EQ(firstScreen({columns, lines}).find("Too small"), std::string::npos);
            EXPECT_NE(firstScreen({columns - 1, lines}).find("Too small"), std::string::npos);
            EXPECT_NE(firstScreen({columns, lines - 1}).find("Too small"), std::string::npos);
        }
    }
    // too small, keys but those that leave wait for a size that fits; a narrow terminal gets the lines wrapped,
    // the leaving line's too, the command whole on a line of its own
    const Played waiting = play("11111", "00000", keysOf("1q"), 500, {12, 4});
    EXPECT_EQ(linesOf(waiting.screens.at(0)),
              (std::vector<std::string>{
                  "Too small:", "make the",
                  THE_TERMINAL_WINDOW == std::string("the console") ? "console at" : "terminal at", "least 20x7"}));
    EXPECT_EQ(waiting.ending, "Left at\n11111 after\n0 moves, 21\nto go:\nchinese-rings --play -n 5\n");
}

TEST(Play, aRefusedMoveNamesTheRuleAndChangesNothingElse)
{
    const char *const allKeys = "That key does nothing here: ? or F1 shows the keys";
    const struct {
        const char *from;
        int key;
        const char *message;
    } cases[] = {
        {"1111111", '4', "Ring 4 cannot move: rings 1 and 2 must be off"},
        {"1011", '4', "Ring 4 cannot move: ring 1 must be off"},
        {"1010000", '3', "Ring 3 cannot move: ring 2 must be on and ring 1 must be off"},
        {"0000001", '7', "Ring 7 cannot move: ring 6 must be on"},
        {"1111111", '9', "There is no ring 9 in a game of 7 rings"},
        {"11", '-', "- is ring 11's key; this game has rings 1 and 2"},
        {"1111111", 'x', allKeys},
        {"1111111", keyOther, allKeys},
        {"1111111", keyUp, allKeys},
        {"1111111", keyDown, allKeys},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const Played played = play(c.from, std::string(strlen(c.from), '0'), {c.key, 'q'});
        ASSERT_EQ(played.screens.size(), 2u);
        EXPECT_EQ(messageOn(played.screens[1]), c.message);
        std::vector<std::string> before = linesOf(played.screens[0]);
        std::vector<std::string> after = linesOf(played.screens[1]);
        before[10] = after[10] = before[11] = after[11] = "";
        before[6] = after[6] = "";  // the chosen ring follows the ring named
        EXPECT_EQ(after, before);
    }
}

// The refusal in words, from the rule's conditions for ring k as the rule
// states them: ring k - 1 on, every ring before it off. The failing ones
// are named, the rings in the way together once, three or more next to
// each other as one stretch.
std::string refusalByTheRule(const std::string &position, int ring)
{
    std::vector<std::string> failing;
    if (ring > 1 && position[static_cast<size_t>(ring - 2)] == '0') {
        failing.push_back("ring " + std::to_string(ring - 1) + " must be on");
    }
    std::vector<int> inTheWay;
    for (int before = 1; before <= ring - 2; ++before) {
        if (position[static_cast<size_t>(before - 1)] == '1') {
            inTheWay.push_back(before);
        }
    }
    std::vector<std::string> named;
    for (size_t i = 0; i < inTheWay.size();) {
        size_t j = i;
        while (j + 1 < inTheWay.size() && inTheWay[j + 1] == inTheWay[j] + 1) {
            ++j;
        }
        if (j >= i + 2) {
            named.push_back(std::to_string(inTheWay[i]) + " to " + std::to_string(inTheWay[j]));
        } else {
            for (size_t k = i; k <= j; ++k) {
                named.push_back(std::to_string(inTheWay[k]));
            }
        }
        i = j + 1;
    }
    if (!named.empty()) {
        std::string rings = inTheWay.size() == 1 ? "ring " : "rings ";
        for (size_t i = 0; i < named.size(); ++i) {
            rings += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
        }
        failing.push_back(rings + " must be off");
    }
    if (failing.empty()) {
        return "";
    }
    std::string text = "Ring " + std::to_string(ring) + " cannot move: " + failing[0];
    for (size_t i = 1; i < failing.size(); ++i) {
        text += " and " + failing[i];
    }
    return text;
}

TEST(Play, everyRefusalNamesExactlyTheRingsInTheWay)
{
    for (int rings = 1; rings <= 6; ++rings) {
        for (uint32_t on = 0; on < (uint32_t{1} << rings); ++on) {
            const std::string from = positionText({rings, on});
            const std::string to = positionText(on == 0 ? allOn(rings) : allOff(rings));
            for (int ring = 1; ring <= rings; ++ring) {
                const Played played = play(from, to, {"1234567890-="[ring - 1], 'q'});
                const std::string wanted = refusalByTheRule(from, ring);
                if (wanted.empty()) {
                    ASSERT_NE(positionOn(played.screens.at(1)), from) << from << " ring " << ring;
                } else {
                    ASSERT_EQ(messageOn(played.screens.at(1)), wanted) << from;
                }
            }
        }
    }
    const std::vector<std::string> first = linesOf(play("1011", "0000", {'q'}).screens.at(0));
    EXPECT_EQ(first.at(13) + " " + first.at(14),
              "Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring "
              "before that is off.")
        << "the rule stays in view";
}

// The hint read off the screen as a person would take it: the move it names
// must be allowed and bring the goal one move nearer, by a search over the
// rule that shares nothing with the game.
std::string hintFault(const Position &position, const Position &goal, const std::vector<int> &distanceToGoal, Rule rule)
{
    const Played played = play(positionText(position), positionText(goal), keysOf("hq"), 500, {80, 24}, false, rule);
    const std::string hint = messageOn(played.screens.at(1));
    int ring = 0;
    char verb[8] = {};
    char word[8] = {};
    const bool both = sscanf(hint.c_str(), "Hint: %7s rings 1 and 2 %7s", verb, word) == 2;
    if (!both &&
        (sscanf(hint.c_str(), "Hint: %7s ring %d %7s", verb, &ring, word) != 3 || ring < 1 || ring > position.rings)) {
        return "no hint: " + hint;
    }
    const uint32_t after = position.on ^ (both ? 3U : uint32_t{1} << (ring - 1));
    const bool up = ((after >> (both ? 0 : ring - 1)) & 1) != 0;
    const bool allowedHere =
        both ? rule == Rule::withDouble && doubleAllowed(position.on, position.rings) : ruleAllows(position.on, ring);
    const std::string said = std::string(verb) + " " + word;
    if (!allowedHere || said != (up ? "put on" : "take off")) {
        return "not a move: " + hint;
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
                // either rule goes both ways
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
// and in a game of the single rule; the screen names the rule and the key,
// both arrows mark the double move, and undo and redo name both rings.
TEST(Play, theDoubleMoveByKeyD)
{
    const Played played = playDouble("1111111", "0000000", keysOf("duUhq"));
    ASSERT_EQ(played.screens.size(), 5u);
    const std::vector<std::string> first = linesOf(played.screens[0]);
    EXPECT_EQ(first[0], "Chinese rings, 7 rings with the double move: take them all off");
    EXPECT_EQ(first[5], "++        + may move now");
    EXPECT_EQ(first[8], "Moves: 0   To go: 64");
    EXPECT_EQ(first[14], "on and every ring before that is off. Rings 1 and 2 may also move together,");
    EXPECT_EQ(first[15], "both on or both off.");
    EXPECT_NE(first[17].find("d rings 1+2"), std::string::npos) << first[17];
    const std::vector<std::string> afterD = linesOf(played.screens[1]);
    EXPECT_EQ(afterD[2], "vvOOOOO");
    EXPECT_EQ(afterD[3], "OO        OOOOOOO");
    EXPECT_EQ(afterD[5], "+d +      + may move now, d only with ring 1 (key d)")
        << "ring 2 moves only with ring 1 here";
    EXPECT_EQ(afterD[8], "Moves: 1   To go: 65") << "off the shortest way";
    EXPECT_EQ(messageOn(played.screens[1]), "That takes you further from the goal: 65 to go");
    EXPECT_EQ(messageOn(played.screens[2]), "Undone: rings 1 and 2 are back on");
    EXPECT_EQ(linesOf(played.screens[2])[3].substr(0, 2), "^^") << "both arrows for the ring that went back";
    EXPECT_EQ(messageOn(played.screens[3]), "Redone: rings 1 and 2 off again");
    EXPECT_EQ(messageOn(played.screens[4]), "Hint: put rings 1 and 2 on (key d)");
    EXPECT_EQ(played.ending, "Left at 0011111 after 1 move, 65 to go: chinese-rings --continue\n");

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
        const Played refusedGame =
            play(c.from, std::string(strlen(c.from), '0'), keysOf("dq"), 500, {80, 24}, false, c.rule);
        ASSERT_EQ(refusedGame.screens.size(), 2u);
        EXPECT_EQ(messageOn(refusedGame.screens[1]), c.message);
        EXPECT_EQ(positionOn(refusedGame.screens[1]), c.from);
        EXPECT_EQ(countsOn(refusedGame.screens[1]).first, 0);
    }
    // a one-ring game marks no d
    EXPECT_EQ(linesOf(playDouble("0", "1", keysOf("q")).screens.at(0))[5], "+   + may move now");
    EXPECT_EQ(linesOf(play("0011", "0000", keysOf("q")).screens.at(0))[5], "+  +   + may move now")
        << "no d mark under the single rule";
}

// In every layout the double rule is named, by the title or the rule, and
// its key is listed.
TEST(Play, theDoubleRuleIsNamedInEachLayoutThatHasRoom)
{
    const struct {
        Size size;
        const char *named;
        const char *key;
    } cases[] = {
        {{80, 24}, "Rings 1 and 2 may also move together", "d rings 1+2"},
        {{70, 12}, "Chinese rings, 7 rings with the double move: take them all off", "d 1+2"},
        {{60, 12}, "7 rings with the double move: take them all off", "d 1+2"},
        {{40, 12}, "7 rings, double move: take them all off", "d 1+2"},
        {{30, 10}, "", " d "},
        {{20, 7}, "", " d "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.lines));
        const std::string screen = playDouble("1111111", "0000000", keysOf("q"), 500, c.size).screens.at(0);
        EXPECT_NE(screen.find(c.named), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.key), std::string::npos) << screen;
    }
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
    redone[10] = original[10] = redone[11] = original[11] = "";
    redone[6] = original[6] = "";  // the chosen ring: the one redone last, the one moved last
    EXPECT_EQ(redone, original) << "not the same game after redo";
    // a new move after an undo drops what could be redone
    const Played branched = play("1111111", "0000000", keysOf("1u2U"));
    EXPECT_EQ(messageOn(branched.screens.back()), "Nothing to redo");
}

TEST(Play, chosenRingsMoveWithSpaceOrEnter)
{
    const std::vector<int> keys = {keyLeft, keyRight, ' ', 'r', keyRight, keyLeft, '\r', keyLeft, '\n', 'q'};
    const Played played = play("1100", "0000", keys);
    std::vector<std::string> positions(played.screens.size());
    std::transform(played.screens.begin(), played.screens.end(), positions.begin(), positionOn);
    EXPECT_EQ(positions, (std::vector<std::string>{"1100", "1100", "1100", "1000", "1100", "1100", "1100", "1000",
                                                   "1000", "0000"}));
    EXPECT_EQ(linesOf(played.screens[1])[6], "*      * chosen: Space moves it") << "Left stops at ring 1";
    EXPECT_EQ(linesOf(played.screens[2])[6], " *     * chosen: Space moves it")
        << "the chosen ring is marked under its key";
    EXPECT_EQ(countsOn(played.screens[4]).first, 0) << "restart starts the count afresh";
    EXPECT_EQ(messageOn(played.screens.back()), "Solved 4 rings in 2 moves; the shortest way takes 2.");
    EXPECT_EQ(played.ending, "Solved 4 rings in 2 moves; the shortest way takes 2.\n");
    // 0, - and = are rings 10, 11 and 12
    EXPECT_EQ(positionOn(play("000000001000", "000000000000", keysOf("0q")).screens.at(1)), "000000001100");
    EXPECT_EQ(positionOn(play("000000000110", "000000000000", keysOf("-q")).screens.at(1)), "000000000100");
}

// A restart is one more step: undo takes it back and the moves before it
// are there again, for undo and redo alike; undo marks the ring that went back.
TEST(Play, restartIsUndoneLikeAMove)
{
    const Played played = play("1111111", "0000000", {'1', '3', 'r', 'u', 'u', 'U', 'U', 'U', 'u', 'u', 'q'});
    const std::vector<std::pair<std::string, long>> wanted = {
        {"1111111", 0}, {"0111111", 1}, {"0101111", 2}, {"1111111", 0}, {"0101111", 2}, {"0111111", 1},
        {"0101111", 2}, {"1111111", 0}, {"1111111", 0}, {"0101111", 2}, {"0111111", 1}};
    ASSERT_EQ(played.screens.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(positionOn(played.screens[i]), wanted[i].first) << "screen " << i;
        EXPECT_EQ(countsOn(played.screens[i]).first, wanted[i].second) << "screen " << i;
    }
    EXPECT_EQ(messageOn(played.screens[3]), "Back at the start: u undoes the restart");
    EXPECT_EQ(messageOn(played.screens[4]), "Undone: the restart; the moves before it are back");
    EXPECT_EQ(messageOn(played.screens[8]), "Nothing to redo");
    EXPECT_EQ(messageOn(played.screens[10]), "Undone: ring 3 is back on");
    EXPECT_EQ(linesOf(played.screens[10])[2], " OOOOOO");
    EXPECT_EQ(linesOf(played.screens[10])[3].substr(0, 7), "O ^    ") << "the arrow marks the ring that went back";
    EXPECT_EQ(messageOn(play("1111111", "0000000", keysOf("rq")).screens.at(1)), "Already at the start");
}

// At the goal only undo, restart and leaving do anything, and the screen
// lists just those; q, Q, Esc and Enter leave.
TEST(Play, theSolvedScreenListsOnlyTheKeysThatWork)
{
    const Played played = play("11", "00", {'2', '1', 'h', 'u', '1', 'r', 'u', '\r', 'x'});
    ASSERT_EQ(played.screens.size(), 8u);
    const std::vector<std::string> solvedScreen = linesOf(played.screens[2]);
    EXPECT_EQ(messageOn(played.screens[2]), "Solved 2 rings in 2 moves; the shortest way takes 2.");
    EXPECT_EQ(solvedScreen.back(), "? F1 help    u undo    r restart    q Esc Enter leave");
    EXPECT_EQ(solvedScreen[5], "") << "no ring is marked as one that may move";
    EXPECT_EQ(messageOn(played.screens[3]), "That key does nothing here: ? or F1 shows the keys");
    EXPECT_EQ(positionOn(played.screens[4]), "10");
    EXPECT_EQ(positionOn(played.screens[6]), "11");
    EXPECT_EQ(positionOn(played.screens[7]), "00");
    EXPECT_EQ(played.ending, "Solved 2 rings in 2 moves; the shortest way takes 2.\n");
    EXPECT_EQ(gameConsole().keys, std::vector<int>{'x'}) << "Enter left at the goal";
    for (const int key : std::vector<int>{'q', 'Q', 27}) {
        EXPECT_EQ(play("11", "00", {'2', '1', key, 'x'}).ending, played.ending);
        EXPECT_EQ(play("11", "00", {key, 'x'}).ending,
                  "Left at 11 after 0 moves, 2 to go: chinese-rings --play -n 2\n");
    }
    gameConsole().keys.clear();  // the key left unread goes with the test
}

TEST(Play, theSolveKeysMovesAreCountedApart)
{
    const Played played = play("1111111", "0000000", {'1', '3', 's', keyTimeout, 'x', 'u', 's'}, 40);
    std::vector<std::string> counts;
    std::transform(played.screens.begin(), played.screens.end(), std::back_inserter(counts), countLineOf);
    EXPECT_EQ(counts[3], "Moves: 2   To go: 83");
    EXPECT_EQ(counts[4], "Moves: 3 (1 by the solve key)   To go: 82");
    EXPECT_EQ(counts[5], counts[4]) << "stopped";
    EXPECT_EQ(counts[6], counts[3]) << "undo takes a solve key's move back from its share";
    EXPECT_EQ(played.ending, "Solved 7 rings in 85 moves (83 by the solve key); the shortest way takes 85.\n");
    EXPECT_EQ(messageOn(played.screens.back()),
              "Solved 7 rings in 85 moves (83 by the solve key); the shortest way takes 85.");
}

TEST(Play, solveReachesTheGoalInToGoMovesAtTheChosenPace)
{
    const std::vector<std::tuple<std::string, std::string, Rule, std::string>> cases = {
        {"1111111", "0000000", Rule::single,
         "Solved 7 rings in 85 moves (85 by the solve key); the shortest way takes 85."},
        {"0110100", "1111111", Rule::single,
         "Solved 7 rings in 58 moves (58 by the solve key); the shortest way takes 58."},
        {"0110100", "1011001", Rule::single,
         "Solved 7 rings in 91 moves (91 by the solve key); the shortest way takes 91."},
        {"1", "0", Rule::single, "Solved 1 ring in 1 move (1 by the solve key); the shortest way takes 1."},
        {"1111111", "0000000", Rule::withDouble,
         "Solved 7 rings in 64 moves (64 by the solve key); the shortest way takes 64."},
        {"0110100", "1011001", Rule::withDouble,
         "Solved 7 rings in 69 moves (69 by the solve key); the shortest way takes 69."},
        {"00", "11", Rule::withDouble, "Solved 2 rings in 1 move (1 by the solve key); the shortest way takes 1."},
    };
    for (const auto &[from, to, rule, solvedLine] : cases) {
        SCOPED_TRACE(from + " to " + to + (rule == Rule::withDouble ? " with the double move" : ""));
        const long shortest = movesBetween(positionOf(from), positionOf(to), rule);
        const Played played = play(from, to, keysOf("s"), 40, {80, 24}, false, rule);
        // the start, the start again as the solve begins, after each move
        ASSERT_EQ(static_cast<long>(played.screens.size()), shortest + 2);
        for (long i = 0; i <= shortest; ++i) {
            EXPECT_EQ(countsOn(played.screens[static_cast<size_t>(i + 1)]), std::make_pair(i, shortest - i));
        }
        EXPECT_EQ(positionOn(played.screens.back()), to);
        std::vector<long long> beats;  // one move per 40 ms, each on the beat after the one before
        const std::vector<long long> &deadlines = gameConsole().deadlines;
        std::copy_if(deadlines.begin(), deadlines.end(), std::back_inserter(beats),
                     [](long long deadline) { return deadline >= 0; });
        ASSERT_EQ(static_cast<long>(beats.size()), shortest);
        for (size_t i = 0; i < beats.size(); ++i) {
            EXPECT_EQ(beats[i], 40 * static_cast<long long>(i + 1));
        }
        EXPECT_EQ(played.ending, solvedLine + "\n");
        EXPECT_EQ(played.end, RunEnd::over);
    }
    EXPECT_EQ(playDouble("1111111", "0000000", keysOf("s"), 40).ending,
              "Solved 7 rings in 64 moves (64 by the solve key); the shortest way takes 64.\n");
}

TEST(Play, anyKeyStopsTheSolveAndHandsTheRingsBack)
{
    const Played played = play("1111111", "0000000", {'s', keyTimeout, keyRedraw, keyTimeout, 'x', 'q'});
    EXPECT_EQ(messageOn(played.screens.back()), "Stopped: the rings are yours again");
    EXPECT_EQ(countsOn(played.screens.back()).first, 2);  // 1 Down, 3 Down; the redraw made no move
    // a redraw (a resize, a return from a stop) keeps the move's deadline rather than starting its hold again
    // the game itself only looks whether a key has come (noWait), and there was one each time
    EXPECT_EQ(gameConsole().deadlines, (std::vector<long long>{noWait, 500, 1000, 1000, 1500, noWait}));
    EXPECT_EQ(played.ending,
              "Left at 0101111 after 2 moves (2 by the solve key), 83 to go:\nchinese-rings --continue\n")
        << "too long for 80 columns: broken before the command";
}

// Where the game cannot be saved, the final line's command starts the same
// game from where it was left.
TEST(Play, theLineOnLeavingAnUnsavedGameStartsItAgain)
{
    for (const auto &[from, to, rule] :
         std::vector<std::tuple<std::string, std::string, Rule>>{{"1111111", "0000000", Rule::single},
                                                                 {"000", "111", Rule::single},
                                                                 {"0110100", "1011001", Rule::single},
                                                                 {"1111111", "0000000", Rule::withDouble},
                                                                 {"000", "111", Rule::withDouble},
                                                                 {"0110100", "1011001", Rule::withDouble}}) {
        emptyStateFolder();
        breakStateFolder();
        const Played played = play(from, to, {'1', 'h', '1', 'd', '1', 27}, 500, {80, 24}, true, rule);
        ASSERT_EQ(played.ending.rfind("Left at ", 0), 0u) << played.ending;
        const std::string command = played.ending.substr(played.ending.find("to go:") + 7);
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
        const long left = countsOn(played.screens.back()).second;
        EXPECT_NE(played.ending.find(std::to_string(left) + " to go"), std::string::npos) << played.ending;
        // the game it starts shows the same screen, bar the move count and the message
        const Played resumed =
            play(positionText(options.from), positionText(options.to), keysOf("q"), 500, {80, 24}, true, options.rule);
        const std::vector<std::string> before = linesOf(played.screens.back());
        const std::vector<std::string> after = linesOf(resumed.screens.at(0));
        EXPECT_EQ(after[8].substr(after[8].find("To go")), before[8].substr(before[8].find("To go")));
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after.back(), before.back());
    }
    emptyStateFolder();
}

TEST(Play, aSignalThatAsksToEndLeavesAsQDoes)
{
    const Played played = play("1111111", "0000000", {'1', keyEndRequest, '3'});
    EXPECT_EQ(played.end, RunEnd::signalled);
    EXPECT_EQ(played.ending, "Left at 0111111 after 1 move, 84 to go: chinese-rings --continue\n");
    const Played solving = play("1111111", "0000000", {'s', keyTimeout, keyEndRequest}, 40);
    EXPECT_EQ(solving.end, RunEnd::signalled);
    EXPECT_EQ(solving.ending,
              "Left at 0111111 after 1 move (1 by the solve key), 84 to go:\nchinese-rings --continue -d 40\n");
}

std::string savedFile()
{
    FILE *file = fopen(savedGamePath().c_str(), "rb");
    std::string text;
    for (int c = file != nullptr ? fgetc(file) : EOF; c != EOF; c = fgetc(file)) {
        text += static_cast<char>(c);
    }
    if (file != nullptr) {
        fclose(file);
    }
    return text;
}

void writeSavedFile(const std::string &text)
{
    FILE *file = fopen(savedGamePath().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

// Every change is saved at once, and --continue takes the game up with its
// counts, its undo and its redo; the solved game leaves no save.
TEST(Play, continueTakesTheGameUpExactlyWhereItWasLeft)
{
    const Played first = play("1111111", "0000000", {'1', '3', '1', 'u', 's', keyTimeout, 'x', keyEnd});
    EXPECT_EQ(first.ending,
              "Left at 1101111 after 3 moves (1 by the solve key), 82 to go:\nchinese-rings --continue\n");
    GameRecord saved = {};
    ASSERT_EQ(readSavedText(savedFile(), saved), "");
    EXPECT_EQ(positionText(currentPosition(saved)), "1101111");
    const Played again = continued({'q'});
    EXPECT_EQ(again.end, RunEnd::over);
    std::vector<std::string> before = linesOf(first.screens.back());
    std::vector<std::string> after = linesOf(again.screens.at(0));
    EXPECT_EQ(messageOn(again.screens[0]), "Taken up where it was left: 3 moves made");
    before[10] = after[10] = before[11] = after[11] = "";
    EXPECT_EQ(after, before);
    const Played undone = continued({'u', 'u', 'u', 'u', 'U', 'q'});
    const std::vector<std::string> wanted = {"1101111", "0101111", "0111111", "1111111", "1111111", "0111111"};
    for (size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(positionOn(undone.screens.at(i)), wanted[i]) << i;
    }
    EXPECT_EQ(linesOf(undone.screens[0])[3].substr(0, 3), "^ O") << "the arrow of the last move, as it was";
    const Played finished = continued({'s'});
    EXPECT_EQ(finished.ending, "Solved 7 rings in 85 moves (84 by the solve key); the shortest way takes 85.\n");
    EXPECT_EQ(savedFile(), "") << "a solved game leaves no save";
    gameConsole() = GameConsole{};
    EXPECT_EQ(continueGame({500, false, false}), RunEnd::failed);
    EXPECT_EQ(gameConsole().openings, 0) << "no game to continue";
}

// The save keeps the rule: --continue takes a double game up with its
// double moves, its count and its undo; a save of the first version, which
// had no rule line, is a game of the single rule.
TEST(Play, continueKeepsTheRuleTheGameWasBegunWith)
{
    const Played first = playDouble("1111111", "0000000", keysOf("d1q"));
    EXPECT_EQ(first.ending, "Left at 1011111 after 2 moves, 65 to go: chinese-rings --continue\n");
    EXPECT_NE(savedFile().find("\nrule double\n"), std::string::npos) << savedFile();
    const Played again = continued(keysOf("uudq"));
    ASSERT_EQ(again.screens.size(), 4u);
    EXPECT_EQ(linesOf(again.screens[0])[0], "Chinese rings, 7 rings with the double move: take them all off");
    EXPECT_EQ(countsOn(again.screens[0]), std::make_pair(2L, 65L));
    EXPECT_EQ(messageOn(again.screens[2]), "Undone: rings 1 and 2 are back on");
    EXPECT_EQ(positionOn(again.screens[3]), "0011111");
    EXPECT_EQ(again.ending, "Left at 0011111 after 1 move, 65 to go: chinese-rings --continue\n");
    writeSavedFile("chinese-rings saved game 1\nrings 3\nstart 111\ngoal 000\nposition 011\nmoves 1\n"
                   "solve-key 0\nundo 1\nredo 0\nm 011\n");
    const Played older = continued(keysOf("dq"));
    ASSERT_EQ(older.screens.size(), 2u);
    EXPECT_EQ(linesOf(older.screens[0])[0], "Chinese rings, 3 rings: take them all off");
    EXPECT_EQ(messageOn(older.screens[1]), "Rings 1 and 2 move together only in a game started with --double");
    EXPECT_EQ(older.ending, "Left at 011 after 1 move, 4 to go: chinese-rings --continue\n");
    emptyStateFolder();
}

TEST(Play, aDamagedSaveIsNeitherTakenUpNorReplaced)
{
    emptyStateFolder();
    play("1111", "0000", {'1', 'q'}, 500, {80, 24}, true);
    const std::string damaged = savedFile().substr(0, 40);
    writeSavedFile(damaged);
    gameConsole() = GameConsole{};
    EXPECT_EQ(continueGame({500, false, false}), RunEnd::failed);
    EXPECT_EQ(gameConsole().openings, 0);
    const Played played = play("111", "000", {'1', '3', 'q'}, 500, {120, 24}, true);
    EXPECT_EQ(messageOn(played.screens.at(0)), "The saved game in " + savedGamePath() +
                                                   " cannot be read (cut short after line 2), so "
                                                   "it is kept and this game is not saved.");
    EXPECT_EQ(savedFile(), damaged);
    EXPECT_EQ(played.ending, "Left at 010 after 2 moves, 3 to go: chinese-rings --play --from 010\n");
}

// A new game says that another is saved, and replaces it only once it has
// a move of its own; a save that cannot be made is said once, at the start.
TEST(Play, aNewGameReplacesTheSaveOnlyAtItsFirstMove)
{
    play("1111", "0000", {'1', 'q'});
    const std::string older = savedFile();
    const Played looked = play("111", "000", {'h', 'q'}, 500, {80, 24}, true);
    EXPECT_EQ(messageOn(looked.screens.at(0)),
              "A game left unfinished is saved: chinese-rings -c takes it up. Your first move here replaces it.");
    EXPECT_EQ(savedFile(), older);
    play("111", "000", {'1', 'q'}, 500, {80, 24}, true);
    EXPECT_NE(savedFile(), older);
    EXPECT_EQ(savedFile().find("start 111\n") != std::string::npos, true) << savedFile();
    breakStateFolder();
    // wide enough for the whole message with the long folder a Windows test names
    const Played unsaved = play("1111", "0000", {'1', '3', 'q'}, 500, {200, 24}, true);
    const std::string said = messageOn(unsaved.screens.at(0));
    const std::string folder = savedGamePath().substr(0, savedGamePath().size() - 5);
    EXPECT_EQ(said.rfind("This game is not saved: cannot make " + folder + ": ", 0), 0u) << "the folder wanted named";
    EXPECT_EQ(messageOn(unsaved.screens.at(1)), "That takes you further from the goal: 11 to go") << "said once";
    EXPECT_EQ(messageOn(unsaved.screens.at(2)), "") << "said once";
    EXPECT_EQ(positionOn(unsaved.screens.at(2)), "0101");
    emptyStateFolder();
}

// ? and F1 open the help; any key goes back to the game and does nothing
// else; h stays the hint.
// Sets an environment variable, or unsets it where value is null.
void setVariable(const char *name, const char *value)
{
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

// The large rings in box-drawing characters only where the terminal is
// known to draw them one column wide: in a Chinese, Japanese or Korean
// locale the terminal is asked (a box-drawing character written, the
// cursor's place asked back) and its answer decides; CHINESE_RINGS_BOXES
// chooses without asking.
TEST(Play, boxDrawingOnlyWhereTheTerminalDrawsItOneColumnWide)
{
    const struct {
        const char *locale;
        const char *variable;
        std::vector<int> answer;  // what the terminal gives before the keys
        bool asked;
        bool boxes;
        size_t ambiguousColumns;  // what a box-drawing character counts as after
    } cases[] = {
        {"en_US.UTF-8", nullptr, {}, false, true, 1},
        {"C", nullptr, {}, false, false, 1},
        {"zh_CN.UTF-8", nullptr, {keyPlace + 2}, true, true, 1},       // the cursor in column 2: one column
        {"zh_CN.UTF-8", nullptr, {keyPlace + 3}, true, false, 2},      // in column 3: two
        {"ja_JP.UTF-8", nullptr, {keyTimeout}, true, false, 1},        // no answer
        {"ko_KR.UTF-8", nullptr, {'h', keyPlace + 2}, true, true, 1},  // a key typed first waits its turn
        {"zh_TW.UTF-8", "unicode", {}, false, true, 1},
        {"zh_CN.UTF-8", "ascii", {}, false, false, 1},
        {"en_US.UTF-8", "ascii", {}, false, false, 1},
        {"C", "unicode", {}, false, true, 1},
        {"zh_CN.UTF-8", "other", {keyPlace + 2}, true, true, 1},  // a value it does not know: as unset
    };
    const char *const savedLocale = getenv("LC_ALL");
    const std::string locale = savedLocale != nullptr ? savedLocale : "";
    for (const auto &c : cases) {
        const std::string what = std::string(c.locale) + " " + (c.variable != nullptr ? c.variable : "unset");
        setVariable("LC_ALL", c.locale);
        setVariable("CHINESE_RINGS_BOXES", c.variable);
        emptyStateFolder();
        gameConsole() = GameConsole{};
        gameConsole().placesText = true;
        gameConsole().keys = c.answer;
        gameConsole().keys.push_back('q');
        gameConsole().columns = 80;
        gameConsole().lines = 30;
        const std::string output = captureOutput([&] {
            playGame(4, positionOf("1111"), positionOf("0000"), {500, false, false});
        });
        ASSERT_FALSE(gameConsole().screens.empty()) << what;
        const std::string &first = gameConsole().screens.front();
        EXPECT_EQ(output.find("\u2500\033[6n") != std::string::npos, c.asked) << what;
        EXPECT_EQ(first.find("\u250c\u2500\u2500\u2500\u2510") != std::string::npos, c.boxes) << what << "\n" << first;
        EXPECT_EQ(first.find("+---+") != std::string::npos, !c.boxes) << what << "\n" << first;
        EXPECT_EQ(textColumns("\u2500"), c.ambiguousColumns) << what;
        EXPECT_TRUE(gameConsole().keys.empty()) << what << ": every key read, the one typed first too";
        setAmbiguousColumns(1);
    }
    setVariable("LC_ALL", savedLocale != nullptr ? locale.c_str() : nullptr);
    setVariable("CHINESE_RINGS_BOXES", nullptr);
}

TEST(Play, theHelpScreenOnQuestionMarkAndF1)
{
    for (const int key : {int{'?'}, keyF1}) {
        const Played played = play("1111111", "0000000", {key, 'x', key, 'q', '1', 'h', 'q'});
        ASSERT_EQ(played.screens.size(), 7u);
        EXPECT_EQ(played.screens[1].rfind("Help: any key goes back to the game.", 0), 0u) << played.screens[1];
        EXPECT_EQ(played.screens[2], played.screens[0]) << "x only went back";
        EXPECT_EQ(played.screens[4], played.screens[0]) << "q only went back";
        EXPECT_EQ(positionOn(played.screens[5]), "0111111");
        EXPECT_EQ(messageOn(played.screens[6]), "Hint: take ring 3 off");
    }
}

// With the mouse, a click on a ring or its key moves it, a click on a key
// of the key line acts as that key, a click on nothing does nothing; the
// screen asks for clicks only then.
TEST(Play, clicksActAsTheKeysUnderThem)
{
    const auto click = [](int line, int column) { return keyClick + line * clickColumns + column; };
    emptyStateFolder();
    gameConsole() = GameConsole{};
    gameConsole().keys = {click(2, 0), click(4, 2), click(20, 5), click(17, 14), 'q'};  // ring 1, key 3, nothing, u
    Played played = {};
    played.ending = captureOutput([&] {
        played.end = playGame(7, positionOf("1111111"), positionOf("0000000"), {500, false, true}, Rule::single);
    });
    EXPECT_TRUE(gameConsole().clicks);
    const std::vector<std::string> &screens = gameConsole().screens;
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_EQ(linesOf(screens[0])[17].substr(13, 6), "u undo") << screens[0];
    EXPECT_EQ(positionOn(screens[1]), "0111111");
    EXPECT_EQ(positionOn(screens[2]), "0101111");
    EXPECT_EQ(screens[3], screens[2]) << "the click on nothing changes nothing";
    EXPECT_EQ(positionOn(screens[4]), "0111111") << "u undo clicked";
    EXPECT_FALSE(play("1111111", "0000000", keysOf("q")).screens.empty());
    EXPECT_FALSE(gameConsole().clicks) << "not asked for without the mouse";
}

// With --no-mouse, clicks that a terminal still reports (one left so by a
// game killed outright) move nothing.
TEST(Play, withoutTheMouseClicksMoveNothing)
{
    const auto click = [](int line, int column) { return keyClick + line * clickColumns + column; };
    emptyStateFolder();
    gameConsole() = GameConsole{};
    gameConsole().keys = {click(2, 0), click(4, 2), 'q'};
    Played played = {};
    played.ending = captureOutput([&] {
        played.end = playGame(7, positionOf("1111111"), positionOf("0000000"), {500, false, false}, Rule::single);
    });
    const std::vector<std::string> &screens = gameConsole().screens;
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(positionOn(screens.back()), "1111111") << screens.back();
}

// Every change is on disk before the screen shows it, a line at a time:
// each screen's game is what the save then held.
TEST(Play, everyChangeIsSavedBeforeItIsDrawn)
{
    emptyStateFolder();
    gameConsole() = GameConsole{};
    gameConsole().watchSave = true;
    gameConsole().keys = keysOf("13u1Ur1uuUs");
    gameConsole().keys.insert(gameConsole().keys.end(), {keyTimeout, keyTimeout, 'x', 'q'});
    captureOutput([] { playGame(5, allOn(5), allOff(5), {500, false, false}); });
    const GameConsole &console = gameConsole();
    ASSERT_EQ(console.savesAtDraws.size(), console.screens.size());
    EXPECT_EQ(console.savesAtDraws[0], "") << "nothing saved before the first move";
    for (size_t i = 1; i < console.screens.size(); ++i) {
        GameRecord saved = {};
        ASSERT_EQ(readSavedText(console.savesAtDraws[i], saved), "") << i;
        EXPECT_EQ(positionText(currentPosition(saved)), positionOn(console.screens[i])) << console.screens[i];
        EXPECT_EQ(movesMade(saved), countsOn(console.screens[i]).first) << console.screens[i];
        if (i > 1) {
            EXPECT_EQ(console.savesAtDraws[i].rfind(console.savesAtDraws[i - 1], 0), 0u) << "appended to: " << i;
            EXPECT_LE(console.savesAtDraws[i].size(), console.savesAtDraws[i - 1].size() + 15) << i;
        }
    }
    emptyStateFolder();
}

// Undoing and redoing for ever keeps the journal in proportion to the game:
// it is written whole once it grows much longer.
TEST(Play, theJournalStaysInProportionToTheGame)
{
    std::vector<int> keys = keysOf("13");
    for (int i = 0; i < 3000; ++i) {
        keys.push_back(i % 2 == 0 ? 'u' : 'U');
    }
    keys.push_back('q');
    const Played played = play("1111111", "0000000", keys);
    EXPECT_EQ(played.ending, "Left at 0101111 after 2 moves, 83 to go: chinese-rings --continue\n");
    EXPECT_LT(savedFile().size(), 2000u) << savedFile().size();
    const Played again = continued(keysOf("q"));
    EXPECT_EQ(again.ending, played.ending);
    emptyStateFolder();
}

#ifndef _WIN32
// The lock that another game, in another process, would hold on the save.
int holdSaveElsewhere()
{
    const int file = open(savedGamePath().c_str(), O_RDONLY);
    EXPECT_GE(file, 0);
    EXPECT_EQ(flock(file, LOCK_EX | LOCK_NB), 0);
    return file;
}

// One game at a time plays the saved game: while one holds it, a new game
// says it is not saved and gives the command that starts it again, and
// --continue is refused.
TEST(Play, aSaveHeldByAnotherGameIsLeftAlone)
{
    play("1111111", "0000000", keysOf("1q"));
    const std::string kept = savedFile();
    int other = holdSaveElsewhere();
    const Played second = play("111", "000", keysOf("13q"), 500, {80, 24}, true);
    EXPECT_EQ(messageOn(second.screens.at(0)), "A game in another terminal holds the save: this one is not saved");
    EXPECT_EQ(second.ending, "Left at 010 after 2 moves, 3 to go: chinese-rings --play --from 010\n");
    // a small terminal shows a shorter form whole rather than none
    std::string shown;
    for (const std::string &line : linesOf(play("111", "000", keysOf("q"), 500, {30, 10}, true).screens.at(0))) {
        shown += " " + line;
    }
    EXPECT_NE(shown.find(" Another game holds the save: this one is not saved "), std::string::npos) << shown;
    GameRecord record = {};
    std::string notice;
    EXPECT_EQ(takeUpSave(record, notice), "chinese-rings: the saved game (7 rings at 0111111 after 1 move) is open in "
                                          "another terminal: leave it there to take it up here");
    EXPECT_EQ(savedFile(), kept);
    close(other);
    // a new game that waited while another took the save up finds it held at its first move
    std::string message;
    std::string refusal;
    EXPECT_EQ(lookAtSave(message, refusal), SaveState::notYet);
    other = holdSaveElsewhere();
    record = newRecord(allOn(3), allOff(3));
    takeGameStep(record, positionOf("011"), StepKind::move);
    EXPECT_EQ(keepChange(SaveState::notYet, record, Change::step, message), SaveState::heldElsewhere);
    EXPECT_EQ(message, "A game in another terminal holds the save: this one is not saved");
    EXPECT_EQ(savedFile(), kept);
    close(other);
    // once it is let go, -c takes it up
    const Played again = continued(keysOf("q"));
    EXPECT_EQ(again.ending, "Left at 0111111 after 1 move, 84 to go: chinese-rings --continue\n");
    emptyStateFolder();
}

// Only a regular file is read: a FIFO (which would block a reader) or a
// folder refuses the game at once; a symbolic link is read and written
// where it points, and stays a link.
TEST(Play, aSaveThatIsNoFileIsRefusedAndALinkIsFollowed)
{
    emptyStateFolder();
    const std::string path = savedGamePath();
    for (const bool fifo : {true, false}) {
        emptyStateFolder();
        mkdir(path.substr(0, path.size() - 5).c_str(), 0700);
        ASSERT_EQ(fifo ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
        gameConsole() = GameConsole{};
        EXPECT_EQ(continueGame({500, false, false}), RunEnd::failed);
        EXPECT_EQ(playGame(3, allOn(3), allOff(3), {500, false, false}), RunEnd::failed);
        EXPECT_EQ(gameConsole().openings, 0);
        fifo ? unlink(path.c_str()) : rmdir(path.c_str());
    }
    emptyStateFolder();
    const std::string target = path + "-elsewhere";
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    writeSavedFile("chinese-rings saved game 3\nrings 3\nrule single\nstart 111\ngoal 000\n");
    const Played played = continued(keysOf("13q"));
    EXPECT_EQ(played.ending, "Left at 010 after 2 moves, 3 to go: chinese-rings --continue\n");
    struct stat link = {};
    ASSERT_EQ(lstat(path.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    GameRecord saved = {};
    ASSERT_EQ(readSavedText(savedFile(), saved), "");
    EXPECT_EQ(positionText(currentPosition(saved)), "010");
    for (int i = 0; i < 2000; ++i) {  // written whole, through the link
        continued(keysOf("uUq"));
    }
    ASSERT_EQ(lstat(path.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_LT(savedFile().size(), 1000u);
    unlink(target.c_str());
    emptyStateFolder();
}

// The messages name the real fault: a state folder that is not absolute,
// one under a file.
TEST(Play, aSaveWithNoPlaceSaysWhy)
{
    const char *home = getenv("HOME");
    const std::string oldHome = home != nullptr ? home : "";
    const struct {
        const char *state;
        bool withHome;
        const char *problem;
    } cases[] = {
        {"relative/state", false,
         "This game is not saved: there is no folder for it (XDG_STATE_HOME is not an absolute path and HOME is "
         "not set)."},
        {"", false, "This game is not saved: there is no folder for it (XDG_STATE_HOME and HOME are not set)."},
        {"/dev/null", true, "This game is not saved: cannot make /dev/null/chinese-rings: Not a directory."},
    };
    for (const auto &c : cases) {
        emptyStateFolder();
        setenv("XDG_STATE_HOME", c.state, 1);
        if (!c.withHome) {
            unsetenv("HOME");
        }
        const Played played = play("1111", "0000", keysOf("1q"), 500, {80, 24}, true);
        EXPECT_EQ(messageOn(played.screens.at(0)), c.problem);
        EXPECT_EQ(played.ending, "Left at 0111 after 1 move, 11 to go: chinese-rings --play --from 0111\n");
        setenv("HOME", oldHome.c_str(), 1);
    }
    emptyStateFolder();
}
#endif

TEST(Play, aStartAtTheGoalOrTooManyRingsTakeNoScreen)
{
    Played played = play("0110", "0110", {});
    EXPECT_EQ(played.ending, "Nothing to do: the rings are already there.\n");
    EXPECT_EQ(played.end, RunEnd::nothingToDo);
    EXPECT_EQ(gameConsole().openings, 0);
    gameConsole() = GameConsole{};
    EXPECT_EQ(captureOutput([] {
                  EXPECT_EQ(playGame(13, {}, {}, {500, false, false}), RunEnd::refused);
              }),
              "Too many items\n");
    EXPECT_EQ(gameConsole().openings, 0);
}

}  // namespace
