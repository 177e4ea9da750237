// The reader of a game's commands: bytes as standard input gives them, in
// any pieces, in, the lines out.
#include "command_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "key_codes.h"

namespace {

// A line as takeCommandLine gives it: "=text" for a line, "!" for one too
// long, "." for the end of input.
std::string shown(LineTaken taken, const std::string &line)
{
    switch (taken) {
    case LineTaken::line:
        return "=" + line;
    case LineTaken::tooLong:
        return "!" + line;
    case LineTaken::end:
        return "." + line;
    case LineTaken::part:
        break;
    }
    return "?part";
}

// Every line of input read in pieces of at most piece bytes (however much
// room the reader offers), then the end of input, as the console reads it:
// more only once everything read has been taken.
std::vector<std::string> linesOf(const std::string &input, size_t piece)
{
    static CommandReader reader;  // large: kept out of the stack, started afresh each time
    startCommands(reader);
    std::vector<std::string> lines;
    size_t at = 0;
    std::string line;
    bool tooLong = false;
    for (int reads = 0; reads < 1 << 20; ++reads) {
        if (wantsInput(reader)) {
            size_t room = 0;
            char *const into = inputRoom(reader, room);
            if (room == 0) {
                ADD_FAILURE() << "no room while input is wanted";
                break;
            }
            const size_t count = std::min({piece, room, input.size() - at});
            std::copy_n(input.data() + at, count, into);
            at += count;
            addInput(reader, count);
            continue;
        }
        const LineTaken taken = takeCommandLine(reader, line, tooLong);
        if (taken == LineTaken::part) {
            continue;
        }
        lines.push_back(shown(taken, line));
        if (taken == LineTaken::end) {
            return lines;
        }
        line.clear();
        tooLong = false;
    }
    ADD_FAILURE() << "the input never ended";
    return lines;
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

// Each input gives the same lines whole, a byte at a time, and in pieces of
// every size in between: the reads may cut a mark, a UTF-16 unit, a CRLF
// line end or a long line anywhere.
TEST(CommandReader, linesComeTheSameHoweverTheReadsCutThem)
{
    const std::string longest(longestCommandLine, 'x');
    const std::string twiceTheRoom(2 * sizeof(CommandReader::rawBytes), 'y');
    const struct {
        const char *what;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"no input", "", {"."}},
        {"lines, an empty one among them", "1\n\nhelp\n", {"=1", "=", "=help", "."}},
        {"a last line without its newline", "1\nq", {"=1", "=q", "."}},
        {"CRLF line ends", "1\r\nhelp\r\n", {"=1", "=help", "."}},
        {"a CR at the end of input", "q\r", {"=q", "."}},
        {"a CR inside a line is kept", "a\rb\n", {"=a\rb", "."}},
        {"only the one CR before the newline goes", "a\r\r\n", {"=a\r", "."}},
        {"a UTF-8 mark",
         "\xef\xbb\xbf"
         "1\r\nq\n",
         {"=1", "=q", "."}},
        {"a mark alone", "\xef\xbb\xbf", {"."}},
        {"a mark's first two bytes, then the end", "\xef\xbb", {"=\xef\xbb", "."}},
        {"a mark's first byte, then text", "\xefq\n", {"=\xefq", "."}},
        {"a mark after the start is kept", "1\n\xef\xbb\xbfq\n", {"=1", "=\xef\xbb\xbfq", "."}},
        {"UTF-8 beyond ASCII as it is", "\xc3\xa9\xe2\x98\xbb\n", {"=\xc3\xa9\xe2\x98\xbb", "."}},
        {"UTF-16LE", utf16("1\r\nhelp\r\n", true), {"=1", "=help", "."}},
        {"UTF-16BE", utf16("s\nq", false), {"=s", "=q", "."}},
        {"a UTF-16 mark alone", "\xff\xfe", {"."}},
        {"the first byte of a UTF-16 mark, then the end", "\xfe", {"=\xfe", "."}},
        {"UTF-16 in two and three bytes of UTF-8",
         std::string("\xff\xfe\xe9\0\x3b\x26\n\0", 8),
         {"=\xc3\xa9\xe2\x98\xbb", "."}},
        {"UTF-16BE in two and three bytes of UTF-8",
         std::string("\xfe\xff\0\xe9\x26\x3b\0\n", 8),
         {"=\xc3\xa9\xe2\x98\xbb", "."}},
        {"a surrogate on its own, in three bytes", std::string("\xff\xfe\x3d\xd8\n\0", 6), {"=\xed\xa0\xbd", "."}},
        {"UTF-16 with an odd byte at the end", utf16("q", true) + "x", {"=q", "."}},
        {"a UTF-16 mark, then UTF-8's: the second is a unit", utf16("", true) + "\xef\xbb\xbf", {"=\xeb\xaf\xaf", "."}},
        {"the longest line", longest + "\n" + "p\n", {"=" + longest, "=p", "."}},
        {"the longest with CRLF", longest + "\r\n", {"=" + longest, "."}},
        {"the longest and a CR kept, too long", longest + "\r\r\n1\n", {"!", "=1", "."}},
        {"one byte more than the longest", longest + "x\n" + "p\n", {"!", "=p", "."}},
        {"one more with CRLF", longest + "x\r\n1\n", {"!", "=1", "."}},
        {"one more to the end of input", longest + "x", {"!", "."}},
        {"a line longer than the room, then a command", twiceTheRoom + "\n1\n", {"!", "=1", "."}},
        {"the longest in UTF-16", utf16(longest + "\r\n", true), {"=" + longest, "."}},
        {"one more in UTF-16", utf16(longest + "x\nq", true), {"!", "=q", "."}},
    };
    for (const auto &c : cases) {
        const size_t longestPiece = std::max<size_t>(c.input.size(), 1);
        for (size_t piece = 1; piece <= longestPiece; ++piece) {
            ASSERT_EQ(linesOf(c.input, piece), c.lines) << c.what << ", read " << piece << " bytes at a time";
            if (piece == 16 && longestPiece > 64) {
                piece = longestPiece - 1;  // a long line: the small pieces, then whole
            }
        }
    }
}

// The room offered for a read never lets what it decodes overflow: a read
// that fills it with UTF-16 units of three UTF-8 bytes each decodes whole,
// and a long run of them is one line too long, then the line after it.
TEST(CommandReader, aFullReadOfUtf16DecodesWithinTheBuffer)
{
    std::string euros = "\xff\xfe";
    for (size_t unit = 0; unit < sizeof(CommandReader::rawBytes); ++unit) {
        euros += std::string("\xac\x20", 2);
    }
    const std::string input = euros + std::string("\n\0q\0\n\0", 6);
    EXPECT_EQ(linesOf(input, input.size()), (std::vector<std::string>{"!", "=q", "."}));

    std::string fit = "\xff\xfe";
    std::string fitUtf8;
    for (size_t unit = 0; unit < longestCommandLine / 3; ++unit) {
        fit += std::string("\xac\x20", 2);
        fitUtf8 += "\xe2\x82\xac";
    }
    EXPECT_EQ(linesOf(fit, fit.size()), (std::vector<std::string>{"=" + fitUtf8, "."}));
}

// Once the end of input has been read nothing more is wanted, and the end
// stays the end.
TEST(CommandReader, theEndOfInputStays)
{
    static CommandReader reader;
    startCommands(reader);
    size_t room = 0;
    std::copy_n("1\n", 2, inputRoom(reader, room));
    addInput(reader, 2);
    EXPECT_FALSE(wantsInput(reader));
    std::string line;
    bool tooLong = false;
    EXPECT_EQ(takeCommandLine(reader, line, tooLong), LineTaken::line);
    EXPECT_EQ(line, "1");
    line.clear();
    EXPECT_EQ(takeCommandLine(reader, line, tooLong), LineTaken::part) << "more may come";
    EXPECT_TRUE(wantsInput(reader));
    addInput(reader, 0);
    EXPECT_FALSE(wantsInput(reader));
    EXPECT_EQ(takeCommandLine(reader, line, tooLong), LineTaken::end);
    EXPECT_EQ(takeCommandLine(reader, line, tooLong), LineTaken::end);
    inputRoom(reader, room);
    EXPECT_EQ(room, 0U) << "no room is offered once the input has ended";
}

}  // namespace
