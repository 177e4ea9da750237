// The drivers: refusal, resets, and the console calls that pace every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "board.h"
#include "console.h"
#include "driver.h"
#include "frames.h"
#include "search.h"

namespace {

// Fills the board with known values that a refused or finished run can be checked against. flag
// must be 0 or 1, since slot 3 gets the opposite value by 1 - flag.
void setBoard(int32_t steps, int32_t items, int32_t flag)
{
    stepCounter = steps;
    totalItems = items;
    std::fill(std::begin(flagArray), std::end(flagArray), flag);
    // The one odd slot makes a full reset visible. With every slot at 1, a driver that refilled
    // the array with 1 would leave no trace, but here it would change slot 3 from 0 to 1.
    flagArray[3] = 1 - flag;
}

// Takes the same three arguments as setBoard and works out the odd slot the same way, so both must
// change together. It proves the board untouched only if no other setBoard came in between.
void expectBoard(int32_t steps, int32_t items, int32_t flag)
{
    EXPECT_EQ(stepCounter, steps);
    EXPECT_EQ(totalItems, items);
    for (int slot = 0; slot < maxItems; ++slot) {
        EXPECT_EQ(flagArray[slot], slot == 3 ? 1 - flag : flag) << "slot " << slot;
    }
}

TEST(Drivers, refuseThirteenRingsAndLeaveTheBoardAlone)
{
    for (const bool down : {true, false}) {
        // 13 is the smallest refused count, as twelve is still accepted. 14 and 1000 show that the
        // refusal holds beyond that edge.
        for (const int rings : {13, 14, 1000}) {
            SCOPED_TRACE(rings);
            // Set afresh for each count and direction, so damage done by one pass cannot show up
            // as a failure of the next.
            setBoard(7, 4, 1);
            const std::string output = captureOutput([&] { down ? startAllRingDown(rings) : startAllRingUp(rings); });
            EXPECT_EQ(output, "Too many items\n");
            EXPECT_TRUE(consoleLog().empty()) << "the refusal cleared or held";
            expectBoard(7, 4, 1);
        }
    }
}

TEST(Drivers, noRingsShowNothingButResetTheBoard)
{
    // Counts below one are not refused. The driver resets the board, stores the count as it is,
    // negative or not, and draws nothing.
    for (const int rings : {0, -1, -12}) {
        SCOPED_TRACE(rings);
        // Starts from flags opposite to those the driver should leave: a run down begins with
        // every ring on, so all slots must go from 0 to 1, apart from slot 3, which is 1 already.
        setBoard(9, 4, 0);
        EXPECT_EQ(captureOutput([&] { startAllRingDown(rings); }), "");
        EXPECT_TRUE(consoleLog().empty());
        EXPECT_EQ(stepCounter, 0);
        EXPECT_EQ(totalItems, rings);
        for (int slot = 0; slot < maxItems; ++slot) {
            EXPECT_EQ(flagArray[slot], 1) << slot;
        }
        // The board is spoiled again because the run down has already set stepCounter to 0.
        // Without this, the check after the run up would pass even if that driver reset nothing.
        setBoard(9, 4, 1);
        EXPECT_EQ(captureOutput([&] { startAllRingUp(rings); }), "");
        EXPECT_EQ(stepCounter, 0);
        for (int slot = 0; slot < maxItems; ++slot) {
            EXPECT_EQ(flagArray[slot], 0) << slot;
        }
    }
}

TEST(Drivers, twelveRingsAreAcceptedWithTwelveWideRows)
{
    const CapturedRun run = captureRun([] { startAllRingDown(12); });
    // An even count n takes (2^(n+1) - 2) / 3 single moves, so twelve rings take (8192 - 2) / 3 =
    // 2730.
    ASSERT_EQ(run.frames.size(), 2730u);
    for (const std::string &frame : run.frames) {
        // The header line and a blank line come first, so the top row starts just past the first
        // double newline, and the bottom row just past the top row's own newline.
        const size_t top = frame.find("\n\n") + 2;
        const size_t bottom = frame.find('\n', top) + 1;
        // Spaces count towards the width. A row whose last rings are absent must still be padded
        // to twelve columns, or the two rows could not be compared column by column.
        ASSERT_EQ(frame.find('\n', top) - top, 12u) << frame;
        ASSERT_EQ(frame.find('\n', bottom) - bottom, 12u) << frame;
    }
}

TEST(Drivers, twoRunsInARowBothNumberFromOne)
{
    const CapturedRun run = captureRun([] {
        startAllRingDown(3);
        startAllRingUp(2);
    });
    // Three rings off take 5 moves and two rings on take 2. Frames 0 to 4 therefore belong to the
    // first run, and frame 5 is the first of the second run, numbered 001 again.
    ASSERT_EQ(run.frames.size(), 7u);
    EXPECT_EQ(run.frames[0].substr(0, 4), "001 ");
    EXPECT_EQ(run.frames[4].substr(0, 4), "005 ");
    // The top row shows rings that are on, the bottom row those that are off. An arrow marks the
    // place the moved ring has just left: ring 1 is now above, with ^ below it, and ring 2 is
    // still off.
    EXPECT_EQ(run.frames[5], "001 ------- 1 Up   -------\n"
                             "\n"
                             "O \n"
                             "^O\n"
                             "\n");
}

TEST(Drivers, putAllOnThreeRingsShowsFiveFrames)
{
    const CapturedRun run = captureRun([] { startAllRingUp(3); });
    // From 000, ring 1 written first, the positions are 100, 110, 010, 011 and 111. Ring 1 has to
    // come off once so that ring 3 can go on.
    EXPECT_EQ(run.moves, movesOf("1U 2U 1D 3U 1U"));
    EXPECT_EQ(run.frames[4], "005 ------- 1 Up   -------\n"
                             "\n"
                             "OOO\n"
                             "^  \n"
                             "\n");
}

// Each frame: a clear on an empty screen, then the whole frame, then its hold.
TEST(Drivers, everyFrameIsClearedThenHeldOnce)
{
    const CapturedRun run = captureRun([] { startAllRingDown(7); });
    const std::vector<ConsoleEvent> &log = consoleLog();
    // An odd count n takes (2^(n+1) - 1) / 3 moves, so seven rings take 255 / 3 = 85, each with
    // one clear and one hold.
    ASSERT_EQ(log.size(), 2 * 85u);
    // Running total of the bytes in the frames checked so far. Each clear must find exactly this
    // much written, and each hold this much plus its own frame.
    long frameStart = 0;
    for (size_t i = 0; i < log.size(); i += 2) {
        SCOPED_TRACE("frame " + std::to_string(i / 2 + 1));
        EXPECT_EQ(log[i].call, ConsoleCall::clear);
        EXPECT_EQ(log[i].outputSize, frameStart) << "bytes written before the clear";
        EXPECT_EQ(log[i + 1].call, ConsoleCall::hold);
        frameStart += static_cast<long>(run.frames[i / 2].size());
        EXPECT_EQ(log[i + 1].outputSize, frameStart) << "frame not complete at its hold";
    }
    // The frames add up to the whole output, so no byte was written before, between or after them.
    EXPECT_EQ(frameStart, static_cast<long>(run.output.size()));
}

// The recursion and the walk along the line of positions are two ways to
// the same moves: from the ends, for every ring count, the walk's frames are
// the full runs' byte for byte, cleared and held alike.
TEST(Walks, fromTheEndsAreTheRecursionsFramesByteForByte)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        for (const bool down : {true, false}) {
            SCOPED_TRACE(std::to_string(rings) + (down ? " off" : " on"));
            const CapturedRun recursion = captureRun([&] { down ? startAllRingDown(rings) : startAllRingUp(rings); });
            // A copy, not a reference: the next capture starts a new log, and the recursion's
            // calls would be gone before the comparison.
            const std::vector<ConsoleEvent> recursionLog = consoleLog();
            const Position on = allOn(rings);
            const Position off = allOff(rings);
            // The walk needs both ends given, while the drivers imply them. Taking off goes from
            // all on to all off, putting on the other way round.
            const CapturedRun line = captureRun([&] { startWalk(rings, down ? on : off, down ? off : on); });
            EXPECT_EQ(line.output, recursion.output);
            EXPECT_EQ(line.frames, recursion.frames);
            ASSERT_EQ(consoleLog().size(), recursionLog.size());
            for (size_t i = 0; i < recursionLog.size(); ++i) {
                // Comparing outputSize as well as the kind of call shows that both runs paused at
                // the same byte, not just in the same order.
                ASSERT_TRUE(consoleLog()[i].call == recursionLog[i].call &&
                            consoleLog()[i].outputSize == recursionLog[i].outputSize)
                    << "console call " << i;
            }
        }
    }
}

TEST(Walks, betweenAnyTwoPositionsDrawEveryMoveFromTheStart)
{
    // Positions are written with ring 1 first, so "01" has only ring 2 on. The pairs cover goals
    // at an end and in the middle, and ring counts from one to twelve.
    const std::pair<std::string, std::string> cases[] = {
        {"110110100", "000000000"}, {"0110100", "1111111"}, {"000000000001", "000000000000"}, {"01", "10"}, {"1", "0"},
    };
    for (const auto &walk : cases) {
        const std::string &from = walk.first;
        const std::string &to = walk.second;
        SCOPED_TRACE(from + " to " + to);
        const CapturedRun run =
            captureRun([&] { startWalk(static_cast<int>(from.size()), positionOf(from), positionOf(to)); });
        // The test keeps its own board, one entry per ring with 1 for on, and advances it by the
        // moves read from the frames. It does not rely on flagArray.
        std::vector<int> on(from.size());
        std::transform(from.begin(), from.end(), on.begin(), [](char ring) { return ring == '1' ? 1 : 0; });
        ASSERT_FALSE(run.frames.empty());
        for (size_t i = 0; i < run.frames.size(); ++i) {
            const Move &move = run.moves[i];
            // direction is the ring's state after the move, 1 for on and 0 for off. A ring already
            // in that state would make the move an empty one.
            ASSERT_NE(on[static_cast<size_t>(move.ring - 1)], move.direction) << "frame " << i + 1;
            // Must come before the frame check, because expectedFrame is given the board as it
            // stands after the move.
            on[static_cast<size_t>(move.ring - 1)] = move.direction;
            ASSERT_EQ(run.frames[i], expectedFrame(static_cast<int>(i) + 1, move, on));
        }
        std::string reached;
        for (const int ring : on) {
            reached += ring ? '1' : '0';
        }
        EXPECT_EQ(reached, to);
    }
    // With only the last ring on, the start lies at the far end of the line of 2^12 = 4096
    // positions, so reaching all off takes 4095 moves, the longest walk for twelve rings.
    EXPECT_EQ(captureRun([] { startWalk(12, positionOf("000000000001"), positionOf("000000000000")); }).frames.size(),
              4095u);
}

// Replays a run's moves from the start under the double rule, checking each
// move and each frame; returns the position reached, ring 1 first.
std::string replayUnderTheDoubleRule(const CapturedRun &run, const std::string &from)
{
    const int rings = static_cast<int>(from.size());
    // Bit 0 is ring 1, bit 1 is ring 2 and so on, so "110" becomes 3.
    uint32_t at = positionOf(from).on;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const Move &move = run.moves[i];
        // The test for ring 1 or more comes first, so ruleAllows is not called with a smaller
        // number.
        const bool allowedHere = move.both ? doubleAllowed(at, rings) : move.ring >= 1 && ruleAllows(at, move.ring);
        EXPECT_TRUE(allowedHere) << "frame " << i + 1 << ": " << run.frames[i];
        if (!allowedHere) {
            // Stops here because a forbidden move makes all later positions meaningless, and a
            // ring number below 1 would make the shift below undefined. The empty string matches
            // no goal, so the caller's comparison fails too.
            return "";
        }
        // The mask 3 flips two neighbouring rings at once. A double move has ring 1 as its ring,
        // so 3 << 0 turns 0011 into 1111, ring 1 first; a single move of ring 4 uses 1 << 3.
        at ^= (move.both ? 3U : 1U) << (move.ring - 1);
        // After the flip the ring's bit must equal the direction the frame names. For a double
        // move this looks at ring 1 only; ring 2 is covered by the comparison of the whole frame.
        EXPECT_EQ((at >> (move.ring - 1) & 1), static_cast<uint32_t>(move.direction)) << "frame " << i + 1;
        std::vector<int> on(from.size());
        for (size_t ring = 0; ring < on.size(); ++ring) {
            on[ring] = static_cast<int>(at >> ring & 1);
        }
        EXPECT_EQ(run.frames[i], expectedFrame(static_cast<int>(i) + 1, move, on));
    }
    return positionText({rings, at});
}

// Taking all off and putting all on with the double move: each move allowed,
// each frame what it shows, the goal reached in 2^(n-1) moves (one fewer for
// even n).
TEST(Walks, theDoubleRunsReplayUnderTheDoubleRule)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        SCOPED_TRACE(rings);
        const std::string on(static_cast<size_t>(rings), '1');
        const std::string off(static_cast<size_t>(rings), '0');
        // Three rings take 2^2 = 4 moves, four rings 2^3 - 1 = 7, and two rings 2 - 1 = 1. The
        // length is the same in both directions.
        const size_t length = (size_t{1} << (rings - 1)) - (rings % 2 == 0 ? 1 : 0);
        for (const auto &ends : {std::make_pair(on, off), std::make_pair(off, on)}) {
            const std::string &from = ends.first;  // named, not bound: a lambda may use them
            const std::string &to = ends.second;
            const CapturedRun run =
                captureRun([&] { startWalk(rings, positionOf(from), positionOf(to), Rule::withDouble); });
            EXPECT_EQ(run.frames.size(), length);
            EXPECT_EQ(replayUnderTheDoubleRule(run, from), to);
            EXPECT_EQ(consoleLog().size(), 2 * length) << "a clear and a hold per frame";
        }
    }
}

TEST(Walks, withTheDoubleMoveShowTheKnownFrames)
{
    // The positions are 111, 011, 010, 110 and 000. The last step takes rings 1 and 2 off
    // together, so four moves do what takes five single ones.
    const CapturedRun down = captureRun([] { startWalk(3, positionOf("111"), positionOf("000"), Rule::withDouble); });
    EXPECT_EQ(down.output, "001 ------- 1 Down -------\n\nvOO\nO  \n\n"
                           "002 ------- 3 Down -------\n\n Ov\nO O\n\n"
                           "003 ------- 1 Up   -------\n\nOO \n^ O\n\n"
                           "004 ------- 1+2 Down -------\n\nvv \nOOO\n\n");
    EXPECT_EQ(captureOutput([] { startWalk(2, positionOf("00"), positionOf("11"), Rule::withDouble); }),
              "001 ------- 1+2 Up   -------\n\nOO\n^^\n\n");
    // 1111, 0011, 0010, 1110, 0110, 0100, 1100, 0000
    EXPECT_EQ(captureRun([] { startWalk(4, positionOf("1111"), positionOf("0000"), Rule::withDouble); }).moves,
              movesOf("12D 4D 12U 1D 3D 1U 12D"));
    // Starts and goals away from the two ends, where the simple formula for the length does not
    // apply. The count is compared with movesBetween and the moves themselves are replayed.
    for (const auto &ends : std::vector<std::pair<std::string, std::string>>{
             {"110110100", "000000000"}, {"0110100", "1011001"}, {"000000000000", "100000000001"}, {"10", "01"}}) {
        const std::string &from = ends.first;
        const std::string &to = ends.second;
        SCOPED_TRACE(from + " to " + to);
        const CapturedRun run = captureRun(
            [&] { startWalk(static_cast<int>(from.size()), positionOf(from), positionOf(to), Rule::withDouble); });
        EXPECT_EQ(static_cast<long>(run.frames.size()),
                  movesBetween(positionOf(from), positionOf(to), Rule::withDouble));
        EXPECT_EQ(replayUnderTheDoubleRule(run, from), to);
    }
}

TEST(Walks, atTheGoalOrWithTooManyRingsShowNoFrame)
{
    // Set once for both calls below and checked after the second, so neither an empty walk nor a
    // refused one may touch the board.
    setBoard(7, 4, 1);
    EXPECT_EQ(captureOutput([] { startWalk(3, positionOf("010"), positionOf("010")); }),
              "Nothing to do: the rings are already there.\n");
    EXPECT_EQ(runEnd, RunEnd::nothingToDo);
    EXPECT_TRUE(consoleLog().empty());
    // The two ends differ, so the walk cannot stop for having nothing to do. Only the count of
    // thirteen can turn it away.
    EXPECT_EQ(captureOutput([] { startWalk(13, positionOf("1111111111111"), positionOf("0000000000000")); }),
              "Too many items\n");
    EXPECT_EQ(runEnd, RunEnd::refused);
    EXPECT_TRUE(consoleLog().empty());
    expectBoard(7, 4, 1);
}

}  // namespace

namespace {

// Step by step the start comes first, as frame 000, and under every
// frame's rows a ruler and a line that says where the run stands; without
// it the frames are as ever.
TEST(Driver, stepByStepShowsTheStartTheRulerAndHowFarAlongEachMoveIs)
{
    // One key for each of the five frames, the start and four moves. The q falls on the last
    // frame, where it counts as any other key.
    gameConsole().keys = {' ', ' ', ' ', ' ', 'q'};
    const CapturedRun run = captureWatchedRun(stepByStep, [] { startWalk(4, positionOf("0110"), positionOf("0000")); });
    ASSERT_EQ(run.frames.size(), 5u);
    EXPECT_TRUE(gameConsole().keys.empty()) << "a key after each frame, the last one's too";
    EXPECT_EQ(
        run.frames[0],
        "000 ------- start -------\n\n OO \nO  O\n1234\n\nstart, 4 moves to go   any key: first move   q: quit\n");
    EXPECT_EQ(run.frames[1],
              "001 ------- 3 Down -------\n\n Ov \nO OO\n1234\n\nmove 1 of 4   any key: next   b: back   q: quit\n");
    EXPECT_EQ(run.frames[4], "004 ------- 1 Down -------\n\nv   \nOOOO\n1234\n\n"
                             "move 4 of 4   all off: the end of the way   any key: done   b: back\n");
    // The start frame is held as well, which makes five holds for four moves.
    EXPECT_EQ(std::count_if(consoleLog().begin(), consoleLog().end(),
                            [](const ConsoleEvent &event) { return event.call == ConsoleCall::hold; }),
              5);
    EXPECT_EQ(runEnd, RunEnd::over) << "q at the last frame ends the run, which is not left";
    // The same walk unwatched has no frame 000, so its first frame is move 1 and the count is
    // four.
    const CapturedRun plain = captureRun([] { startWalk(4, positionOf("0110"), positionOf("0000")); });
    EXPECT_EQ(plain.frames.size(), 4u);
    EXPECT_EQ(plain.frames[0].find("move"), std::string::npos);
    EXPECT_EQ(plain.frames[0].find("1234"), std::string::npos);
}

// The last frame says where the rings have come: all off, all on, or the
// goal of a run given one.
TEST(Driver, stepByStepTheLastFrameSaysTheEndOfTheWay)
{
    const struct {
        const char *from;
        const char *to;
        const char *guide;
    } cases[] = {
        {"1", "0", "move 1 of 1   all off: the end of the way   any key: done   b: back\n"},
        {"011", "111", "move 1 of 1   all on: the end of the way   any key: done   b: back\n"},
        {"0110", "1110", "move 1 of 1   goal reached: the end of the way   any key: done   b: back\n"},
    };
    for (const auto &c : cases) {
        // The first key leaves the start frame and the second ends the run from its only move. An
        // x serves to show that the last frame takes whatever key comes.
        gameConsole().keys = {' ', 'x'};
        const Position from = positionOf(c.from);
        const CapturedRun run = captureWatchedRun(stepByStep, [&] { startWalk(from.rings, from, positionOf(c.to)); });
        ASSERT_EQ(run.frames.size(), 2u) << c.to;
        const std::string &last = run.frames[1];
        // Compares the tail of the frame, so the guide must be the last thing written, with
        // nothing after it.
        EXPECT_EQ(last.substr(last.size() - strlen(c.guide)), c.guide) << c.to;
        EXPECT_TRUE(gameConsole().keys.empty()) << c.to << ": the last frame waited for no key";
    }
}

// Counts in English, and a ruler with a line of tens from ten rings on.
TEST(Driver, stepByStepCountsInWordsAndNumbersTwoDigitRings)
{
    struct Case {
        const char *from;
        const char *to;
        const char *startFrame;
    };
    // Ring 10 alone lies 2^10 - 1 = 1023 moves from all off. The tens line has a digit only from
    // ring 10 on, and the units start again at 0 there. A single move must read "1 move", not "1
    // moves".
    const Case cases[] = {
        {"1", "0", "000 ------- start -------\n\nO\n \n1\n\nstart, 1 move to go   any key: first move   q: quit\n"},
        {"0000000001", "0000000000",
         "000 ------- start -------\n\n         O\nOOOOOOOOO \n         1\n1234567890\n\n"
         "start, 1023 moves to go   any key: first move   q: quit\n"},
        {"111111111111", "011111111111",
         "000 ------- start -------\n\nOOOOOOOOOOOO\n            \n         111\n123456789012\n\n"
         "start, 1 move to go   any key: first move   q: quit\n"},
    };
    gameConsole().keys.clear();  // no key comes
    for (const Case &c : cases) {
        const Position from = positionOf(c.from);
        const CapturedRun run = captureWatchedRun(stepByStep, [&] { startWalk(from.rings, from, positionOf(c.to)); });
        ASSERT_FALSE(run.frames.empty()) << c.from;
        EXPECT_EQ(run.frames[0].substr(0, strlen(c.startFrame)), c.startFrame) << c.from;
        // The leaving line must begin at the very byte where the start frame ends, so no second
        // frame and no stray text lies between them.
        EXPECT_EQ(run.frames[0].find("Left at move 0 of"), strlen(c.startFrame))
            << "no key came: the run is left at its start";
    }
}

// Back and forth: back draws the frame before again, with its count; at the
// start back does nothing but say so; q leaves with the command that goes on.
TEST(Driver, stepByStepGoesBackAndLeavesSayingWhere)
{
    const std::string ruler = "1234\n\n";
    const std::string start = "000 ------- start -------\n\n OO \nO  O\n" + ruler;
    const std::string first = "001 ------- 3 Down -------\n\n Ov \nO OO\n" + ruler;
    const std::string second = "002 ------- 1 Up   -------\n\nOO  \n^ OO\n" + ruler;
    struct Case {
        std::vector<int> keys;
        std::vector<std::string> frames;  // each without its guide line
        std::string leaving;
    };
    // In the first case b at the start draws it again, x and space go on to move 2, left and 127
    // go back to the start, 8 finds nothing to take back, and q leaves. In the second, newline and
    // right go on, B goes back and Esc leaves.
    const Case cases[] = {
        {{'b', 'x', ' ', keyLeft, 127, 8, 'q'},
         {start, start, first, second, first, start, start},
         "Left at move 0 of 4 (rings 0110): chinese-rings --from 0110 --step\n"},
        {{'\n', keyRight, 'B', keyEscape},
         {start, first, second, first},
         "Left at move 1 of 4 (rings 0100): chinese-rings --from 0100 --step\n"},
    };
    gameConsole() = GameConsole{};  // the leaving lines at 80 columns, whatever a test before left
    for (const Case &c : cases) {
        gameConsole().keys = c.keys;
        const CapturedRun run =
            captureWatchedRun(stepByStep, [] { startWalk(4, positionOf("0110"), positionOf("0000")); });
        ASSERT_EQ(run.frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(run.frames[i].substr(0, c.frames[i].size()), c.frames[i]) << "frame " << i;
        }
        // The second frame tells the cases apart: after b it is the start once more with its
        // notice, after any other key it is move 1.
        EXPECT_NE(run.frames[1].find(c.keys[0] == 'b' ? "nothing to take back" : "move 1 of 4"), std::string::npos);
        const std::string &last = run.frames.back();
        // A captured frame takes in all text up to the next one, so the leaving line is found at
        // the end of the last frame.
        EXPECT_EQ(last.substr(last.size() - c.leaving.size()), c.leaving);
        EXPECT_EQ(consoleLog().back().call, ConsoleCall::giveBack);
        EXPECT_EQ(runEnd, RunEnd::left);
    }
    // n has no meaning of its own and goes on like any key, so q is read at move 1. The command
    // must then carry --double, or going on would follow the single-move rule.
    gameConsole().keys = {'n', 'q'};
    const CapturedRun run =
        captureWatchedRun(stepByStep, [] { startWalk(3, positionOf("111"), positionOf("000"), Rule::withDouble); });
    EXPECT_NE(run.output.find("\nLeft at move 1 of 4 (rings 011): chinese-rings --from 011 --step --double\n"),
              std::string::npos)
        << run.output;
    gameConsole().keys.clear();
}

// The ruler and the guide line belong to the run step by step: a frame drawn
// after it has neither.
TEST(Driver, aRunStepByStepLeavesNoGuideBehind)
{
    gameConsole().keys = {' '};
    const CapturedRun run = captureWatchedRun(stepByStep, [] { startWalk(1, positionOf("1"), positionOf("0")); });
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_NE(run.frames[1].find("move 1 of 1"), std::string::npos) << run.frames[1];
    // printRing numbers its frame from this counter, so it is set back to get 001. The board still
    // has the one ring of the walk, hence a single column.
    stepCounter = 0;
    EXPECT_EQ(captureOutput([] { printRing(1, 1); }), "001 ------- 1 Up   -------\n\nO\n^\n\n");
}

}  // namespace

namespace {

// A run at a terminal, held as hold says, with keys to give; the console is
// left with no one at it and no keys, as every other test finds it.
template <typename Body> CapturedRun captureAtTerminal(FrameHold hold, const std::vector<int> &keys, Body body)
{
    const CapturedRun run = captureRun([&] {
        gameConsole().interactive = true;
        gameConsole().keys = keys;
        openConsole(hold);
        body();
    });
    EXPECT_TRUE(gameConsole().keys.empty()) << "keys left over";
    gameConsole().interactive = false;
    gameConsole().keys.clear();
    return run;
}

// This and the next two take no arguments and capture nothing, so that the table of cases below
// can hold them as plain function pointers.
void takeFourOff()
{
    startAllRingDown(4);
}

void putThreeOn()
{
    startAllRingUp(3);
}

void takeFourOffWithTheDoubleMove()
{
    startWalk(4, positionOf("1111"), positionOf("0000"), Rule::withDouble);
}

// The full runs at a terminal are the recursion's, as into a pipe: the same
// frames, and the board as its drivers set it, all twelve slots and not
// only the run's, where a walk along the line sets the run's rings alone.
TEST(Runs, atATerminalTheFullRunsAreTheRecursions)
{
    for (const bool down : {true, false}) {
        for (const int rings : {1, 5, 12}) {
            SCOPED_TRACE(std::to_string(rings) + (down ? " off" : " on"));
            // One body serves both captures, so the piped and the shown run differ only in the
            // console they meet.
            const auto body = [&] { down ? startAllRingDown(rings) : startAllRingUp(rings); };
            const CapturedRun piped = captureRun(body);
            const CapturedRun shown = captureAtTerminal({false, 500}, {}, body);
            EXPECT_EQ(shown.frames, piped.frames);
            EXPECT_EQ(runEnd, RunEnd::over);
            EXPECT_EQ(stepCounter, static_cast<int32_t>(piped.frames.size()));
            for (int slot = 0; slot < maxItems; ++slot) {
                // With five rings taken off, slots 0 to 4 end at 0 and slots 5 to 11 keep the 1 of
                // the driver's reset. Putting on gives the reverse.
                EXPECT_EQ(flagArray[slot], slot < rings ? (down ? 0 : 1) : (down ? 1 : 0)) << "slot " << slot;
            }
        }
    }
}

// A frame of a run step by step: the plain frame's rows with the ruler under
// them and the guide line last (rings up to nine).
std::string stepFrame(const std::string &plain, int step, int total)
{
    // The width of the top row is the ring count: the distance from the end of the blank line to
    // the next newline.
    const int rings = static_cast<int>(plain.find('\n', plain.find("\n\n") + 2) - plain.find("\n\n") - 2);
    std::string ruler;
    for (int ring = 1; ring <= rings; ++ring) {
        ruler += static_cast<char>('0' + ring);
    }
    const std::string count = "move " + std::to_string(step) + " of " + std::to_string(total);
    const size_t top = plain.find("\n\n") + 2;
    const std::string topRow = plain.substr(top, static_cast<size_t>(rings));
    const std::string bottomRow = plain.substr(top + static_cast<size_t>(rings) + 1, static_cast<size_t>(rings));
    // A ring that has just come off leaves v in the top row, not O, so a top row without O means
    // all off. In the same way a bottom row with only ^ and spaces means all on.
    const std::string end = topRow.find('O') == std::string::npos      ? "all off"
                            : bottomRow.find('O') == std::string::npos ? "all on"
                                                                       : "goal reached";
    // A plain frame ends in two newlines. Dropping one puts the ruler straight under the bottom
    // row, and the blank line follows the ruler instead.
    return plain.substr(0, plain.size() - 1) + ruler + "\n\n" +
           (step < total ? count + "   any key: next   b: back   q: quit\n"
                         : count + "   " + end + ": the end of the way   any key: done   b: back\n");
}

// Must differ from 0 yet not be positive: both values choose frame 000 below, and only this one
// adds the notice.
constexpr int startAgain = -1;  // frame 000 again, with nothing to take back

// Keys inside the recursion's printRing (or a walk's frame): back over the
// frames shown and forward again, the recursion going on from where it was
// once they are shown again; q, Esc or the keyboard gone leave with the
// frame on the screen named, and nothing is drawn after. flagArray keeps
// the last move made, whatever frame stands on the screen.
TEST(Runs, keysGoBackAndForthInsideTheRecursionAndLeaveWhereTheyAre)
{
    struct Case {
        const char *name;
        void (*run)();
        FrameHold hold;
        // Step by step, each key answers one frame. In a paced run keyTimeout stands for a hold
        // that ran out, and a key such as x neither ends the hold nor draws anything, so two keys
        // can fall on one frame.
        std::vector<int> keys;
        std::vector<int> steps;  // the frames shown, in order, by number (0 the start)
        const char *start;       // frame 000's rows
        // The command names the frame on the screen: --from with its rings, or -n when it is the
        // start. Paced runs add -d only for a pace other than 500 ms.
        const char *leaving;     // the line after the last frame, or ""
        // Can differ from the rings in the leaving line. Four moves off from 1111 give 1011, 0011,
        // 0010 and 1010; after two steps back the screen shows 0011 while the flags stay at 1010.
        const char *flags;       // flagArray's run slots at the end
    };
    const Case cases[] = {
        {"five on, three back, three on again, on to the end",
         takeFourOff,
         {true, 0},
         {' ', ' ', ' ', ' ', ' ', 'b', keyLeft, 127, ' ', keyRight, '\n', ' ', ' ', ' ', ' ', ' '},
         {0, 1, 2, 3, 4, 5, 4, 3, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "OOOO\n    \n",
         "",
         "0000"},
        {"four on, two back, q",
         takeFourOff,
         {true, 0},
         {' ', ' ', ' ', ' ', 'b', 'b', 'q'},
         {0, 1, 2, 3, 4, 3, 2},
         "OOOO\n    \n",
         "Left at move 2 of 10 (rings 0011): chinese-rings --from 0011 --step\n",
         "1010"},
        {"back at the start, two on, back to the start and past it, Esc",
         putThreeOn,
         {true, 0},
         {'b', 'x', 'x', 'B', 8, 'b', keyEscape},
         {0, startAgain, 1, 2, 1, 0, startAgain},
         "   \nOOO\n",
         "Left at move 0 of 5 (rings 000): chinese-rings -n 3 -u --step\n",
         "110"},
        {"two on, back, the keyboard gone",
         putThreeOn,
         {true, 0},
         {' ', ' ', 'b'},
         {0, 1, 2, 1},
         "   \nOOO\n",
         "Left at move 1 of 5 (rings 100): chinese-rings --from 100 -u --step\n",
         "110"},
        {"to the last frame, back from it, to it again, q: the run is over, not left",
         putThreeOn,
         {true, 0},
         {' ', ' ', ' ', ' ', ' ', 'b', keyRight, 'q'},
         {0, 1, 2, 3, 4, 5, 4, 5},
         "   \nOOO\n",
         "",
         "111"},
        {"a walk with the double move: back over both rings' moves and forward again",
         takeFourOffWithTheDoubleMove,
         {true, 0},
         {' ', ' ', ' ', 'b', 'b', ' ', ' ', ' ', ' ', ' ', ' '},
         {0, 1, 2, 3, 2, 1, 2, 3, 4, 5, 6, 7},
         "OOOO\n    \n",
         "",
         "0000"},
        {"paced: q in the third frame's hold",
         takeFourOff,
         {false, 500},
         {keyTimeout, keyTimeout, 'x', 'q'},
         {1, 2, 3},
         "",
         "Left at move 3 of 10 (rings 0010): chinese-rings --from 0010\n",
         "0010"},
        {"paced at 100 ms: Esc in the second frame's hold goes on at that pace",
         putThreeOn,
         {false, 100},
         {keyTimeout, keyEscape},
         {1, 2},
         "",
         "Left at move 2 of 5 (rings 110): chinese-rings --from 110 -u -d 100\n",
         "110"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same run without a watcher supplies the frames to expect and, by their number, the
        // total for the guide lines.
        const CapturedRun plain = captureRun(c.run);
        const int total = static_cast<int>(plain.frames.size());
        const bool stepping = c.hold.untilKey;
        const CapturedRun run = captureAtTerminal(c.hold, c.keys, [&] {
            watched({stepping, c.hold.milliseconds}, [&] { c.run(); });
        });
        ASSERT_EQ(run.frames.size(), c.steps.size()) << "frames drawn";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const int step = c.steps[i];
            // Half the length of the two rows, less the newline: "OOOO" with its blank row is 10
            // characters, and 10 / 2 - 1 = 4 digits. Paced cases have an empty start, but their
            // frames do not use the ruler.
            const std::string ruler = std::string("1234").substr(0, strlen(c.start) / 2 - 1) + "\n\n";
            // Paced cases list no step below 1, so the index step - 1 stays in range for them.
            // Step by step, 0 and startAgain go to the start frame instead.
            const std::string wanted = !stepping  ? plain.frames[static_cast<size_t>(step - 1)]
                                       : step > 0 ? stepFrame(plain.frames[static_cast<size_t>(step - 1)], step, total)
                                                  : "000 ------- start -------\n\n" + std::string(c.start) + ruler +
                                                        "start, " + std::to_string(total) + " moves to go   " +
                                                        (step == startAgain ? "nothing to take back   " : "") +
                                                        "any key: first move   q: quit\n";
            EXPECT_EQ(run.frames[i], wanted + (i + 1 == c.steps.size() ? c.leaving : "")) << "frame " << i;
        }
        // An empty leaving line in the table stands for a run that reached its end, so the same
        // field decides which end is expected.
        EXPECT_EQ(runEnd, *c.leaving != '\0' ? RunEnd::left : RunEnd::over);
        const std::vector<ConsoleEvent> &log = consoleLog();
        if (*c.leaving != '\0') {
            EXPECT_EQ(log.back().call, ConsoleCall::giveBack) << "drawn after the run was left";
        }
        std::string flags;
        // totalItems limits the text to the run's own rings. Slots beyond them hold whatever the
        // driver or an earlier run put there.
        for (int slot = 0; slot < totalItems; ++slot) {
            flags += flagArray[slot] == 1 ? '1' : '0';
        }
        EXPECT_EQ(flags, c.flags) << "the recursion's last move";
    }
}

}  // namespace
