// The game's screen as lines: whatever the size, it fits, and no text on it
// is cut mid-word.
#include "game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frames.h"
#include "game_keys.h"
#include "game_words.h"
#include "text_width.h"

namespace {

// The screen of a game as its session shows it, with message on its
// message line; the help of one kept for --continue (or not).
GameScreen gameScreenOf(const Game &game, const Message &message, ScreenSize size, ScreenLook look)
{
    Session session = {game, SaveState::saved};
    session.message = message;
    return gameScreen(gameView(session), size, look);
}

GameScreen helpScreenOf(const Game &game, ScreenSize size, bool kept = true)
{
    Session session = {game, kept ? SaveState::saved : SaveState::unsaved};
    session.help = true;
    return helpScreen(gameView(session), size);
}

Game newGame(const std::string &from, const std::string &to, Rule rule = Rule::single)
{
    return gameOf(newRecord(positionOf(from), positionOf(to), rule));
}

// The road map's line, "Way: ...", or "".
std::string wayLine(const std::vector<std::string> &lines)
{
    const auto found =
        std::find_if(lines.begin(), lines.end(), [](const std::string &line) { return line.rfind("Way: ", 0) == 0; });
    return found != lines.end() ? *found : "";
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

void expectFits(const std::vector<std::string> &lines, ScreenSize size, const std::string &what)
{
    EXPECT_LE(static_cast<int>(lines.size()), size.lines) << what;
    for (const std::string &line : lines) {
        EXPECT_LT(static_cast<int>(textColumns(line)), size.columns) << what << ": " << line;
    }
}

// Whether one of the message's forms stands whole on the screen, its lines
// one after another.
bool showsWhole(const std::vector<std::string> &lines, const Message &message)
{
    for (size_t first = 0; first < lines.size(); ++first) {
        for (size_t last = first; last < lines.size() && !lines[last].empty(); ++last) {
            const std::string text = joined(std::vector<std::string>(lines.begin() + static_cast<long>(first),
                                                                     lines.begin() + static_cast<long>(last) + 1));
            if (std::find(message.begin(), message.end(), text) != message.end()) {
                return true;
            }
        }
    }
    return false;
}

TEST(GameScreen, everyMessageFitsWholeAtEverySize)
{
    const std::vector<Message> messages = {
        {"The saved game in /home/someone/.local/state/chinese-rings/game cannot be read (line 3: the rings are "
         "not 7), so it is kept and this game is not saved.",
         "The saved game cannot be read: it is kept, and this game is not saved.", "Not saved: see -c"},
        replacesWords(
            "A game left unfinished is saved: chinese-rings -c takes it up. Your first move here replaces it."),
        {"Ring 5 cannot move: rings 1 to 3 must be off", "Ring 5 cannot move", "Not ring 5"},
        {"Rings 1 and 2 move together only in a game started with --double", "That needs --double"},
        {"That takes you further from the goal: 22 to go", "Further from the goal: 22 to go", "Further away"},
    };
    const std::vector<ScreenSize> sizes = {{80, 24}, {60, 15}, {40, 12}, {30, 10}, {20, 7}, {200, 60}};
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (const char *from : {"1", "11111", "1111111", "111111111111"}) {
            const Game game = newGame(from, std::string(strlen(from), '0'), rule);
            for (const ScreenSize size : sizes) {
                if (size.columns == 20 && strlen(from) == 12) {
                    continue;  // twelve rings' counts need more columns
                }
                for (const Message &message : messages) {
                    const std::string what = std::string(from) + " at " + std::to_string(size.columns) + "x" +
                                             std::to_string(size.lines) + ": " + message[0];
                    const GameScreen screen = gameScreenOf(game, message, size, {false, false});
                    EXPECT_TRUE(screen.fits) << what << "\n" << joined(screen.lines);
                    expectFits(screen.lines, size, what);
                    if (size.lines >= 10) {
                        EXPECT_TRUE(showsWhole(screen.lines, message)) << what << "\n" << joined(screen.lines);
                    }
                }
            }
        }
    }
}

std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Whether one of the message's forms stands whole on the screen, in lines
// one after another that break between words or between ideographs.
bool showsWholeInAnyScript(const std::vector<std::string> &lines, const Message &message)
{
    for (size_t first = 0; first < lines.size(); ++first) {
        std::string text;
        for (size_t last = first; last < lines.size() && !lines[last].empty(); ++last) {
            text += lines[last];
            if (std::any_of(message.begin(), message.end(),
                            [&](const std::string &form) { return withoutSpaces(text) == withoutSpaces(form); })) {
                return true;
            }
        }
    }
    return false;
}

// Messages of wide characters (Chinese, full-width punctuation) are
// measured in columns: each line keeps inside the width, and the message
// is broken between ideographs, never before its punctuation.
TEST(GameScreen, wideCharacterMessagesFitInColumns)
{
    const std::vector<Message> messages = {
        {"\u73af5\u4e0d\u80fd\u79fb\u52a8\uff1a\u73af1\u5230\u73af3\u5fc5\u987b\u5148\u5378\u4e0b\uff0c"
         "\u800c\u4e14\u73af4\u5fc5\u987b\u88c5\u4e0a\u3002",  // 环5不能移动：环1到环3必须先卸下，而且环4必须装上。
         "\u73af5\u4e0d\u80fd\u79fb\u52a8"},
        {"\u8fd9\u6b65\u79bb\u76ee\u6807\u66f4\u8fdc\u4e86\uff1a\u8fd8\u5269 22 \u6b65\u3002"
         "\u6309 u \u64a4\u9500\u3002",  // 这步离目标更远了：还剩 22 步。按 u 撤销。
         "\u66f4\u8fdc\u4e86"},
        {"\u300c\u4e5d\u8fde\u73af\u300d\u7684\u89c4\u5219\uff1a\u73af1\u53ef\u4ee5\u968f\u65f6\u88c5\u4e0a"
         "\u6216\u5378\u4e0b\uff1b\u5176\u4ed6\u73af\u53ea\u6709\u5728\u524d\u4e00\u4e2a\u73af\u88c5\u4e0a\u3001"
         "\u66f4\u524d\u9762\u7684\u73af\u90fd\u5378\u4e0b\u65f6\u624d\u80fd\u79fb\u52a8\u3002",
         "\u89c4\u5219"},
        {"L'anneau 5 ne peut pas bouger\u00a0: les anneaux 1 \u00e0 3 doivent \u00eatre descendus.",
         "Anneau 5 bloqu\u00e9"},
    };
    for (const char *from : {"11111", "1111111"}) {
        const Game game = newGame(from, std::string(strlen(from), '0'));
        for (const ScreenSize size : {ScreenSize{80, 24}, ScreenSize{40, 12}}) {
            for (const Message &message : messages) {
                const std::string what = std::string(from) + " at " + std::to_string(size.columns) + "x" +
                                         std::to_string(size.lines) + ": " + message[0];
                const GameScreen screen = gameScreenOf(game, message, size, {false, false});
                EXPECT_TRUE(screen.fits) << what << "\n" << joined(screen.lines);
                expectFits(screen.lines, size, what);
                if (size.columns == 80) {
                    EXPECT_TRUE(showsWholeInAnyScript(screen.lines, {message[0]})) << what << "\n"
                                                                                   << joined(screen.lines);
                }
                EXPECT_TRUE(showsWholeInAnyScript(screen.lines, message)) << what << "\n" << joined(screen.lines);
                for (const std::string &line : screen.lines) {
                    for (const char *closing : {"\uff1a", "\uff0c", "\u3002", "\u3001", "\uff1b", "\u300d"}) {
                        EXPECT_NE(line.rfind(closing, 0), 0U) << what << ": a line starts with " << closing;
                    }
                }
            }
        }
    }
}

// The key line's click spots are columns: where a label of wide characters
// comes before a key, its spot starts at the column it is drawn at, not at
// its byte offset.
TEST(GameScreen, theKeyLinesClickSpotsAreInColumns)
{
    Session session = {newGame("11111", "00000"), SaveState::saved};
    GameView view = gameView(session);
    for (KeyView &entry : view.keys) {
        entry.label = "\u64a4\u9500";  // 撤销
        entry.shortLabel = entry.shortLabel.empty() ? "" : "\u64a4";
    }
    const GameScreen screen = gameScreen(view, {80, 24}, {false, false});
    ASSERT_TRUE(screen.fits);
    int spots = 0;
    for (const ClickSpot &spot : screen.spots) {
        const std::string &line = screen.lines.at(static_cast<size_t>(spot.line));
        const auto entry = std::find_if(view.keys.begin(), view.keys.end(),
                                        [&](const KeyView &key) { return key.key == spot.key && !key.rings; });
        if (entry == view.keys.end() || line.find("\u64a4") == std::string::npos) {
            continue;  // a ring's spot
        }
        const size_t at = line.find(entry->names + " \u64a4");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_EQ(spot.from, static_cast<int>(textColumns(line.substr(0, at)))) << line;
        EXPECT_EQ(spot.to - spot.from, static_cast<int>(textColumns(entry->names) + 5)) << line;
        ++spots;
    }
    EXPECT_GT(spots, 1);
}

// The warning that the first move replaces a saved game is never shortened
// away: at every size it stands whole in a form that still says so, the
// rule, the legends and the road dropped first.
TEST(GameScreen, theWarningThatAMoveReplacesTheSaveStaysAtEverySize)
{
    const Message warning = replacesWords(
        "A game left unfinished is saved: chinese-rings -c takes it up. Your first move here replaces it.");
    for (const ScreenSize size : std::vector<ScreenSize>{{80, 24}, {60, 15}, {40, 12}, {40, 8}, {32, 7}, {30, 10}}) {
        for (const char *from : {"1", "11111", "1111111", "111111111111"}) {
            const Game game = newGame(from, std::string(strlen(from), '0'));
            const GameScreen screen = gameScreenOf(game, warning, size, {false, false});
            const std::string what = std::string(from) + " at " + std::to_string(size.columns) + "x" +
                                     std::to_string(size.lines) + "\n" + joined(screen.lines);
            EXPECT_TRUE(screen.fits) << what;
            EXPECT_TRUE(showsWhole(screen.lines, warning)) << what;
            EXPECT_NE(joined(screen.lines).find("replaces"), std::string::npos) << what;
        }
    }
}

// The rule is in view at 80x24 and up, beside the message; under the
// double rule it says that rings 1 and 2 may move together.
TEST(GameScreen, theRuleStaysInView)
{
    for (const ScreenSize size : std::vector<ScreenSize>{{80, 24}, {100, 30}, {200, 60}}) {
        const Message notice = {"A game left unfinished is saved: chinese-rings -c takes it up."};
        const std::string single = joined(gameScreenOf(newGame("1111111", "0000000"), notice, size, {}).lines);
        EXPECT_NE(single.find("Ring 1 moves freely. Any other ring moves only when the ring just before it is on "
                              "and every ring before that is off."),
                  std::string::npos)
            << single;
        EXPECT_NE(single.find(notice[0]), std::string::npos);
        const std::string both =
            joined(gameScreenOf(newGame("1111111", "0000000", Rule::withDouble), notice, size, {}).lines);
        EXPECT_NE(both.find("Rings 1 and 2 may also move together"), std::string::npos) << both;
    }
}

// The way from the start to the goal, scaled to the width: @ where the
// rings are, as far along as the moves made of the shortest way, under
// either rule.
TEST(GameScreen, theRoadMapAgreesWithToGo)
{
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        Game game = newGame("11111", "00000", rule);
        const long total = shortestWay(game);
        for (long made = 0; made <= total; ++made) {
            const GameScreen screen = gameScreenOf(game, {}, {200, 60}, {});
            const std::string map = wayLine(screen.lines).substr(5);
            ASSERT_EQ(static_cast<long>(map.size()), 2 * total + 1);
            EXPECT_EQ(static_cast<long>(map.find('@')), 2 * (total - toGo(game))) << map;
            const size_t now = map.find('@');
            EXPECT_EQ(map.substr(0, now), made == 0 ? "" : "S" + std::string(now - 1, '=')) << map;
            EXPECT_EQ(map.back(), made == total ? '@' : 'G') << map;
            if (made < total) {
                game = takeOrder(game, {Command::solveStep, 0}).game;
            }
        }
        // a move away from the goal puts the rings before the start
        const Game away = takeOrder(newGame("0011", "0000", rule), {Command::moveRing, 1}).game;
        const std::string line = wayLine(gameScreenOf(away, {}, {200, 60}, {}).lines);
        EXPECT_EQ(line.rfind("Way: @", 0), 0u) << line;
        EXPECT_LT(line.find('@'), line.find('S')) << line;
    }
}

// Where there is room each ring is a box, above its bar when on and below
// when off, its key under it; box-drawing characters only where asked for,
// and a click on a box moves that ring.
TEST(GameScreen, largeRingsWhereThereIsRoom)
{
    const Game game = takeOrder(newGame("1111111", "0000000"), {Command::moveRing, 1}).game;
    for (const bool boxes : {false, true}) {
        const ScreenSize size = {100, 30};
        const GameScreen screen = gameScreenOf(game, {}, size, {false, boxes});
        ASSERT_TRUE(screen.fits);
        expectFits(screen.lines, size, "large rings");
        const std::string corner = boxes ? "\u250c\u2500\u2500\u2500\u2510" : "+---+";
        const std::string &top = screen.lines.at(2);
        const std::string &bottom = screen.lines.at(6);
        const size_t first = bottom.find(corner);
        ASSERT_NE(first, std::string::npos) << bottom;
        EXPECT_EQ(top.find(corner), top.find_first_not_of(' ')) << "ring 1 is off, the others on: " << top;
        EXPECT_EQ(screen.lines.at(3).find('v') != std::string::npos, true) << "the arrow where ring 1 left";
        EXPECT_NE(screen.lines.at(9).find("1     2     3"), std::string::npos) << screen.lines.at(9);
        bool clicked = false;
        for (const ClickSpot &spot : screen.spots) {
            clicked = clicked || (spot.line == 6 && spot.key == '1');
        }
        EXPECT_TRUE(clicked) << "no spot on ring 1's box";
    }
    const std::vector<std::string> small = gameScreenOf(game, {}, {80, 24}, {}).lines;
    EXPECT_EQ(small.at(2), "vOOOOOO") << "80x24 keeps the rows of O";
}

// The help lists every key of the table and fits; it drops whole parts
// where the terminal is small.
TEST(GameScreen, theHelpListsEveryKeyAndFits)
{
    const Game game = newGame("1111111", "0000000", Rule::withDouble);
    const std::string help = joined(helpScreenOf(game, {80, 40}).lines);
    for (size_t i = 0; i < keyTableSize; ++i) {
        if (*keyTable[i].names != '\0' && keyTable[i].listedFor != KeyFor::lines) {
            const std::string names = isRingEntry(keyTable[i]) ? "1-7" : keyTable[i].names;
            EXPECT_NE(help.find(names + ": " + keyTable[i].help), std::string::npos) << names << "\n" << help;
        }
    }
    for (const ScreenSize size : std::vector<ScreenSize>{{80, 24}, {40, 12}, {20, 7}}) {
        const GameScreen screen = helpScreenOf(game, size);
        expectFits(screen.lines, size, "help at " + std::to_string(size.columns));
        EXPECT_EQ(screen.lines.at(0).rfind("Help: any key", 0), 0u);
    }
}

// Where there is no room for a line a key, the keys come in short rather
// than not at all: at 80x24 the help holds every section, the example and
// the mouse included, and at 40x12 it still names every key.
TEST(GameScreen, theHelpKeepsTheKeysInShortRatherThanDropThem)
{
    const std::vector<std::string> keysNamed = {"1-5 ", "Left Right ", "h ", "u ", "U Ctrl-R ", "r ", "s ", "q Esc "};
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        const Game game = newGame("11111", "00000", rule);
        const std::string full = joined(helpScreenOf(game, {80, 24}).lines);
        for (const char *part : {"1011 has rings 1, 3 and 4 on top", "Way: S", "q or Esc leaves", "--no-mouse"}) {
            EXPECT_NE(full.find(part), std::string::npos) << part << "\n" << full;
        }
        const std::string small = joined(helpScreenOf(game, {40, 12}).lines);
        for (const std::string &keys : keysNamed) {
            EXPECT_NE(small.find(keys), std::string::npos) << keys << "\n" << small;
        }
    }
}

// The message after each change, on the screen as in lines: undo and redo
// say where the rings are now, two rings are "rings 1 and 2".
TEST(GameScreen, theWordsOfEachChangeSayOnOrOff)
{
    const struct {
        const char *from;
        Rule rule;
        std::vector<Order> orders;
        const char *message;
    } cases[] = {
        {"11111", Rule::single, {{Command::moveRing, 2}, {Command::undo, 0}}, "Undone: ring 2 is back on"},
        {"11111", Rule::single, {{Command::moveRing, 1}, {Command::undo, 0}}, "Undone: ring 1 is back on"},
        {"01111", Rule::single, {{Command::moveRing, 1}, {Command::undo, 0}}, "Undone: ring 1 is back off"},
        {"01111",
         Rule::single,
         {{Command::moveRing, 1}, {Command::undo, 0}, {Command::redo, 0}},
         "Redone: ring 1 on again"},
        {"11111",
         Rule::single,
         {{Command::moveRing, 1}, {Command::undo, 0}, {Command::redo, 0}},
         "Redone: ring 1 off again"},
        {"00111", Rule::withDouble, {{Command::moveBoth, 0}, {Command::undo, 0}}, "Undone: rings 1 and 2 are back off"},
        {"11111",
         Rule::single,
         {{Command::moveRing, 1}, {Command::moveRing, 3}, {Command::moveRing, 1}, {Command::moveRing, 5}},
         "Ring 5 cannot move: rings 1 and 2 must be off"},
        {"11111", Rule::single, {{Command::moveRing, 5}}, "Ring 5 cannot move: rings 1 to 3 must be off"},
    };
    for (const auto &c : cases) {
        Game game = newGame(c.from, std::string(strlen(c.from), '0'), c.rule);
        Outcome outcome = {};
        for (const Order order : c.orders) {
            const Turn turn = takeOrder(game, order);
            game = turn.game;
            outcome = turn.outcome;
        }
        const Message words = outcomeWords(game, outcome);
        EXPECT_EQ(words.at(0), c.message);
        EXPECT_TRUE(showsWhole(gameScreenOf(game, words, {80, 24}, {}).lines, {c.message})) << c.message;
    }
}

// A legend names only what works now: at the goal Space moves nothing, so
// neither the chosen ring nor "* chosen" is marked; the keys of two rings
// are "1 2", not a range.
TEST(GameScreen, theLegendsShowOnlyWhatWorksNow)
{
    for (const ScreenSize size : std::vector<ScreenSize>{{80, 24}, {100, 30}, {40, 12}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.lines));
        const Game playing = newGame("1111", "0000");
        const std::string before = joined(gameScreenOf(playing, {}, size, {}).lines);
        EXPECT_NE(before.find("* chosen: Space moves it"), std::string::npos) << before;
        const Game atGoal = takeOrder(newGame("1000", "0000"), {Command::moveRing, 1}).game;
        ASSERT_TRUE(solved(atGoal));
        const std::string after = joined(gameScreenOf(atGoal, {}, size, {}).lines);
        EXPECT_EQ(after.find('*'), std::string::npos) << after;
        EXPECT_EQ(after.find("Space"), std::string::npos) << after;
        const std::string two = joined(gameScreenOf(newGame("11", "00"), {}, size, {}).lines);
        EXPECT_NE(two.find("1 2 move"), std::string::npos) << two;
        EXPECT_EQ(two.find("1-2"), std::string::npos) << two;
    }
}

// The help says what the rows are, with 1011 of its example; keeps each key
// with its label on one line; and names this game's ring keys only.
TEST(GameScreen, theHelpSaysTheRowsAndKeepsKeysWhole)
{
    const Game five = newGame("11111", "00000");
    const std::string help = joined(helpScreenOf(five, {80, 40}).lines);
    EXPECT_NE(help.find("The top row is on the bar and the bottom row off: 1011 has rings 1, 3 and 4 on top."),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("1-5: move that ring on or off"), std::string::npos) << help;
    EXPECT_EQ(help.find("0 - ="), std::string::npos) << help;
    const std::string twelve = joined(helpScreenOf(newGame("111111111111", "000000000000"), {80, 40}).lines);
    EXPECT_NE(twelve.find("1-9 0 - =: move that ring on or off: 1 to 9, then 0, - and = for rings 10 to 12"),
              std::string::npos)
        << twelve;
    const std::string eleven = joined(helpScreenOf(newGame("11111111111", "00000000000"), {80, 40}).lines);
    EXPECT_NE(eleven.find("1-9 0 -: move that ring on or off: 1 to 9, then 0 and - for rings 10 and 11"),
              std::string::npos)
        << eleven;
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (const char *from : {"11111", "1111111", "111111111111"}) {
            const Game game = newGame(from, std::string(strlen(from), '0'), rule);
            for (const ScreenSize size : std::vector<ScreenSize>{{80, 24}, {60, 15}, {40, 12}, {30, 10}}) {
                const std::vector<std::string> lines = helpScreenOf(game, size).lines;
                const std::string all = joined(lines);
                if (all.find("Keys: ") == std::string::npos) {
                    continue;  // the keys a line each
                }
                for (const char *pair :
                     {"? F1 help", "h hint", "U Ctrl-R redo", "q Esc leave", "Space Enter move it"}) {
                    EXPECT_TRUE(
                        std::any_of(lines.begin(), lines.end(),
                                    [pair](const std::string &line) { return line.find(pair) != std::string::npos; }))
                        << pair << " at " << size.columns << "x" << size.lines << ":\n"
                        << all;
                }
            }
        }
    }
}

// Some form of the rule is on the first screen wherever one fits, before
// the rings' legends where the layout is compact.
TEST(GameScreen, aShortRuleWhereAFormOfItFits)
{
    for (const ScreenSize size : std::vector<ScreenSize>{{40, 12}, {40, 13}, {60, 12}, {70, 12}}) {
        const std::vector<std::string> lines = gameScreenOf(newGame("1111111", "0000000"), {}, size, {}).lines;
        const std::string all = joined(lines);
        EXPECT_NE(all.find("Ring 1 moves freely"), std::string::npos) << size.columns << "x" << size.lines << "\n"
                                                                      << all;
        const auto rule = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string &line) { return line.rfind("Ring 1 moves", 0) == 0; });
        const auto legend = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
            return line.find("+ may move now") != std::string::npos;
        });
        EXPECT_LT(rule - lines.begin(), legend - lines.begin()) << all;
        expectFits(lines, size, "the rule at " + std::to_string(size.columns));
    }
}

// Where the terminal is too small, the screen says how large it must be,
// in words that are not cut.
TEST(GameScreen, tooSmallIsSaidInWholeWords)
{
    const GameScreen screen = gameScreenOf(newGame("11111", "00000"), {}, {12, 4}, {});
    EXPECT_FALSE(screen.fits);
#ifdef _WIN32
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"Too small:", "make the", "console at", "least 20x7"}));
#else
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"Too small:", "make the", "terminal at", "least 20x7"}));
#endif
}

}  // namespace
