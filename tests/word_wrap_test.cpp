// Lines broken between words: a said line at a terminal's width, and a
// leaving line whose command is never broken.
#include "word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A line that exactly fills the width stays whole: the 22-character text at width 22 keeps even
// its double space. At a break the space is dropped, so at width 11 "Ring 1 off." fills the first
// line and "On:" opens the next.
TEST(WordWrap, aLineAtATerminalIsBrokenBetweenWordsAtItsWidth)
{
    // Empty text must still give one empty line, not an empty list.
    const struct {
        const char *text;
        int width;
        Lines lines;
    } cases[] = {
        {"Ring 1 off.  On: 2, 3.", 0, {"Ring 1 off.  On: 2, 3."}},   // no width: as it is
        {"Ring 1 off.  On: 2, 3.", 22, {"Ring 1 off.  On: 2, 3."}},  // it fits: as it is
        {"Ring 1 off. On: 2, 3.", 20, {"Ring 1 off. On: 2,", "3."}},
        {"Ring 1 off. On: 2, 3.", 11, {"Ring 1 off.", "On: 2, 3."}},
        {"a chinese-rings b", 5, {"a", "chinese-rings", "b"}},  // a word too long stands alone
        {"", 10, {""}},
    };
    for (const auto &c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the text and width are printed to
        // tell which row failed.
        EXPECT_EQ(linesOfWords(c.text, c.width), c.lines) << c.text << " at " << c.width;
    }
}

TEST(WordWrap, aLeavingLineBreaksBeforeItsCommandAndNeverInsideIt)
{
    // These 44 characters, a space and the command's 40 make 85, so width 85 is the narrowest that
    // holds both on one line.
    const std::string where = "Left at move 0 of 1737 (rings 101101011010):";
    // Longer than widths 30 and 20, so those rows show it overrunning the width rather than
    // breaking at its spaces.
    const std::string command = "chinese-rings --from 101101011010 --step";
    // The command shares the text's last line when it fits: "to go:" and the 18-character command
    // take 25 of 30. An empty command adds neither a line nor a trailing space.
    const struct {
        std::string text;
        std::string command;
        int width;
        Lines lines;
    } cases[] = {
        {where, command, 0, {where + " " + command}},
        {where, command, 85, {where + " " + command}},
        {where, command, 80, {where, command}},
        {where, command, 30, {"Left at move 0 of 1737 (rings", "101101011010):", command}},
        {where, command, 20, {"Left at move 0 of", "1737 (rings", "101101011010):", command}},
        {"Left at 0011 after 2 moves, 3 to go:",
         "chinese-rings --continue",
         40,
         {"Left at 0011 after 2 moves, 3 to go:", "chinese-rings --continue"}},
        {"Left at 0011 after 2 moves, 3 to go:",
         "chinese-rings -n 4",
         30,
         {"Left at 0011 after 2 moves, 3", "to go: chinese-rings -n 4"}},
        {"Solved 4 rings in 10 moves; the shortest way takes 10.",
         "",
         30,
         {"Solved 4 rings in 10 moves;", "the shortest way takes 10."}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linesBeforeCommand(c.text, c.command, c.width), c.lines) << c.text << " at " << c.width;
    }
}

}  // namespace
