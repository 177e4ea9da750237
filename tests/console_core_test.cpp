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
    EXPECT_EQ(sinkBytes(), start + first + first + "Left at move 1 of 5 (rings 011): chinese-rings --from 011 --step\n")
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
        {{'x', 'q'}, "Left at move 1 of 5 (rings 011): chinese-rings --from 011\n"},
        {{keyTimeout, 'a', keyEscape}, "Left at move 2 of 5 (rings 010): chinese-rings --from 010\n"},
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

struct LineRead {
    CommandRead read;
    std::string line;
};

// Every line readCommandLine gives for a game's commands read as input,
// with an ending signal at that read (-1: none), to the end of input.
std::vector<LineRead> commandLinesOf(std::vector<std::string> input, int endSignalAtRead = -1)
{
    gameConsole() = GameConsole{};
    beginCapture();
    gameConsole().input = std::move(input);
    gameConsole().endSignalAtRead = endSignalAtRead;
    openGameCommands();
    std::vector<LineRead> lines;
    for (int i = 0; i < 10; ++i) {
        std::string line = "left over";
        const CommandRead read = readCommandLine(line);
        lines.push_back({read, line});
        if (read == CommandRead::end || read == CommandRead::endRequest) {
            break;
        }
    }
    closeGameScreen();
    return lines;
}

bool operator==(const LineRead &one, const LineRead &other)
{
    return one.read == other.read && one.line == other.line;
}

void PrintTo(const LineRead &lineRead, std::ostream *out)
{
    *out << static_cast<int>(lineRead.read) << ":\"" << lineRead.line << '"';
}

// A game's commands come a line at a time however the reads cut them; a
// line longer than the longest is dropped to its newline and refused, its
// bytes never kept; the end of input and an ending signal end the lines.
TEST_F(ConsoleCore, aGamesCommandLinesAreReadWholeAndBoundedToTheirEnd)
{
    const std::string longest(longestCommandLine, 'x');
    const std::string megabyte(1 << 20, 'y');
    const auto line = [](std::string text) { return LineRead{CommandRead::line, std::move(text)}; };
    const LineRead tooLong = {CommandRead::tooLong, ""};
    const LineRead end = {CommandRead::end, ""};
    const LineRead request = {CommandRead::endRequest, ""};
    const struct {
        const char *what;
        std::vector<std::string> input;
        int endSignalAtRead;
        std::vector<LineRead> lines;
    } cases[] = {
        {"lines in one read", {"1\n\nhelp\n"}, -1, {line("1"), line(""), line("help"), end}},
        {"a line cut by the reads, a last one without newline",
         {"he", "lp\n", "q"},
         -1,
         {line("help"), line("q"), end}},
        {"no input", {}, -1, {end}},
        {"the longest taken", {longest + "\n", "p\n"}, -1, {line(longest), line("p"), end}},
        {"one more refused", {longest + "y\np\n"}, -1, {tooLong, line("p"), end}},
        {"a megabyte across reads, then a command", {megabyte, megabyte, "\n1\n"}, -1, {tooLong, line("1"), end}},
        {"too long to the end of input", {megabyte}, -1, {tooLong, end}},
        {"a signal while a line waits", {"1\n"}, 1, {line("1"), request}},
        {"a signal inside a long line", {megabyte, megabyte}, 2, {request}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(commandLinesOf(c.input, c.endSignalAtRead), c.lines) << c.what;
        EXPECT_LE(gameConsole().longestRead, 4096u) << c.what << ": standard input is read a bounded piece at a time";
    }
}

// ASCII text as UTF-16, little-endian or big-endian, after its mark.
std::string utf16(const std::string &text, bool little)
{
    std::string wide = little ? "\xff\xfe" : "\xfe\xff";
    for (const char c : text) {
        wide += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return wide;
}

// Commands as Windows editors and shells save them: a UTF-8 byte-order
// mark (Notepad's) is skipped, a CR before the newline is no part of the
// line, and UTF-16 with its mark (Windows PowerShell 5.1's >) is read as
// UTF-16, however the reads cut the mark, a line end or a unit.
TEST_F(ConsoleCore, aGamesCommandsAreReadAsWindowsSavesThem)
{
    const std::string longest(longestCommandLine, 'x');
    const auto line = [](std::string text) { return LineRead{CommandRead::line, std::move(text)}; };
    const LineRead end = {CommandRead::end, ""};
    const std::string little = utf16("1\r\nhelp\r\n", true);
    const struct {
        const char *what;
        std::vector<std::string> input;
        std::vector<LineRead> lines;
    } cases[] = {
        {"a UTF-8 mark, CRLF line ends",
         {"\xef\xbb\xbf"
          "1\r\nhelp\r\n"},
         {line("1"), line("help"), end}},
        {"the mark cut by the reads, a CR at the end of one", {"\xef", "\xbb", "\xbfq\r", "\n"}, {line("q"), end}},
        {"a CR at the end of input", {"q\r"}, {line("q"), end}},
        {"a mark alone", {"\xef\xbb\xbf"}, {end}},
        {"fewer bytes than a mark", {"\xef"}, {line("\xef"), end}},
        {"a mark after the start is kept", {"1\n\xef\xbb\xbfq\n"}, {line("1"), line("\xef\xbb\xbfq"), end}},
        {"a CR inside a line is kept", {"a\rb\n"}, {line("a\rb"), end}},
        {"the longest with CRLF", {longest + "\r\n"}, {line(longest), end}},
        {"the longest with CRLF, the reads cut between the CR and the LF",
         {longest + "\r", "\n"},
         {line(longest), end}},
        {"one more than the longest with CRLF", {longest + "x\r\n1\n"}, {{CommandRead::tooLong, ""}, line("1"), end}},
        {"UTF-16LE", {little}, {line("1"), line("help"), end}},
        {"UTF-16LE cut in its mark and its units",
         {little.substr(0, 1), little.substr(1, 2), little.substr(3, 5), little.substr(8)},
         {line("1"), line("help"), end}},
        {"UTF-16BE", {utf16("s\n", false)}, {line("s"), end}},
        {"UTF-16 beyond ASCII, as UTF-8",
         {std::string("\xff\xfe\xe9\0\x3b\x26\n\0", 8)},
         {line("\xc3\xa9\xe2\x98\xbb"), end}},
        {"UTF-16 with an odd byte at the end", {utf16("q", true) + "x"}, {line("q"), end}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(commandLinesOf(c.input), c.lines) << c.what;
        EXPECT_LE(gameConsole().longestRead, 4096u) << c.what << ": standard input is read a bounded piece at a time";
    }
}

// Once the end of input has been read it is not read again (a terminal's
// Ctrl-D ends the commands once), and once a signal has asked to end,
// every read and every hold says so.
TEST_F(ConsoleCore, theEndOfCommandsAndARequestToEndStay)
{
    commandLinesOf({"1"});
    EXPECT_EQ(gameConsole().reads, 2) << "the line, then the end, read once";
    gameConsole() = GameConsole{};
    beginCapture();
    gameConsole().endSignalAtRead = 0;
    openGameCommands();
    std::string line;
    EXPECT_EQ(readCommandLine(line), CommandRead::endRequest);
    EXPECT_EQ(readCommandLine(line), CommandRead::endRequest);
    EXPECT_FALSE(holdUntil(consoleBeatAfter(noDeadline, 100)));
    EXPECT_EQ(gameConsole().now, 0) << "no hold once the program is to end";
    closeGameScreen();
}

}  // namespace
