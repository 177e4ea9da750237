#include "game_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "game_keys.h"
#include "game_screen.h"
#include "game_session.h"
#include "game_words.h"
#include "position.h"
#include "save.h"

namespace {

// A session with its help up.
Session helpUp(Session session)
{
    session.help = true;
    return session;
}

Game newGame(const std::string &from, const std::string &to, Rule rule = Rule::single)
{
    Position start = {};
    Position goal = {};
    readPosition(from, start);
    readPosition(to, goal);
    return gameOf(newRecord(start, goal, rule));
}

// The line said after each of the keys, from the start.
std::vector<std::string> linesAfter(Game game, const std::string &keys)
{
    std::vector<std::string> lines;
    for (const char key : keys) {
        const KeyEntry *entry = entryOfKey(game, key, KeyFront::lines);
        const Turn turn = takeOrder(game, {entry->command, ringOfKey(key)});
        game = turn.game;
        lines.push_back(outcomeLine(game, turn.outcome));
    }
    return lines;
}

TEST(GameLines, theStartSaysThePuzzleTheRuleAndTheKeys)
{
    EXPECT_EQ(puzzleLine(newGame("11111", "00000")), "5 rings, all on; goal: all off; 21 moves to go.");
    EXPECT_EQ(puzzleLine(newGame("1011", "0100")),
              "4 rings, only rings 1, 3 and 4 on; goal: only ring 2 on; 6 moves to go.");
    EXPECT_EQ(puzzleLine(newGame("01", "11", Rule::withDouble)),
              "2 rings with the double move, only ring 2 on; goal: all on; 1 move to go.");
    EXPECT_EQ(ruleLine(newGame("111", "000")),
              "Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring "
              "before that is off.");
    EXPECT_EQ(openingLines(newGame("111", "000"), LineInput::keys),
              (std::vector<std::string>{"3 rings, all on; goal: all off; 5 moves to go.",
                                        "Ring 1 moves freely; others need the ring before on and all before that "
                                        "off.",
                                        "Question mark (?) or F1 lists the keys."}));
    EXPECT_EQ(openingLines(newGame("111111111111", "000000000000", Rule::withDouble), LineInput::commands),
              (std::vector<std::string>{"12 rings with the double move, all on; goal: all off; 2047 moves to go.",
                                        "Ring 1 moves freely; others need the ring before on and all before that "
                                        "off. Rings 1 and 2 may also move together.",
                                        "Question mark (?) or help lists the commands."}));
}

// The opening is heard before the first move: no more than about 45 words
// that speech says (a sign such as "(?)" is not one), the whole list of
// keys left to the help.
TEST(GameLines, theOpeningIsShortEnoughToHearBeforeTheFirstMove)
{
    const struct {
        const char *from;
        const char *to;
        Rule rule;
    } cases[] = {
        {"1111111", "0000000", Rule::single},     {"0000000", "1111111", Rule::single},
        {"1111111", "0000000", Rule::withDouble}, {"111111111111", "000000000000", Rule::withDouble},
        {"110110100", "000000000", Rule::single}, {"1", "0", Rule::single},
    };
    for (const auto &c : cases) {
        for (const LineInput input : {LineInput::keys, LineInput::commands}) {
            size_t words = 0;
            for (const std::string &line : openingLines(newGame(c.from, c.to, c.rule), input)) {
                size_t from = 0;
                while ((from = line.find_first_not_of(' ', from)) != std::string::npos) {
                    const size_t end = std::min(line.find(' ', from), line.size());
                    words += std::any_of(line.begin() + static_cast<long>(from), line.begin() + static_cast<long>(end),
                                         [](char ch) { return isalnum(static_cast<unsigned char>(ch)) != 0; });
                    from = end;
                }
            }
            EXPECT_LE(words, 45u) << c.from << (c.rule == Rule::withDouble ? " double" : "");
            EXPECT_GE(words, 25u) << "the puzzle, the rule and the help's key: " << c.from;
        }
    }
}

// The full list is the help's, a key (or a command) a line, each named in
// words that speech says: "question mark (?)", "minus (-)", "equals (=)",
// "Shift+U"; the double move's key only in a game of the double rule.
TEST(GameLines, theHelpNamesEveryKeyInWordsThatAreHeard)
{
    EXPECT_EQ(helpLines(newGame("111", "000"), LineInput::keys),
              (std::vector<std::string>{
                  "Help. Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every "
                  "ring before that is off.",
                  "1 to 3: move that ring on or off.",
                  "Left or Right: choose the ring before or after the chosen one.",
                  "Space or Enter: move the chosen ring.",
                  "h: a hint, the next move of the shortest way.",
                  "p: say again where the rings are and how far the goal is.",
                  "question mark (?) or F1: this help.",
                  "u: undo a move or a restart.",
                  "Shift+U or Ctrl-R: redo what was undone.",
                  "r: back to the start; u undoes it.",
                  "s: play the rest of the way, a move at a time; any key stops it.",
                  "q or Esc: leave; the game is kept.",
                  "q or Esc or Enter: at the goal, leave.",
              }));
    EXPECT_EQ(helpLines(newGame("111111111111", "000000000000", Rule::withDouble), LineInput::commands, false),
              (std::vector<std::string>{
                  "Help. Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every "
                  "ring before that is off. Rings 1 and 2 may also move together, both on or both off.",
                  "1 to 9, 0, minus (-) and equals (=), or a ring's number: move that ring on or off.",
                  "d: move rings 1 and 2 together, both on or both off (with --double).",
                  "h or hint: a hint, the next move of the shortest way.",
                  "p: say again where the rings are and how far the goal is.",
                  "question mark (?) or help: this help.",
                  "u or undo: undo a move or a restart.",
                  "Shift+U or redo: redo what was undone.",
                  "r or restart: back to the start; u undoes it.",
                  "s or solve: play the rest of the way to the goal, a move at a time.",
                  "q or quit: leave; this game is not saved.",
                  "q or quit: at the goal, leave.",
              }));
    const struct {
        int rings;
        const char *keys;
        const char *commands;
    } ringCases[] = {
        {1, "1: move that ring on or off.", "1, or a ring's number: move that ring on or off."},
        {2, "1 and 2: move that ring on or off.", "1 and 2, or a ring's number: move that ring on or off."},
        {9, "1 to 9: move that ring on or off.", "1 to 9, or a ring's number: move that ring on or off."},
        {10, "1 to 9 and 0: move that ring on or off.", "1 to 9 and 0, or a ring's number: move that ring on or off."},
        {11, "1 to 9, 0 and minus (-): move that ring on or off.",
         "1 to 9, 0 and minus (-), or a ring's number: move that ring on or off."},
        {12, "1 to 9, 0, minus (-) and equals (=): move that ring on or off.",
         "1 to 9, 0, minus (-) and equals (=), or a ring's number: move that ring on or off."},
    };
    for (const auto &c : ringCases) {
        const Game game = gameOf(newRecord(allOn(c.rings), allOff(c.rings), Rule::single));
        EXPECT_EQ(helpLines(game, LineInput::keys)[1], c.keys) << c.rings;
        EXPECT_EQ(helpLines(game, LineInput::commands)[1], c.commands) << c.rings;
    }
}

TEST(GameLines, eachChangeSaysWhatHappenedAndWhereThingsStand)
{
    const std::vector<std::string> lines = linesAfter(newGame("11111", "00000"), "14h1232uU1r");
    const std::vector<std::string> expected = {
        "Ring 1 off. Now rings 2 to 5 on. 20 to go.",
        "Ring 4 cannot move: ring 2 must be off.",
        "Hint: take ring 3 off.",
        "Ring 1 on. Now all on. That takes you further from the goal: 21 to go.",
        "Ring 2 off. Now rings 1 and 3 to 5 on. 22 to go.",
        "Ring 3 cannot move: ring 2 must be on and ring 1 must be off.",
        "Ring 2 on. Now all on. 21 to go.",
        "Undone: ring 2 is back off. Now rings 1 and 3 to 5 on. 22 to go.",
        "Redone: ring 2 on again. Now all on. 21 to go.",
        "Ring 1 off. Now rings 2 to 5 on. 20 to go.",
        "Back at the start: u undoes the restart. Now all on. 21 to go.",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(
        linesAfter(newGame("11", "00", Rule::withDouble), "d"),
        std::vector<std::string>{"Rings 1 and 2 off. Solved 2 rings in 1 move; the shortest way takes 1. The keys u "
                                 "undo, r restart and q leave still work."});
}

// Undo and redo end as a move ends, so that no one needs p after each:
// where the rings are now and how far is left (a step away from the goal
// undone is said as any other).
TEST(GameLines, undoAndRedoSayWhereTheRingsAreAndHowFarIsLeft)
{
    const struct {
        const char *from;
        const char *to;
        Rule rule;
        const char *keys;
        const char *said;
    } cases[] = {
        {"111", "000", Rule::single, "1u", "Undone: ring 1 is back on. Now all on. 5 to go."},
        {"111", "000", Rule::single, "1uU", "Redone: ring 1 off again. Now rings 2 and 3 on. 4 to go."},
        {"011", "000", Rule::single, "1u", "Undone: ring 1 is back off. Now rings 2 and 3 on. 4 to go."},
        {"1111", "0000", Rule::withDouble, "du", "Undone: rings 1 and 2 are back on. Now all on. 7 to go."},
        {"1111", "0000", Rule::withDouble, "duU", "Redone: rings 1 and 2 off again. Now rings 3 and 4 on. 6 to go."},
        {"0000", "1111", Rule::single, "1u", "Undone: ring 1 is back off. Now all off. 10 to go."},
        {"1", "0", Rule::single, "1ru",
         "Undone: the restart; the moves before it are back. Solved 1 ring in 1 move; "
         "the shortest way takes 1. The keys u undo, r restart and q leave still work."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linesAfter(newGame(c.from, c.to, c.rule), c.keys).back(), c.said) << c.from << " " << c.keys;
    }
}

// A ring the game does not have is named as it was typed: the keys of
// rings 10 to 12 are not their numbers, so 0 is named as ring 10's key; a
// number from a pipe ("10"), or a key that is its ring's number, names the
// ring.
TEST(GameLines, aRingOutOfTheGameIsNamedAsTyped)
{
    const struct {
        const char *from;
        LineInput input;
        int key;
        const char *command;
        const char *said;
    } cases[] = {
        {"11111", LineInput::keys, '0', "", "0 is ring 10's key; this game has rings 1 to 5."},
        {"11111", LineInput::keys, '=', "", "= is ring 12's key; this game has rings 1 to 5."},
        {"11111", LineInput::commands, '-', "-", "- is ring 11's key; this game has rings 1 to 5."},
        {"11111", LineInput::commands, '0', " 0 ", "0 is ring 10's key; this game has rings 1 to 5."},
        {"11111", LineInput::commands, '0', "10", "There is no ring 10 in a game of 5 rings."},
        {"11111", LineInput::commands, '=', " 12", "There is no ring 12 in a game of 5 rings."},
        {"11111", LineInput::keys, '7', "", "There is no ring 7 in a game of 5 rings."},
        {"11111", LineInput::commands, '7', "7", "There is no ring 7 in a game of 5 rings."},
        {"1", LineInput::keys, '0', "", "0 is ring 10's key; this game has ring 1."},
        {"11", LineInput::keys, '-', "", "- is ring 11's key; this game has rings 1 and 2."},
    };
    for (const auto &c : cases) {
        Position start = {};
        readPosition(c.from, start);
        const GameStart begun = {
            true, RunEnd::over, {gameOf(newRecord(start, allOff(start.rings), Rule::single)), SaveState::unsaved},
            {},   "",           ""};
        Session session = beginShowing(begun, KeyFront::lines, c.input);
        EXPECT_EQ(answerKey(session, c.key, c.command), KeyAsk::order) << c.from << " " << c.command;
        EXPECT_EQ(session.said, std::vector<std::string>{c.said}) << c.from << " " << c.command;
        EXPECT_EQ(current(session.game), start) << "nothing moved";
    }
    // The full screen's message names the key typed too, and says it short where there is less room.
    const Message words = noSuchRingWords(newGame("111", "000"), 10, true);
    EXPECT_EQ(words, (Message{"0 is ring 10's key; this game has rings 1 to 3", "No ring 10"}));
}

TEST(GameLines, pSaysWhereThingsStand)
{
    Game game = newGame("111", "000");
    game = takeOrder(game, {Command::moveRing, 1}).game;
    game = takeOrder(game, {Command::solveStep, 0}).game;
    EXPECT_EQ(stateLine(game), "Ring 2 on. Goal: all off. 2 moves made (1 by the solve key), 3 to go.");
    EXPECT_EQ(stateLine(newGame("0", "1")), "All off. Goal: all on. 0 moves made, 1 to go.");
}

// A line of commands: a ring's key or number, a key of the table or its word;
// blank lines and comments are nothing, anything else no command.
TEST(GameLines, aLineOfCommandsGivesItsKey)
{
    const struct {
        const char *line;
        int key;
    } cases[] = {
        {"3", '3'},    {"  3 \r", '3'}, {"12", '='},   {"10", '0'},      {"0", '0'},         {"13", keyOther},
        {"-", '-'},    {"undo", 'u'},   {"Redo", 'U'}, {"restart", 'r'}, {"hint", 'h'},      {"SOLVE", 's'},
        {"quit", 'q'}, {"help", '?'},   {"u", 'u'},    {"U", 'U'},       {"p", 'p'},         {"d", 'd'},
        {"", 0},       {"   ", 0},      {"# 3", 0},    {"  #x", 0},      {"jump", keyOther}, {"3 4", keyOther},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keyOfCommand(c.line), c.key) << "'" << c.line << "'";
    }
    EXPECT_EQ(refusalLine(LineInput::commands, "jump\x1b[2J\xc3\xa9"),
              "Not a command here: jump?[2J??. ? or help lists the commands.");
    EXPECT_EQ(refusalLine(LineInput::keys, ""), "That key does nothing here: ? or F1 shows the keys.");
    EXPECT_EQ(tooLongLine(),
              "Too long for a command: a line of more than 256 characters. ? or help lists the commands.");
}

// The ring keys' help names the keys of this game only, once: a game of
// three rings says nothing of rings 10 to 12.
TEST(GameLines, theRingKeysHelpNamesThisGamesKeysOnly)
{
    const std::vector<std::string> small = helpLines(newGame("111", "000", Rule::single), LineInput::keys);
    const std::vector<std::string> large =
        helpLines(newGame("111111111111", "000000000000", Rule::single), LineInput::keys);
    ASSERT_GE(small.size(), 2u);
    ASSERT_GE(large.size(), 2u);
    EXPECT_EQ(small[1], "1 to 3: move that ring on or off.");
    EXPECT_EQ(large[1], "1 to 9, 0, minus (-) and equals (=): move that ring on or off.");
}

// Every position the lines say is said as the rings that are on, a run of
// three or more as a range: the leaving line, where things stand and the
// line after a move. The command that goes on keeps its digits.
TEST(GameLines, positionsAreSaidAsTheRingsThatAreOn)
{
    const struct {
        const char *from;
        const char *to;
        const char *keys;
        const char *leaving;
        const char *state;
    } cases[] = {
        {"0011", "0000", "1", "Left with rings 1, 3 and 4 on, after 1 move, 9 to go:",
         "Rings 1, 3 and 4 on. Goal: all off. 1 move made, 9 to go."},
        {"11111111111", "00000000000", "",
         "Left with all on, after 0 moves, 1365 to go:", "All on. Goal: all off. 0 moves made, 1365 to go."},
        {"11111111101", "00000000000", "", "Left with rings 1 to 9 and 11 on, after 0 moves, 1706 to go:",
         "Rings 1 to 9 and 11 on. Goal: all off. 0 moves made, 1706 to go."},
        {"0000", "1111", "1",
         "Left with ring 1 on, after 1 move, 9 to go:", "Ring 1 on. Goal: all on. 1 move made, 9 to go."},
        {"1100", "1111", "1u", "Left with rings 1 and 2 on, after 0 moves, 8 to go:",
         "Rings 1 and 2 on. Goal: all on. 0 moves made, 8 to go."},
        {"1000", "1111", "1",
         "Left with all off, after 1 move, 10 to go:", "All off. Goal: all on. 1 move made, 10 to go."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.keys);
        const std::string keys = c.keys;
        const Game game =
            std::accumulate(keys.begin(), keys.end(), newGame(c.from, c.to), [](const Game &played, char key) {
                return takeOrder(played, {entryOfKey(played, key, KeyFront::lines)->command, ringOfKey(key)}).game;
            });
        const Session session = {game, SaveState::notYet};
        const Leaving leaving = leavingParts(session, KeyFront::lines, defaultDelay);
        EXPECT_EQ(leaving.where, c.leaving);
        // The command names the position by its digits, or, where it is all on
        // or all off, by the number of rings.
        const Position now = current(game);
        const bool atAnEnd = now == allOn(now.rings) || now == allOff(now.rings);
        EXPECT_NE(leaving.command.find(atAnEnd ? " -n " + std::to_string(now.rings) : " --from " + positionText(now)),
                  std::string::npos)
            << leaving.command;
        EXPECT_EQ(stateLine(game), c.state);
        EXPECT_EQ(leavingParts(session, KeyFront::screen, defaultDelay)
                      .where.rfind("Left at " + positionText(current(game)) + " after ", 0),
                  0u)
            << "the full screen keeps the digits";
    }
    EXPECT_EQ(linesAfter(newGame("1111111111", "0000000000"), "2"),
              std::vector<std::string>{"Ring 2 off. Now rings 1 and 3 to 10 on. 681 to go."});
    EXPECT_EQ(puzzleLine(newGame("1101", "0000")), "4 rings, only rings 1, 2 and 4 on; goal: all off; 13 moves to go.");
}

// The move that solves the game names the keys that still work there: a
// game that is over does not wait in silence. The page, which no key
// leaves, names none that leaves.
TEST(GameLines, theSolvedLineNamesTheKeysThatStillWork)
{
    const Turn turn = takeOrder(newGame("10", "00"), {Command::moveRing, 1});
    EXPECT_EQ(outcomeLine(turn.game, turn.outcome),
              "Ring 1 off. Solved 2 rings in 1 move; the shortest way takes 1. The keys u undo, r restart and q leave "
              "still work.");
    EXPECT_EQ(outcomeLine(turn.game, turn.outcome, false),
              "Ring 1 off. Solved 2 rings in 1 move; the shortest way takes 1. The keys u undo and r restart still "
              "work.");
    const Turn back = takeOrder(turn.game, {Command::undo, 0});
    EXPECT_EQ(outcomeLine(back.game, back.outcome), "Undone: ring 1 is back on. Now ring 1 on. 1 to go.");
    const Turn again = takeOrder(back.game, {Command::redo, 0});
    EXPECT_EQ(outcomeLine(again.game, again.outcome),
              "Redone: ring 1 off again. Solved 2 rings in 1 move; the shortest way takes 1. The keys u undo, r "
              "restart and q leave still work.");
    // A restart undone back at the goal says so before the solved line, which it says once.
    const Turn restarted = takeOrder(again.game, {Command::restart, 0});
    const Turn unrestarted = takeOrder(restarted.game, {Command::undo, 0});
    EXPECT_EQ(outcomeLine(unrestarted.game, unrestarted.outcome),
              "Undone: the restart; the moves before it are back. Solved 2 rings in 1 move; the shortest way takes "
              "1. The keys u undo, r restart and q leave still work.");
}

// Redo is named Shift+U, which speech does not say as u; a line of
// commands takes that name as the key.
TEST(GameLines, redoIsShiftUAndTheRingKeysOfTwoRingsAreOneAndTwo)
{
    const std::vector<std::string> help = helpLines(newGame("11", "00"), LineInput::keys);
    EXPECT_NE(std::find(help.begin(), help.end(), "Shift+U or Ctrl-R: redo what was undone."), help.end());
    EXPECT_NE(std::find(help.begin(), help.end(), "1 and 2: move that ring on or off."), help.end());
    const std::vector<std::string> commands = helpLines(newGame("11", "00"), LineInput::commands);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "Shift+U or redo: redo what was undone."), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "u or undo: undo a move or a restart."), commands.end());
    for (const char *line : {"Shift+U", "shift+u", " SHIFT+U "}) {
        EXPECT_EQ(keyOfCommand(line), 'U') << line;
    }
    EXPECT_EQ(keyOfCommand("shift+"), keyOther);
    EXPECT_EQ(keyOfCommand("shift+1"), keyOther);
}

// One colon a line: speech runs two of them into one ("h or hint: a
// hint: the next move"). The lines of the game in lines, for games of
// either rule, at the start, after moves, refusals, undo and redo, and at
// the goal.
TEST(GameLines, everyLineHasOneColonAtMost)
{
    const struct {
        const char *from;
        const char *to;
        Rule rule;
        const char *keys;
    } cases[] = {
        {"111", "000", Rule::single, "3h1uU23121"},
        {"111111111111", "000000000000", Rule::withDouble, "d2dhuUr"},
        {"10", "00", Rule::single, "1urU"},
    };
    for (const auto &c : cases) {
        const Game game = newGame(c.from, c.to, c.rule);
        std::vector<std::string> lines = linesAfter(game, c.keys);
        for (const LineInput input : {LineInput::keys, LineInput::commands}) {
            for (const bool kept : {true, false}) {
                const std::vector<std::string> help = helpLines(game, input, kept);
                lines.insert(lines.end(), help.begin(), help.end());
            }
            const std::vector<std::string> opening = openingLines(game, input);
            lines.insert(lines.end(), opening.begin(), opening.end());
            lines.push_back(refusalLine(input, "jump"));
        }
        lines.push_back(stateLine(game));
        lines.push_back(tooLongLine());
        const Session session = {game, SaveState::unsaved};
        const Leaving leaving = leavingParts(session, KeyFront::lines, defaultDelay);
        lines.push_back(leaving.where + " " + leaving.command);
        for (const std::string &line : lines) {
            EXPECT_LE(std::count(line.begin(), line.end(), ':'), 1) << line;
        }
    }
}

// Every line is plain ASCII without control characters: nothing that a
// speech synthesiser would spell out or a terminal take as a command.
TEST(GameLines, everyLineIsPlainText)
{
    const Game game = newGame("111111111111", "000000000000", Rule::withDouble);
    std::vector<std::string> lines = helpLines(game, LineInput::keys);
    const std::vector<std::string> more = helpLines(game, LineInput::commands);
    lines.insert(lines.end(), more.begin(), more.end());
    for (const LineInput input : {LineInput::keys, LineInput::commands}) {
        const std::vector<std::string> opening = openingLines(game, input);
        lines.insert(lines.end(), opening.begin(), opening.end());
    }
    lines.push_back(tooLongLine());
    for (const std::string &line : lines) {
        for (const char c : line) {
            EXPECT_TRUE(c >= ' ' && c <= '~') << line;
        }
        std::string said = line;  // Shift+U is said as such: no other + is
        for (size_t shift = said.find("Shift+"); shift != std::string::npos; shift = said.find("Shift+")) {
            said.erase(shift, 6);
        }
        EXPECT_EQ(said.find_first_of("*+|"), std::string::npos) << line;
    }
}

}  // namespace

// A game that is not saved never says it is kept: the help's line for the
// leave key follows the save, in lines as on the full screen.
TEST(GameLines, theHelpOfAGameNotSavedNeverSaysItIsKept)
{
    const Game game = newGame("1011", "0000");
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "not saved");
        std::string lines;
        for (const std::string &line : helpLines(game, LineInput::commands, kept)) {
            lines += line + "\n";
        }
        std::string screen;
        for (const std::string &line :
             helpScreen(gameView(helpUp({game, kept ? SaveState::saved : SaveState::unsaved})), {80, 40}).lines) {
            screen += line + "\n";
        }
        for (const std::string &help : {lines, screen}) {
            EXPECT_EQ(help.find("is kept") != std::string::npos, kept) << help;
            EXPECT_EQ(help.find("not saved") != std::string::npos, !kept) << help;
        }
    }
}
