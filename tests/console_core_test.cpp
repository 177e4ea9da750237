// The console's policy, the real core over the stand-in platform end: the
// step wait, the beat, the prompt and the frame after a stop, the end of a
// run whose output fails, and a game's keys after a stop or a request to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "board.h"
#include "console.h"
#include "driver.h"
#include "fake_console.h"
#include "frames.h"

namespace {

constexpr char prompt[] = "Press any key to continue . . . ";

// Each test sets the stand-in console up as it needs it; what it leaves
// there (a person at it, keys not read, a failing sink) goes with it.
class ConsoleCore : public testing::Test {
  protected:
    void TearDown() override { gameConsole() = GameConsole{}; }
};

// A console opened for a run at a terminal (or not), with keys to give.
void openRun(FrameHold hold, std::vector<int> keys, bool interactive = true)
{
    gameConsole() = GameConsole{};
    beginCapture();
    gameConsole().interactive = interactive;
    gameConsole().keys = std::move(keys);
    openConsole(hold);
}

// One frame of one ring, put out as the board does.
void oneFrame()
{
    totalItems = 1;
    flagArray[0] = 1;
    stepCounter = 0;
    printRing(1, 0);
}

int programEndOf(void (*body)())
{
    try {
        body();
    } catch (const ProgramEnd &end) {
        return end.status;
    }
    return -2;
}

// Step by step the real wait: one frame for each key, a resize drawing the
// frame again, and q leaving with the console given back and no end of its
// own (main ends the run with status 0).
TEST_F(ConsoleCore, stepByStepShowsOneFrameForEachKeyAResizeRedrawsAndQuitLeaves)
{
    openRun({true, 0}, {'x', keyRedraw, 'q'});
    watched(stepByStep, [] { startAllRingDown(3); });
    finishOutput();
    const std::string start =
        "000 ------- start -------\n\nOOO\n   \n123\n\nstart, 5 moves to go   any key: first move   q: quit\n";
    const std::string first =
        "001 ------- 1 Down -------\n\nvOO\nO  \n123\n\nmove 1 of 5   any key: next   b: back   q: quit\n";
    EXPECT_EQ(sinkBytes(),
              start + first + first + "Left at move 1 of 5 (rings 011): chinese-rings --from 011 --to 000 --step\n")
        << "the first frame, one more for the key before q, drawn again after the resize";
    EXPECT_EQ(runEnd, RunEnd::left);
    EXPECT_EQ(std::count_if(consoleLog().begin(), consoleLog().end(),
                            [](const ConsoleEvent &event) { return event.call == ConsoleCall::clear; }),
              3)
        << "the resize clears the screen for the frame";
    EXPECT_EQ(consoleLog().back().call, ConsoleCall::giveBack) << "given back before the leaving line";
    EXPECT_TRUE(gameConsole().keys.empty());
}

// A paced frame's hold at a terminal reads keys until its beat: q and Esc
// leave the run there, other keys are let go; into a pipe no key is read.
TEST_F(ConsoleCore, aPacedHoldAtATerminalIsLeftByQOrEscOnly)
{
    const struct {
        std::vector<int> keys;
        const char *leaving;
    } cases[] = {
        {{'x', 'q'}, "Left at move 1 of 5 (rings 011): chinese-rings --from 011 --to 000 --step\n"},
        {{keyTimeout, 'a', keyEscape}, "Left at move 2 of 5 (rings 010): chinese-rings --from 010 --to 000 --step\n"},
    };
    for (const auto &each : cases) {
        openRun({false, 500}, each.keys);
        startAllRingDown(3);
        finishOutput();
        const std::string &shown = sinkBytes();
        EXPECT_EQ(shown.substr(shown.rfind('\n', shown.size() - 2) + 1), each.leaving);
        EXPECT_EQ(runEnd, RunEnd::left);
        EXPECT_TRUE(gameConsole().keys.empty());
    }
    openRun({false, 500}, {'q'}, false);
    startAllRingDown(3);
    EXPECT_EQ(runEnd, RunEnd::over) << "not at a terminal: no key is read";
    EXPECT_EQ(gameConsole().keys.size(), 1u);
}

TEST_F(ConsoleCore, theBeatKeepsItsDeadlinesAndStartsAfreshWhenLate)
{
    openRun({false, 500}, {}, false);
    EXPECT_EQ(consoleBeatAfter(noDeadline, 500), 500 * 1000000LL);
    EXPECT_EQ(consoleBeatAfter(500 * 1000000LL, 500), 1000 * 1000000LL) << "from the beat before, not from now";
    gameConsole().now = 1700;
    EXPECT_EQ(consoleBeatAfter(1000 * 1000000LL, 500), 2200 * 1000000LL) << "late: afresh from now";
    gameConsole().now = 0;
    startAllRingDown(3);  // five frames, each held to the beat after the one before
    EXPECT_EQ(gameConsole().now, 5 * 500);
    EXPECT_EQ(consoleLog().size(), 10u) << "a clear and a hold per frame";
}

TEST_F(ConsoleCore, thePromptIsWrittenAgainAfterAStopAndTheFrameDrawnAgain)
{
    openRun({false, 0}, {scriptStop, 'k'});
    oneFrame();
    waitForKey();
    const std::string frame = "001 ------- 1 Down -------\n\nv\nO\n\n";
    EXPECT_EQ(sinkBytes(), frame + frame) << "the frame drawn again once the terminal is taken back";
    EXPECT_EQ(gameConsole().messages, std::string(prompt) + "\r" + prompt + "\n");
}

// An unheld frame (-d 0) that stands on the screen is not drawn again.
TEST_F(ConsoleCore, anUnheldLastFrameIsShownOnce)
{
    openRun({false, 0}, {'k'});
    oneFrame();
    waitForKey();
    EXPECT_EQ(sinkBytes(), "001 ------- 1 Down -------\n\nv\nO\n\n");
    EXPECT_EQ(gameConsole().messages, std::string(prompt) + "\n");
}

TEST_F(ConsoleCore, aFailedWriteEndsTheRunWithStatusOneAndSaysWhy)
{
    const struct {
        int error;
        const char *said;
    } cases[] = {
        {ENOSPC, "chinese-rings: write error: No space left on device\n"},
        {EPIPE, ""},  // the reader has gone: no one to tell
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.error);
        openRun({false, 1}, {}, false);
        gameConsole().writeError = each.error;
        EXPECT_EQ(programEndOf([] { startAllRingDown(3); }), 1);
        EXPECT_EQ(gameConsole().messages, each.said);
        EXPECT_EQ(consoleLog().size(), 1u) << "ended at the first frame, before its hold";
    }
}

TEST_F(ConsoleCore, unheldFramesThatFailEndAtTheFrameAfterTheFailedWrite)
{
    openRun({false, 0}, {}, false);
    gameConsole().writeError = ENOSPC;
    const std::string line(20000, 'x');  // more than the buffer holds: written, and failing
    putText(line.data(), line.size());
    EXPECT_EQ(programEndOf([] { oneFrame(); }), 1);
}

TEST_F(ConsoleCore, aGameIsDrawnWholeAgainAfterAStop)
{
    gameConsole() = GameConsole{};
    beginCapture();
    gameConsole().interactive = true;
    gameConsole().keys = {'1', scriptStop, '2'};
    openGameScreen();
    drawGameScreen("first\n");
    EXPECT_EQ(readGameKey(noDeadline), '1');
    EXPECT_EQ(readGameKey(noDeadline), keyRedraw) << "taken back after a stop";
    drawGameScreen("second\n");
    EXPECT_EQ(readGameKey(noDeadline), '2');
    EXPECT_EQ(gameConsole().screens, (std::vector<std::string>{"first\n", "second\n"}));
    closeGameScreen();
    EXPECT_FALSE(gameConsole().open);
}

// A game in lines has no screen to draw again: after a stop its next key
// comes as typed, and the cursor stays shown throughout.
TEST_F(ConsoleCore, aGameInLinesGivesItsKeysAfterAStopWithTheCursorShown)
{
    gameConsole() = GameConsole{};
    beginCapture();
    gameConsole().interactive = true;
    gameConsole().keys = {'1', scriptStop, '2'};
    openGameLines();
    EXPECT_TRUE(gameConsole().open);
    EXPECT_EQ(readGameKey(noDeadline), '1');
    EXPECT_EQ(readGameKey(noDeadline), '2') << "no redraw after the stop";
    EXPECT_TRUE(gameConsole().cursorShown);
    closeGameScreen();
    EXPECT_FALSE(gameConsole().open);
    EXPECT_TRUE(gameConsole().screens.empty());
}

TEST_F(ConsoleCore, aRequestToEndIsAKeyAndNothingIsDrawnAfterIt)
{
    gameConsole() = GameConsole{};
    beginCapture();
    gameConsole().interactive = true;
    gameConsole().keys = {keyEndRequest, '1'};
    openGameScreen();
    drawGameScreen("first\n");
    EXPECT_EQ(readGameKey(noDeadline), keyEndRequest);
    EXPECT_EQ(readGameKey(noDeadline), keyEndRequest) << "it stays asked";
    drawGameScreen("second\n");
    EXPECT_EQ(gameConsole().screens.size(), 1u);
    closeGameScreen();
    putLine("Left at 1");
    EXPECT_EQ(programEndOf([] { endAsSignalled(); }), -1);
    EXPECT_EQ(sinkBytes(), "Left at 1\n") << "written before the end";
}

}  // namespace
