// The saved game's text: written and read back the same, and every damaged
// file refused with what is wrong, the record left as it was.
#include "save.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "frames.h"

namespace {

bool sameRecord(const GameRecord &a, const GameRecord &b)
{
    if (a.start != b.start || a.goal != b.goal || a.rule != b.rule || a.at != b.at ||
        a.steps.size() != b.steps.size()) {
        return false;
    }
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
    GameRecord record = newRecord(allOn(rings), allOff(rings), rule);
    for (int i = 0; i < 200; ++i) {
        const unsigned choice = random() % 10;
        const Position at = currentPosition(record);
        if (choice == 0 && at != record.start) {
            takeGameStep(record, record.start, StepKind::restart);
        } else if (choice == 1 && record.at > 0) {
            --record.at;
        } else if (choice == 2 && record.at + 1 < record.steps.size()) {
            ++record.at;
        } else if (choice == 3 && rule == Rule::withDouble && mayMoveBoth(at)) {
            const Position next = moved(at, RingMove{1, 0, true});
            if (next != record.goal) {
                takeGameStep(record, next, random() % 2 == 0 ? StepKind::move : StepKind::solveKey);
            }
        } else {
            const int ring = static_cast<int>(random() % static_cast<unsigned>(rings)) + 1;
            const Position next = moved(at, ring);
            if (mayMove(at, ring) && next != record.goal) {
                takeGameStep(record, next, choice < 6 ? StepKind::move : StepKind::solveKey);
            }
        }
    }
    return record;
}

TEST(Save, aGameIsReadBackAsItWasSaved)
{
    std::mt19937 random(22);
    for (const Rule rule : {Rule::single, Rule::withDouble}) {
        for (int rings = 1; rings <= 12; ++rings) {
            const GameRecord record = randomGame(random, rings, rule);
            GameRecord read = {};
            ASSERT_EQ(readSavedText(savedText(record), read), "") << savedText(record);
            EXPECT_TRUE(sameRecord(read, record)) << savedText(record);
            EXPECT_EQ(movesMade(read), movesMade(record));
            EXPECT_EQ(solveKeyMoves(read), solveKeyMoves(record));
        }
    }
    GameRecord record = newRecord(positionOf("1011"), positionOf("0000"));
    takeGameStep(record, positionOf("0011"), StepKind::move);
    takeGameStep(record, positionOf("0010"), StepKind::solveKey);
    takeGameStep(record, positionOf("1011"), StepKind::restart);
    --record.at;
    EXPECT_EQ(savedText(record), "chinese-rings saved game 2\nrings 4\nrule single\nstart 1011\ngoal 0000\n"
                                 "position 0010\nmoves 2\nsolve-key 1\nundo 2\nredo 1\nm 0011\ns 0010\nr 1011\n");
    GameRecord both = newRecord(positionOf("1111"), positionOf("0000"), Rule::withDouble);
    takeGameStep(both, positionOf("0011"), StepKind::move);
    takeGameStep(both, positionOf("1011"), StepKind::solveKey);
    EXPECT_EQ(savedText(both), "chinese-rings saved game 2\nrings 4\nrule double\nstart 1111\ngoal 0000\n"
                               "position 1011\nmoves 2\nsolve-key 1\nundo 2\nredo 0\nm 0011\ns 1011\n");
}

// A save of the first version, before the rule had a line, is a game of
// the single rule.
TEST(Save, aSaveOfTheFirstVersionIsReadAsTheSingleRule)
{
    GameRecord read = newRecord(positionOf("11"), positionOf("00"), Rule::withDouble);
    ASSERT_EQ(readSavedText("chinese-rings saved game 1\nrings 4\nstart 1011\ngoal 0000\nposition 0010\n"
                            "moves 2\nsolve-key 1\nundo 2\nredo 1\nm 0011\ns 0010\nr 1011\n",
                            read),
              "");
    EXPECT_EQ(read.rule, Rule::single);
    EXPECT_EQ(positionText(currentPosition(read)), "0010");
    EXPECT_EQ(read.steps.size(), 4u);
    EXPECT_EQ(readSavedText("chinese-rings saved game 1\nrings 4\nstart 1111\ngoal 0000\nposition 0011\n"
                            "moves 1\nsolve-key 0\nundo 1\nredo 0\nm 0011\n",
                            read),
              "line 10: from 1111 to 0011 moves rings 1 and 2 together, in a game without the double move");
}

TEST(Save, aDamagedSaveIsRefusedWithWhatIsWrong)
{
    const std::string good = "chinese-rings saved game 2\nrings 4\nrule single\nstart 1011\ngoal 0000\n"
                             "position 0010\nmoves 2\nsolve-key 1\nundo 2\nredo 1\nm 0011\ns 0010\nr 1011\n";
    const std::string withDouble = "chinese-rings saved game 2\nrings 4\nrule double\nstart 1111\ngoal 0000\n"
                                   "position 1011\nmoves 2\nsolve-key 1\nundo 2\nredo 0\n";
    const struct {
        std::string text;
        const char *problem;
    } cases[] = {
        {"", "the file is empty"},
        {good.substr(0, good.size() - 1), "cut short: the last line is not whole"},
        {good.substr(0, good.find("m 0011")), "cut short after line 10"},
        {"PK\x03\x04 zip\n", "not a game saved by chinese-rings"},
        {"chinese-rings saved game 3\n" + good.substr(good.find('\n') + 1),
         "saved in version '3' of the format; this chinese-rings reads versions 1 to 2"},
        {"chinese-rings saved game 2\nrings 13\n", "line 2: '13' is not a count from 0 to 12"},
        {"chinese-rings saved game 2\nrings 0\n", "line 2: a game has 1 to 12 rings"},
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
        // the double move: only in a game of the double rule, only where rings 1 and 2 are alike
        {withDouble + "m 0011\ns 1011\n", ""},
        {withDouble.substr(0, withDouble.find("rule")) + "rule single\n" + withDouble.substr(withDouble.find("start")) +
             "m 0011\ns 1011\n",
         "line 11: from 1111 to 0011 moves rings 1 and 2 together, in a game without the double move"},
        {withDouble + "m 0011\ns 0111\n", "line 12: ring 2 cannot move at 0011"},
        {withDouble + "m 1011\ns 0111\n", "line 12: from 1011 to 0111 is not one move"},
    };
    for (const auto &c : cases) {
        GameRecord record = newRecord(positionOf("11"), positionOf("00"));
        EXPECT_EQ(readSavedText(c.text, record), c.problem) << c.text;
        if (*c.problem != '\0') {
            EXPECT_EQ(record.start, positionOf("11")) << "the record changed: " << c.text;
        }
    }
    // every part of a good save, cut anywhere, is refused
    for (size_t length = 0; length < good.size(); ++length) {
        GameRecord record = {};
        EXPECT_NE(readSavedText(good.substr(0, length), record), "") << length;
    }
}

}  // namespace
