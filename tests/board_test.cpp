// The frames, byte for byte, and the board's state as the frames show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "board.h"
#include "driver.h"
#include "frames.h"

namespace {

// Frame i shows step i + 1. A ring going down leaves a v in the upper row and its O in the lower
// one; a ring going up has its O above and a ^ below.
TEST(Frames, sevenRingRunShowsTheKnownFrames)
{
    const CapturedRun run = captureRun([] { startAllRingDown(7); });
    // An assertion that stops the test, since the last frame is indexed below and a shorter run
    // would be read past its end.
    ASSERT_EQ(run.frames.size(), 85u);
    EXPECT_EQ(run.frames[0], "001 ------- 1 Down -------\n"
                             "\n"
                             "vOOOOOO\n"
                             "O      \n"
                             "\n");
    // By the third step ring 1 has gone down and come back, while ring 3 is down: hence its gap in
    // the upper row and its O in the lower.
    EXPECT_EQ(run.frames[2], "003 ------- 1 Up   -------\n"
                             "\n"
                             "OO OOOO\n"
                             "^ O    \n"
                             "\n");
    EXPECT_EQ(run.frames[84], "085 ------- 1 Down -------\n"
                              "\n"
                              "v      \n"
                              "OOOOOOO\n"
                              "\n");
}

// A single ring needs a single move, so the whole output is one frame, and its rows carry no
// padding.
TEST(Frames, oneRingRowsAreOneCharacterWide)
{
    EXPECT_EQ(captureRun([] { startAllRingDown(1); }).output, "001 ------- 1 Down -------\n\nv\nO\n\n");
    EXPECT_EQ(captureRun([] { startAllRingUp(1); }).output, "001 ------- 1 Up   -------\n\nO\n^\n\n");
}

// Replays the moves on a board of our own and expects every frame to show
// that board: one "O" per column, the arrow only where the ring left.
void expectFramesShowTheBoard(const CapturedRun &run, int rings, int start)
{
    // The replay's own state, ring 1 at index 0: start is 1 where the run takes all rings down and
    // 0 where it puts them up.
    std::vector<int> on(static_cast<size_t>(rings), start);
    for (size_t i = 0; i < run.moves.size(); ++i) {
        const Move &move = run.moves[i];
        // Ring 0 would turn into a huge index in the cast below.
        ASSERT_GE(move.ring, 1);
        // Updated before the comparison, because a frame shows the board as its move leaves it.
        on[static_cast<size_t>(move.ring - 1)] = move.direction;
        ASSERT_EQ(run.frames[i], expectedFrame(static_cast<int>(i + 1), move, on)) << "frame " << i + 1;
    }
}

TEST(Frames, everyFrameShowsTheBoardAfterItsMove)
{
    for (int rings = 1; rings <= maxItems; ++rings) {
        // Names the ring count in a failure, which the helper's own message, giving just the
        // frame, does not.
        SCOPED_TRACE(rings);
        expectFramesShowTheBoard(captureRun([&] { startAllRingDown(rings); }), rings, 1);
        expectFramesShowTheBoard(captureRun([&] { startAllRingUp(rings); }), rings, 0);
    }
}

TEST(Frames, headersGrowForTwoDigitRingsAndFourDigitSteps)
{
    const CapturedRun run = captureRun([] { startAllRingDown(12); });
    ASSERT_EQ(run.frames.size(), 2730u);
    // Indexed by ring number directly, so 13 entries reach ring 12 and entry 0 stays unused.
    bool sawRing[13] = {};
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const std::string header = run.frames[i].substr(0, run.frames[i].find('\n'));
        const Move &move = run.moves[i];
        sawRing[move.ring] = true;
        // Steps are padded to three digits and grow from 1000 on, which is frame 999.
        const size_t stepDigits = i + 1 >= 1000 ? 4 : 3;
        const size_t ringDigits = move.ring >= 10 ? 2 : 1;
        // The 22 are the fixed characters: two runs of seven dashes, the four-character direction
        // word and four spaces. Step 1 with ring 1 gives 3 + 1 + 22 = 26.
        EXPECT_EQ(header.size(), stepDigits + ringDigits + 22) << header;
    }
    // Shows that rings 10 to 12 did move, so the two-digit case above was really met.
    for (int ring = 1; ring <= 12; ++ring) {
        EXPECT_TRUE(sawRing[ring]) << ring;
    }
    EXPECT_EQ(run.frames[999].substr(0, 13), "1000 ------- ");
    EXPECT_EQ(run.frames[98].substr(0, 4), "099 ");
}

// Five rings take 21 moves from all on to all off. The globals outlive the run, so they can be
// read here afterwards.
TEST(Board, keepsTheLastPositionAfterARun)
{
    captureRun([] { startAllRingDown(5); });
    EXPECT_EQ(stepCounter, 21);
    EXPECT_EQ(totalItems, 5);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(flagArray[slot], 0) << slot;
    }
    for (int slot = 5; slot < maxItems; ++slot) {
        EXPECT_EQ(flagArray[slot], 1) << "slot beyond the run changed: " << slot;
    }
}

// Sets the board's globals by hand: two rings in the run, ring 2 on, and slot 4 on beyond it. The
// rows must be two characters wide and slot 4 must keep its 1.
TEST(Board, slotsBeyondTheRunAreNeitherDrawnNorMoved)
{
    totalItems = 2;
    stepCounter = 41;
    std::fill(std::begin(flagArray), std::end(flagArray), 0);
    flagArray[1] = 1;
    flagArray[4] = 1;
    // The counter goes from 41 to 42 before the header is written.
    EXPECT_EQ(captureOutput([] { printRing(1, 1); }), "042 ------- 1 Up   -------\n\nOO\n^ \n\n");
    EXPECT_EQ(flagArray[0], 1);
    EXPECT_EQ(flagArray[4], 1);
    EXPECT_EQ(flagArray[2], 0);
}

// Unlike printRing, drawMove shows the step counter as it stands and does not advance it: 999 is
// shown as 999. The next printRing then takes 1000 to 1001.
TEST(Board, theDoubleMoveIsOneFrameWithBothArrows)
{
    totalItems = 4;
    stepCounter = 999;
    std::fill(std::begin(flagArray), std::end(flagArray), 0);
    flagArray[3] = 1;
    EXPECT_EQ(captureOutput([] { drawMove({1, 1, true}); }), "999 ------- 1+2 Up   -------\n\nOO O\n^^O \n\n");
    stepCounter = 1000;
    // Continues from the board the first move left, with rings 1, 2 and 4 on, so taking the pair
    // down leaves just ring 4 up.
    EXPECT_EQ(captureOutput([] { drawMove({1, 0, true}); }), "1000 ------- 1+2 Down -------\n\nvv O\nOOO \n\n");
    EXPECT_EQ(stepCounter, 1000);
    EXPECT_EQ(consoleLog().size(), 1u) << "a clear, and no hold";
    EXPECT_EQ(captureOutput([] { printRing(2, 1); }), "1001 ------- 2 Up   -------\n\n O O\nO^O \n\n")
        << "a one-ring frame after it is drawn as ever";
}

// drawRing, for one ring or both, writes the slots of the rings it moves
// and no other, and draws the rows once, an arrow at each ring moved.
TEST(Board, drawRingWritesTheSlotsOfItsMoveAndDrawsTheRowsOnce)
{
    const struct {
        const char *before;  // flagArray's slots, ring 1 first; the run is as long as its rings
        int rings;
        RingMove move;
        // The two rows and the blank line after them; drawRing writes no header.
        const char *rows;
        // Its length also sets how many slots are compared. Most cases go past the run's rings, so
        // a write to a slot outside the move would show.
        const char *after;
    } cases[] = {
        {"000000000001", 3, {1, 1, false}, "O  \n^OO\n\n", "100000000001"},
        {"111000000000", 3, {3, 0, false}, "OOv\n  O\n\n", "110000000000"},
        {"000000000000", 12, {12, 1, false}, "           O\nOOOOOOOOOOO^\n\n", "000000000001"},
        {"000011111111", 4, {1, 1, true}, "OO  \n^^OO\n\n", "110011111111"},
        {"110100000000", 4, {1, 0, true}, "vv O\nOOO \n\n", "000100000000"},
        {"11", 2, {1, 0, true}, "vv\nOO\n\n", "00"},
    };
    for (const auto &c : cases) {
        const auto setBefore = [&] {
            totalItems = c.rings;
            // Slots past the end of before are cleared, so nothing is carried over from the case
            // before.
            std::fill(std::begin(flagArray), std::end(flagArray), 0);
            for (int slot = 0; c.before[slot] != '\0'; ++slot) {
                flagArray[slot] = c.before[slot] - '0';
            }
        };
        const auto flags = [&] {
            std::string shown;
            for (size_t slot = 0; slot < strlen(c.after); ++slot) {
                shown += static_cast<char>('0' + flagArray[slot]);
            }
            return shown;
        };
        setBefore();
        EXPECT_EQ(captureOutput([&] { drawRing(c.move); }), c.rows) << c.before << " by the move";
        EXPECT_EQ(flags(), c.after) << c.before << " by the move";
        if (!c.move.both) {
            // The two-argument form has no way to name a double move, so it is tried for single
            // ones. The board is set again first, as the call above has already made the move.
            setBefore();
            EXPECT_EQ(captureOutput([&] { drawRing(c.move.ring, c.move.direction); }), c.rows) << c.before;
            EXPECT_EQ(flags(), c.after) << c.before;
        }
    }
}

// Indexed by direction, 0 for down and 1 for up. The padding of "Up  " keeps headers of both
// directions equally long, which the header length test counts on.
TEST(Board, directionWordsAreFourCharactersWide)
{
    EXPECT_STREQ(directStr[0], "Down");
    EXPECT_STREQ(directStr[1], "Up  ");
}

}  // namespace
