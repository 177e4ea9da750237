// The move sequences, checked against the puzzle itself: every move is legal
// and changes its ring, the run ends in the goal position, in M(n) moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"
#include "frames.h"

namespace {

long shortestMoves(int rings)
{
    // Integer division rounds down to the count for odd and even n alike: 16 / 3 = 5 for three
    // rings, 32 / 3 = 10 for four, 2 / 3 = 0 for none.
    return rings < 0 ? 0 : (1L << (rings + 1)) / 3;
}

// Ring k may move while ring k - 1 is on and rings 1 to k - 2 are off.
bool mayMove(const std::vector<int> &on, int ring)
{
    if (ring == 1) {
        return true;
    }
    if (!on[ring - 2]) {
        return false;
    }
    // The range is empty for ring 2, which needs only ring 1 on.
    return std::none_of(on.begin(), on.begin() + (ring - 2), [](int flag) { return flag != 0; });
}

// Replays the moves on a row of flags that all begin as start, 1 for on and 0 for off, and must
// all end as 1 - start.
void expectSolves(const std::vector<Move> &moves, int rings, int start)
{
    // Without the clamp, -1 would turn into a huge size.
    const size_t size = static_cast<size_t>(std::max(rings, 0));
    std::vector<int> on(size, start);
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move &move = moves[i];
        SCOPED_TRACE("move " + std::to_string(i + 1));
        // Asserted, not expected, because the ring indexes the flags below.
        ASSERT_GE(move.ring, 1);
        ASSERT_LE(move.ring, rings);
        ASSERT_TRUE(move.direction == 0 || move.direction == 1);
        EXPECT_TRUE(mayMove(on, move.ring));
        EXPECT_NE(on[move.ring - 1], move.direction) << "ring already there";
        on[move.ring - 1] = move.direction;
    }
    EXPECT_EQ(on, std::vector<int>(size, 1 - start));
    EXPECT_EQ(static_cast<long>(moves.size()), shortestMoves(rings));
}

class RingCounts : public testing::TestWithParam<int> {};

TEST_P(RingCounts, takeAllOffIsLegalAndShortest)
{
    const int rings = GetParam();
    expectSolves(captureRun([&] { startAllRingDown(rings); }).moves, rings, 1);
}

TEST_P(RingCounts, putAllOnIsLegalAndShortest)
{
    const int rings = GetParam();
    expectSolves(captureRun([&] { startAllRingUp(rings); }).moves, rings, 0);
}

// A move of ring k depends only on the rings before it, so it can be undone at once: 1D 3D 1U 2D
// 1D backwards and flipped is 1U 2U 1D 3U 1U.
TEST_P(RingCounts, putAllOnMirrorsTakeAllOff)
{
    const int rings = GetParam();
    std::vector<Move> mirrored = captureRun([&] { startAllRingDown(rings); }).moves;
    std::reverse(mirrored.begin(), mirrored.end());
    for (Move &move : mirrored) {
        move.direction = 1 - move.direction;
    }
    EXPECT_EQ(captureRun([&] { startAllRingUp(rings); }).moves, mirrored);
}

// The end of Range is left out, so 12 is the last count; -1 and 0 must give no moves.
INSTANTIATE_TEST_SUITE_P(FromMinusOneToTwelve, RingCounts, testing::Range(-1, 13));

TEST(KnownSequences, matchThePuzzlesSolutions)
{
    const struct {
        bool down;
        int rings;
        const char *moves;
    } cases[] = {
        {true, 1, "1D"},
        {false, 1, "1U"},
        {true, 2, "2D 1D"},
        {false, 2, "1U 2U"},
        {true, 3, "1D 3D 1U 2D 1D"},
        {false, 3, "1U 2U 1D 3U 1U"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moves);
        const CapturedRun run = captureRun([&] { c.down ? startAllRingDown(c.rings) : startAllRingUp(c.rings); });
        EXPECT_EQ(run.moves, movesOf(c.moves));
    }
}

TEST(KnownSequences, sevenRingsBeginTurnAndEndAsKnown)
{
    const std::vector<Move> moves = captureRun([] { startAllRingDown(7); }).moves;
    // Asserted first, as the indexes and iterators below rely on 85 moves.
    ASSERT_EQ(moves.size(), 85u);
    EXPECT_EQ(std::vector<Move>(moves.begin(), moves.begin() + 12), movesOf("1D 3D 1U 2D 1D 5D 1U 2U 1D 3U 1U 2D"));
    // Rings 1 to 5 must be off before ring 7 can leave, which takes 64 / 3 = 21 moves, indexes 0
    // to 20.
    EXPECT_EQ(moves[21], (Move{7, 0}));
    // Rings 1 to 5 go back on in 21 moves, then 1 to 4 come off in 10: 22 + 21 + 10 = 53.
    EXPECT_EQ(moves[53], (Move{6, 0}));
    EXPECT_EQ(std::vector<Move>(moves.begin() + 79, moves.end()), movesOf("2U 1D 3D 1U 2D 1D"));
}

}  // namespace
