// The saved game's text: a journal written and read back the same, the
// older formats still read, and every damaged file refused with what is
// wrong, the record left as it was; and what a new game does with the save
// it finds, as --save and --no-save choose.
#include "save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fake_console.h"
#include "frames.h"
#include "game_session.h"
#include "saved_game.h"

#ifdef _WIN32
#include <direct.h>
#endif

namespace {

// Checks the saved text against GameRecords built in memory: newRecord, takeGameStep and hand
// changes of `at` make a game, savedText or changeLine puts it into text, and readSavedText gives
// back either "" and a filled record or a sentence on what is wrong. In a record, steps[0] stands
// for the start and `at` is the index of the current step, so steps past `at` can still be redone.
// The last test works on a real file: putInTheSavesPlace prepares savedGamePath(), a new game is
// begun and moved once, and saveBytes compares the file before and after. Its cases share that one
// path, so each has to prepare it anew.
bool sameRecord(const GameRecord &a, const GameRecord &b)
{
    // The sizes are compared before the loop, which indexes b.steps by the length of a.steps and
    // would read past its end if b were shorter.
    if (a.start != b.start || a.goal != b.goal || a.rule != b.rule || a.at != b.at ||
        a.steps.size() != b.steps.size()) {
        return false;
    }
    // Steps past `at` are compared too, so a reader that lost what could be redone would be
    // noticed.
    for (size_t i = 0; i < a.steps.size(); ++i) {
        if (a.steps[i].after != b.steps[i].after || a.steps[i].kind != b.steps[i].kind) {
            return false;
        }
    }
    return true;
}

// A game of random moves, restarts, undos and redos that never reaches the
// goal; under the double rule with double moves among them.
GameRecord randomGame(std::mt19937 &random, int rings, Rule rule)
{
    // With one ring under the single rule the only move leads from 1 to the goal 0 and is skipped
    // each time, so that game stays at its start with no step after it.
    GameRecord record = newRecord(allOn(rings), allOff(rings), rule);
    for (int i = 0; i < 200; ++i) {
        // A choice whose condition does not hold falls through to the single-ring move at the end:
        // a 1 with nothing to undo, for instance, tries a ring instead.
        const unsigned choice = random() % 10;
        const Position at = currentPosition(record);
        if (choice == 0 && at != record.start) {
            takeGameStep(record, record.start, StepKind::restart);
        } else if (choice == 1 && record.at > 0) {
            // An undo only moves the index back; the steps after it stay in the record until a new
            // step is taken, which is what gives the redo branch something to do.
            --record.at;
        } else if (choice == 2 && record.at + 1 < record.steps.size()) {
            // The last valid index is steps.size() - 1: with 4 entries and `at` 2 a redo is
            // possible, with `at` 3 it is not.
            ++record.at;
        } else if (choice == 3 && rule == Rule::withDouble && mayMoveBoth(at)) {
            // Rings 1 and 2 move together here, which is allowed only under the double rule and
            // where mayMoveBoth agrees, as from 1111 to 0011.
            const Position next = moved(at, RingMove{1, 0, true});
            if (next != record.goal) {
                takeGameStep(record, next, random() % 2 == 0 ? StepKind::move : StepKind::solveKey);
            }
        } else {
            // The remainder runs from 0 to rings - 1, and the added 1 makes it a ring number, as
            // rings count from 1.
            const int ring = static_cast<int>(random() % static_cast<unsigned>(rings)) + 1;
            const Position next = moved(at, ring);
            // The position after the move is worked out before the move is known to be allowed; it
            // goes into the record only if mayMove agrees and it is not the goal.
            if (mayMove(at, ring) && next != record.goal) {
                // Choices 4 and 5, and 0 to 3 when they fall through, are recorded as the player's
                // moves; 6 to 9 are recorded as the solve key's, so both kinds are in the saved
                // text.
                takeGameStep(record, next, choice < 6 ? StepKind::move : StepKind::solveKey);
            }
        }
    }
    return record;
}

// Random games test the round trip for each ring count and rule; the two small games after them
// pin the exact text, which a round trip alone would not, since writer and reader could change
// together.
TEST(Save, aGameIsReadBackAsItWasSaved)
{
    // A fixed seed makes mt19937 give the same numbers on each run and platform, so a failing game
    // comes back the same.
    std::mt19937 random(22);
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (int rings = 1; rings <= 12; ++rings) {
            const GameRecord record = randomGame(random, rings, rule);
            GameRecord read = {};
            // The reader returns its complaint as text, and "" means the record was filled.
            ASSERT_EQ(readSavedText(savedText(record), read), "") << savedText(record);
            EXPECT_TRUE(sameRecord(read, record)) << savedText(record);
            EXPECT_EQ(movesMade(read), movesMade(record));
            EXPECT_EQ(solveKeyMoves(read), solveKeyMoves(record));
        }
    }
    // No rule is passed, and the text expected below has "rule single", so that is what newRecord
    // takes by default.
    GameRecord record = newRecord(positionOf("1011"), positionOf("0000"));
    takeGameStep(record, positionOf("0011"), StepKind::move);
    takeGameStep(record, positionOf("0010"), StepKind::solveKey);
    takeGameStep(record, positionOf("1011"), StepKind::restart);
    // Stepping back from index 3 to 2 leaves the restart to be redone. The text writes all three
    // steps first and then one "u" for the step back, so the reader comes to the same place with
    // the redo kept.
    --record.at;
    EXPECT_EQ(savedText(record), "chinese-rings saved game 3\nrings 4\nrule single\nstart 1011\ngoal 0000\n"
                                 "m 0011\ns 0010\nr 1011\nu\n");
    // The double move is written as a plain "m 0011" after 1111: the line holds only the position
    // reached, and the reader has to tell from the two positions that rings 1 and 2 moved
    // together.
    GameRecord both = newRecord(positionOf("1111"), positionOf("0000"), Rule::withDouble);
    takeGameStep(both, positionOf("0011"), StepKind::move);
    takeGameStep(both, positionOf("1011"), StepKind::solveKey);
    EXPECT_EQ(savedText(both), "chinese-rings saved game 3\nrings 4\nrule double\nstart 1111\ngoal 0000\n"
                               "m 0011\ns 1011\n");
}

// Every change is one short line, and the whole text with those lines
// appended reads back as the game after the changes.
TEST(Save, eachChangeIsOneLineThatReplaysIt)
{
    // Twelve is the highest ring count the reader accepts, so the step lines here are as long as
    // they get: 2 characters, 12 rings and a newline make 15, within the 32 allowed below.
    GameRecord record = newRecord(allOn(12), allOff(12), Rule::withDouble);
    std::string journal = savedText(record);
    // Call this after the record has been changed: changeLine describes the state the record is
    // already in. The ASSERT inside leaves only this lambda, so the changes after a failed one
    // still run.
    const auto change = [&](Change kind) {
        const std::string line = changeLine(record, kind);
        EXPECT_LE(line.size(), 32u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        journal += line;
        // The whole journal is read into a fresh record each time, so nothing left from the
        // reading before can hide a line that replays wrongly.
        GameRecord read = {};
        SavedShape shape = {};
        ASSERT_EQ(readSavedText(journal, read, shape), "") << journal;
        EXPECT_TRUE(sameRecord(read, record)) << journal;
        EXPECT_EQ(shape.version, 3);
        EXPECT_EQ(movesMade(read), movesMade(record));
        EXPECT_EQ(solveKeyMoves(read), solveKeyMoves(record));
    };
    takeGameStep(record, positionOf("011111111111"), StepKind::move);
    change(Change::step);
    takeGameStep(record, positionOf("111111111111"), StepKind::solveKey);
    change(Change::step);
    takeGameStep(record, positionOf("001111111111"), StepKind::move);  // rings 1 and 2 together
    change(Change::step);
    takeGameStep(record, record.start, StepKind::restart);
    change(Change::step);
    // Two undos lead from the restart at index 4 to index 2, and the redo after them to index 3,
    // the position 001111111111.
    --record.at;
    change(Change::undo);
    --record.at;
    change(Change::undo);
    ++record.at;
    change(Change::redo);
    // The record loses the restart at index 4, but its "r" line stays in the journal, where lines
    // are only added. The reader must drop that step itself when it meets this "m" after the
    // undos.
    takeGameStep(record, positionOf("101111111111"), StepKind::move);  // drops what could be redone
    change(Change::step);
    // The moves left are m, s, m and m: the solve key's one counts among the four, and the dropped
    // restart does not.
    EXPECT_EQ(movesMade(record), 4);
    EXPECT_EQ(solveKeyMoves(record), 1);
    EXPECT_EQ(journal.substr(journal.find("goal")), "goal 000000000000\nm 011111111111\ns 111111111111\n"
                                                    "m 001111111111\nr 111111111111\nu\nu\nU\nm 101111111111\n");
}

// A journal's last line without its newline was never written whole: the
// game before it is read. CR LF is read as LF.
TEST(Save, aJournalCutInItsLastLineIsReadWithoutIt)
{
    const std::string header = "chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\n";
    const std::string journal = header + "m 0111\nm 0101\nu\nU\n";
    // The position after the header and after each of the four changes, so positions[n] is where n
    // whole change lines lead.
    const std::vector<std::string> positions = {"1111", "0111", "0101", "0111", "0101"};
    size_t lines = 0;
    for (size_t length = header.size(); length <= journal.size(); ++length) {
        // The first length ends on the header's last newline, so `lines` starts at 1 and the whole
        // changes are lines - 1. Cut after "m 0101" but before its newline, `lines` is 2: one
        // change counts and the position is 0111, though all of the second change's text is there.
        lines += journal[length - 1] == '\n' ? 1 : 0;
        GameRecord read = {};
        SavedShape shape = {};
        ASSERT_EQ(readSavedText(journal.substr(0, length), read, shape), "") << length;
        EXPECT_EQ(positionText(currentPosition(read)), positions[lines - 1]) << journal.substr(0, length);
        EXPECT_EQ(shape.changes, lines - 1);
        EXPECT_EQ(shape.whole, journal[length - 1] == '\n');
    }
    // cut in the header, it is refused
    for (size_t length = 0; length < header.size(); ++length) {
        // The header gets no such leave: even with only its last newline gone it is refused, since
        // without a whole goal line there is no game to go back to.
        GameRecord read = {};
        EXPECT_NE(readSavedText(journal.substr(0, length), read), "") << length;
    }
    std::string crlf;
    for (const char c : journal) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    GameRecord read = {};
    ASSERT_EQ(readSavedText(crlf, read), "");
    EXPECT_EQ(positionText(currentPosition(read)), "0101");
    std::string olderCrlf;
    for (const char c : std::string("chinese-rings saved game 2\nrings 2\nrule single\nstart 11\ngoal 00\n"
                                    "position 01\nmoves 1\nsolve-key 0\nundo 1\nredo 0\nm 01\n")) {
        olderCrlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    // The same record is read into again, so "01" also shows that the four-ring game read before
    // it has been replaced.
    ASSERT_EQ(readSavedText(olderCrlf, read), "");
    EXPECT_EQ(positionText(currentPosition(read)), "01");
}

// Any byte of a small journal made something else (a NUL, a letter, a
// digit, an escape) gives a game that follows the rule or a refusal; never
// one that breaks it, and no refusal carries a control byte.
TEST(Save, damageAtAnyByteOfAJournalIsRefusedOrAGame)
{
    const std::string journal =
        "chinese-rings saved game 3\nrings 4\nrule double\nstart 1111\ngoal 0000\nm 0111\nm 0101\nu\nU\ns 0100\n";
    for (size_t i = 0; i < journal.size(); ++i) {
        // The bytes are tried one at a time at each place. Where the journal already has that byte
        // the text is unchanged, which the checks below allow.
        for (const char byte : {'\0', 'x', '1', '0', 'u', '\x1b', '\r', ' '}) {
            std::string damaged = journal;
            damaged[i] = byte;
            GameRecord read = {};
            const std::string problem = readSavedText(damaged, read);
            // The cast matters where char is signed: a byte from 0x80 up would be negative there
            // and be taken for a control byte.
            const bool control = std::any_of(problem.begin(), problem.end(),
                                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
            EXPECT_FALSE(control) << problem;
            // A text that is accepted must give a record that can itself be saved and read back
            // the same; one that broke the rule would be refused on the second reading.
            if (problem.empty()) {
                GameRecord again = {};
                EXPECT_EQ(readSavedText(savedText(read), again), "") << damaged;
                EXPECT_TRUE(sameRecord(again, read)) << damaged;
            }
        }
        // A newline put in at each place splits a line in two or adds an empty one. The three step
        // lines and the start make four entries at most, so a history past six would mean that
        // steps had been made up.
        const std::string withLine = journal.substr(0, i) + "\n" + journal.substr(i);
        GameRecord read = {};
        if (readSavedText(withLine, read).empty()) {
            EXPECT_LE(read.steps.size(), 6u) << withLine;
        }
    }
}

// A save of the first version, before the rule had a line, is a game of
// the single rule.
TEST(Save, aSaveOfTheFirstVersionIsReadAsTheSingleRule)
{
    // The record begins as a two-ring game of the double rule, so Rule::single below can only have
    // been set by the reader.
    GameRecord read = newRecord(positionOf("11"), positionOf("00"), Rule::withDouble);
    ASSERT_EQ(readSavedText("chinese-rings saved game 1\nrings 4\nstart 1011\ngoal 0000\nposition 0010\n"
                            "moves 2\nsolve-key 1\nundo 2\nredo 1\nm 0011\ns 0010\nr 1011\n",
                            read),
              "");
    EXPECT_EQ(read.rule, Rule::single);
    EXPECT_EQ(positionText(currentPosition(read)), "0010");
    // Three steps and the start make four entries; "undo 2" puts the current one at index 2, the
    // position 0010, and "redo 1" leaves the restart after it.
    EXPECT_EQ(read.steps.size(), 4u);
    EXPECT_EQ(readSavedText("chinese-rings saved game 1\nrings 4\nstart 1111\ngoal 0000\nposition 0011\n"
                            "moves 1\nsolve-key 0\nundo 1\nredo 0\nm 0011\n",
                            read),
              "line 10: from 1111 to 0011 moves rings 1 and 2 together, in a game without the double move");
}

TEST(Save, aDamagedSaveIsRefusedWithWhatIsWrong)
{
    // Ten lines of header and three steps, as undo 2 and redo 1 promise. The cases below cut or
    // replace parts of it, so the line numbers in their messages depend on this layout.
    const std::string good = "chinese-rings saved game 2\nrings 4\nrule single\nstart 1011\ngoal 0000\n"
                             "position 0010\nmoves 2\nsolve-key 1\nundo 2\nredo 1\nm 0011\ns 0010\nr 1011\n";
    // A header only: its counts promise two steps, and each case adds them. In 1011 to 0111 rings
    // 1 and 2 change in opposite directions, which is not a double move.
    const std::string doubleRuled = "chinese-rings saved game 2\nrings 4\nrule double\nstart 1111\ngoal 0000\n"
                                    "position 1011\nmoves 2\nsolve-key 1\nundo 2\nredo 0\n";
    // good with the line of that count given another value
    const auto withCount = [&good](const std::string &name, const std::string &value) {
        // The newline in front of the name ties the match to the start of a line, and the 1 added
        // steps over it. The value is replaced up to the line's own newline, which is kept, so
        // "redo 1" becomes "redo 100000001" and the other lines stay as they are.
        const size_t line = good.find("\n" + name + " ") + 1;
        return good.substr(0, line) + name + " " + value + good.substr(good.find('\n', line));
    };
    const struct {
        // A std::string, as one case has a NUL in it and gives its length: 27 bytes for the first
        // line, 7 for "rings 4", then the NUL and a newline make 36.
        std::string text;
        // The whole message expected, or "" for a text that must be read. Odd bytes are expected
        // as \x escapes, and the long row of nines comes back shortened.
        const char *problem;
    } cases[] = {
        {"", "the file is empty"},
        {good.substr(0, good.size() - 1), "cut short: the last line is not whole"},
        {good.substr(0, good.find("m 0011")), "cut short after line 10"},
        {"PK\x03\x04 zip\n", "not a game saved by chinese-rings"},
        {"chinese-rings saved game 4\n" + good.substr(good.find('\n') + 1),
         "saved in version '4' of the format; this chinese-rings reads versions 1 to 3"},
        {"chinese-rings saved game 2\x1b]0;PWNED\x07\x1b[31m\n",
         "saved in version '2\\x1b]0;PWNED\\x07\\x1b[31m' of "
         "the format; this chinese-rings reads versions 1 to 3"},
        {"chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 0111\n\xc2\x9b"
         "31m\n",
         "line 7: '\\xc2\\x9b31m' is not a change (m, s or r and a position; u or U)"},
        {"chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nu\n",
         "line 6: an undo with nothing to undo"},
        {"chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 0111\nU\n",
         "line 7: a redo with nothing to redo"},
        {"chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 0111\nu\nm 1101\n",
         "line 8: ring 3 cannot move at 1111"},
        {"chinese-rings saved game 3\nrings 1\nrule single\nstart 1\ngoal 0\nm 0\nm 1\n",
         "line 7: from 0 to 1 is not one move"},
        {"chinese-rings saved game 2\nrings 13\n", "line 2: '13' is not a count from 1 to 12"},
        {"chinese-rings saved game 2\nrings 0\n", "line 2: '0' is not a count from 1 to 12"},
        {std::string("chinese-rings saved game 3\nrings 4\0\nrule single\n", 36),
         "line 2: '4\\x00' is not a count from 1 to 12"},
        {"chinese-rings saved game 2\nrings 4 \n", "line 2: '4 ' is not a count from 1 to 12"},
        {"chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 0111\x1b\n",
         "line 6: '0111\\x1b' is not a position of 1s and 0s"},
        {"chinese-rings saved game 2\nrings 4\nstart 1011\n", "line 3: wanted 'rule ...', found 'start 1011'"},
        {"chinese-rings saved game 2\nrings 4\nrule triple\n", "line 3: 'triple' is not a rule (single or double)"},
        {"chinese-rings saved game 2\nrings 4\nrule single\nstart 10111\n",
         "line 4: the position 10111 has 5 rings, not 4"},
        {"chinese-rings saved game 2\nrings 4\nrule single\nstart 1011\ngoal 0x00\n",
         "line 5: '0x00' is not a position of 1s and 0s"},
        {"chinese-rings saved game 2\nrings 4\nrule single\nstart 1011\ngoal 1011\n", "line 5: the goal is the start"},
        {"chinese-rings saved game 2\nrings 4\nrule single\ngoal 0000\n",
         "line 4: wanted 'start ...', found 'goal 0000'"},
        {good.substr(0, good.find("m 0011")) + "m 0111\ns 0010\nr 1011\n",
         "line 11: from 1011 to 0111 is not one move"},
        {good.substr(0, good.find("m 0011")) + "m 1001\ns 0010\nr 1011\n", "line 11: ring 3 cannot move at 1011"},
        {good.substr(0, good.find("m 0011")) + "m 0011\nr 0000\nr 1011\n",
         "line 12: a restart that does not go back to the start"},
        {good.substr(0, good.find("m 0011")) + "m 0011\nx 0010\nr 1011\n",
         "line 12: 'x 0010' is not a step (m, s or r, then a position)"},
        {good + "m 0000\n", "line 14: more than the history holds"},
        {good.substr(0, good.find("position")) + "position 0011\n" + good.substr(good.find("moves")),
         "the position 0011 is not where the history leads"},
        {good.substr(0, good.find("moves")) + "moves 7\n" + good.substr(good.find("solve-key")),
         "the counts of moves do not match the history"},
        {good.substr(0, good.find("undo")) + "undo -1\n" + good.substr(good.find("redo")),
         "line 9: '-1' is not a count from 0 to 100000000"},
        // counts past what a long holds, or just inside it, refused before any sum is made of them
        {withCount("redo", "9223372036854775807"), "line 10: '9223372036854775807' is not a count from 0 to 100000000"},
        {withCount("redo", "9223372036854775808"), "line 10: '9223372036854775808' is not a count from 0 to 100000000"},
        {withCount("redo", "99999999999999999999999999"),
         "line 10: '99999999999999999999' is not a count from 0 to 100000000"},
        {withCount("redo", "100000001"), "line 10: '100000001' is not a count from 0 to 100000000"},
        {withCount("undo", "9223372036854775807"), "line 9: '9223372036854775807' is not a count from 0 to 100000000"},
        {withCount("undo", "18446744073709551617"),
         "line 9: '18446744073709551617' is not a count from 0 to 100000000"},
        {withCount("moves", "9223372036854775808"), "line 7: '9223372036854775808' is not a count from 0 to 100000000"},
        {withCount("solve-key", "9223372036854775808"),
         "line 8: '9223372036854775808' is not a count from 0 to 100000000"},
        {withCount("rings", "9223372036854775808"), "line 2: '9223372036854775808' is not a count from 1 to 12"},
        {"chinese-rings saved game 1\nrings 4\nstart 1011\ngoal 0000\nposition 0010\nmoves 2\nsolve-key 1\nundo 2\n"
         "redo 9223372036854775807\nm 0011\ns 0010\nr 1011\n",
         "line 9: '9223372036854775807' is not a count from 0 to 100000000"},
        // the double move: only in a game of the double rule, only where rings 1 and 2 are alike
        {doubleRuled + "m 0011\ns 1011\n", ""},
        {doubleRuled.substr(0, doubleRuled.find("rule")) + "rule single\n" +
             doubleRuled.substr(doubleRuled.find("start")) + "m 0011\ns 1011\n",
         "line 11: from 1111 to 0011 moves rings 1 and 2 together, in a game without the double move"},
        {doubleRuled + "m 0011\ns 0111\n", "line 12: ring 2 cannot move at 0011"},
        {doubleRuled + "m 1011\ns 0111\n", "line 12: from 1011 to 0111 is not one move"},
    };
    for (const auto &c : cases) {
        // A known two-ring game is there beforehand, so that a refusal which had already written
        // part of the record would show.
        GameRecord record = newRecord(positionOf("11"), positionOf("00"));
        EXPECT_EQ(readSavedText(c.text, record), c.problem) << c.text;
        if (*c.problem != '\0') {
            EXPECT_EQ(record.start, positionOf("11")) << "the record changed: " << c.text;
        }
    }
    // every part of a good save, cut anywhere, is refused
    for (size_t length = 0; length < good.size(); ++length) {
        // Unlike a version 3 journal, this format says in its header how many steps follow, so
        // even a cut at the end of a line is noticed.
        GameRecord record = {};
        EXPECT_NE(readSavedText(good.substr(0, length), record), "") << length;
    }
}

// The save's bytes, or "none" where there is no file.
std::string saveBytes()
{
    // Binary mode keeps Windows from translating line ends, as the bytes are compared exactly.
    FILE *file = fopen(savedGamePath().c_str(), "rb");
    if (file == nullptr) {
        return "none";
    }
    std::string text;
    // The int keeps EOF apart from a byte 0xFF, which a char could not. Where a folder can be
    // opened as a file, as on Linux, the first read fails and the result is "" and not "none"; the
    // comparison before and after holds either way.
    for (int c = fgetc(file); c != EOF; c = fgetc(file)) {
        text += static_cast<char>(c);
    }
    fclose(file);
    return text;
}

// Gives 0 once the folder is made, and fails if something already has that name. The Windows call
// takes no permissions.
int makeFolder(const std::string &path)
{
#ifdef _WIN32
    return _mkdir(path.c_str());
#else
    return mkdir(path.c_str(), 0700);
#endif
}

// The trace of a failing case prints these as numbers, so "over 3" means the folder.
enum class There { nothing, game, damaged, folder };

// What is in the save's place before a new game: nothing, a game left
// unfinished, a damaged save, or a folder.
void putInTheSavesPlace(There there)
{
    emptyStateFolder();
    if (there == There::nothing) {
        return;
    }
    // Four rings, where the game under test has three, so "rings 3" in the file later can only
    // come from the new game.
    GameStart older = startNewGame(4, allOn(4), allOff(4), Rule::single, SaveChoice::replace);
    takeAndSave(older.session, {Command::moveRing, 1});
    endGame(0);
    if (there == There::damaged) {
        // Opening for writing empties the saved game first, so what is left is 16 bytes that stop
        // inside the first line.
        FILE *file = fopen(savedGamePath().c_str(), "wb");
        // An ASSERT in a helper returns from the helper only; the test that called it goes on.
        ASSERT_NE(file, nullptr);
        fputs("chinese-rings sa", file);
        fclose(file);
    } else if (there == There::folder) {
        // The file has to go first, as a folder cannot be made under a name in use.
        remove(savedGamePath().c_str());
        ASSERT_EQ(makeFolder(savedGamePath()), 0);
    }
}

// A game from a pipe keeps an unfinished saved game in its way and plays
// unsaved, unless --save lets it replace that game; with no saved game in
// the way it saves. --no-save neither reads the save (a folder in its
// place refuses any other game) nor writes one.
TEST(Save, aNewGameReplacesTheSavedOneOnlyAsChosen)
{
    const struct {
        SaveChoice choice;
        There there;
        // False only for replacing a folder; the state and the words in that row are then not
        // compared, only the bytes.
        bool begins;
        SaveState state;   // once its first move is made
        const char *said;  // a part of what the game says first, or "" for nothing
        bool replaced;     // the save is this game's after that move
    } cases[] = {
        {SaveChoice::spare, There::game, true, SaveState::unsaved, "this game from a pipe is not saved. --save", false},
        {SaveChoice::spare, There::nothing, true, SaveState::saved, "", true},
        {SaveChoice::spare, There::damaged, true, SaveState::keptDamaged, "cannot be read", false},
        {SaveChoice::replace, There::game, true, SaveState::saved, "Your first move here replaces it", true},
        {SaveChoice::replace, There::nothing, true, SaveState::saved, "", true},
        {SaveChoice::replace, There::folder, false, SaveState::notYet, "", false},
        {SaveChoice::none, There::game, true, SaveState::unsaved, "not saved (--no-save)", false},
        {SaveChoice::none, There::nothing, true, SaveState::unsaved, "not saved (--no-save)", false},
        {SaveChoice::none, There::damaged, true, SaveState::unsaved, "not saved (--no-save)", false},
        {SaveChoice::none, There::folder, true, SaveState::unsaved, "not saved (--no-save)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("choice " + std::to_string(static_cast<int>(c.choice)) + " over " +
                     std::to_string(static_cast<int>(c.there)));
        putInTheSavesPlace(c.there);
        // Taken before startNewGame, so that a game which touched the save merely by beginning
        // would be caught as well.
        const std::string before = saveBytes();
        GameStart start = startNewGame(3, allOn(3), allOff(3), Rule::single, c.choice);
        EXPECT_EQ(start.begins, c.begins) << start.error;
        if (start.begins) {
            // Ring 1 can move from all on, so this first move is a real one; the save is judged
            // after it, as that is when a game may replace the old one.
            takeAndSave(start.session, {Command::moveRing, 1});
            endGame(0);
            EXPECT_EQ(start.session.save, c.state);
            const std::string said = start.said.empty() ? "" : start.said[0];
            // An empty expectation means that nothing at all was said, not that anything will do:
            // every text contains "", so find alone would pass.
            EXPECT_TRUE(*c.said == '\0' ? said.empty() : said.find(c.said) != std::string::npos) << said;
        }
        const std::string after = saveBytes();
        if (c.replaced) {
            EXPECT_NE(after.find("rings 3\n"), std::string::npos) << after;
        } else {
            // With nothing there before, both sides are "none", which shows that no file was
            // written.
            EXPECT_EQ(after, before) << "kept byte for byte";
        }
        if (c.there == There::folder) {
            // The folder is taken away so that its name is free for the next case.
            rmdir(savedGamePath().c_str());
        }
    }
    emptyStateFolder();
}

}  // namespace
