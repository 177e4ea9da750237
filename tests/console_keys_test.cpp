// The key decoder: bytes as terminals send them, whole, split and broken.
#include "console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"

namespace {

// The keys that bytes decode to, fed all at once and with nothing more to come.
std::vector<int> keysOf(const std::string &typed)
{
    std::vector<int> keys;
    const auto *bytes = reinterpret_cast<const unsigned char *>(typed.data());
    for (size_t at = 0; at < typed.size();) {
        const DecodedKey decoded = decodeKey(bytes + at, typed.size() - at, MoreBytes::none);
        if (decoded.length == 0) {
            ADD_FAILURE() << "waits for more with nothing to come, at " << at;
            break;
        }
        if (decoded.key != keyNothing) {
            keys.push_back(decoded.key);
        }
        at += decoded.length;
    }
    return keys;
}

struct Case {
    const char *what;
    std::string bytes;
    std::vector<int> keys;
};

TEST(KeyDecoder, turnsEachSequenceIntoItsKeys)
{
    const int escape = 27;
    const std::vector<Case> cases = {
        {"plain keys", "1a q", {'1', 'a', ' ', 'q'}},
        {"Enter and Ctrl-R", "\n\r\x12", {'\n', '\r', 18}},
        {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {keyUp, keyDown, keyRight, keyLeft}},
        {"arrows in application mode", "\x1bOA\x1bOD", {keyUp, keyLeft}},
        {"Ctrl-Right, parameters and all", "\x1b[1;5C1", {keyRight, '1'}},
        {"F1 to F4 and F5", "\x1bOP\x1bOS\x1b[15~1", {keyF1, keyOther, keyOther, '1'}},
        {"F1 as some terminals send it", "\x1b[11~\x1b[12~", {keyF1, keyOther}},
        {"SGR clicks: a press of the first button, at a line and column from 1",
         "\x1b[<0;3;2M\x1b[<0;3;2m\x1b[<2;3;2M\x1b[<4;3;2M\x1b[<0;1;1M\x1b[<0;0;1M\x1b[<0;9999;1M1",
         {keyClick + clickColumns + 2, keyClick, '1'}},
        {"the Linux console's F1 to F5, not arrows",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {keyF1, keyOther, keyOther, keyOther, keyOther}},
        {"Esc alone", "\x1b", {escape}},
        {"Esc Esc", "\x1b\x1b", {escape}},
        {"Esc Esc, then a key",
         "\x1b\x1b"
         "1",
         {escape, '1'}},
        {"Alt with a key",
         "\x1b"
         "1\x1bq",
         {'1', 'q'}},
        {"Alt with an arrow", "\x1b\x1b[C", {keyRight}},
        {"an X10 mouse report", "\x1b[M !!1", {'1'}},
        {"an X10 report whose bytes look like keys", "\x1b[M#qq2", {'2'}},
        {"SGR mouse reports: the press a click, the release nothing",
         "\x1b[<0;12;5M\x1b[<0;12;5m1",
         {keyClick + 4 * clickColumns + 11, '1'}},
        {"a urxvt mouse report", "\x1b[32;12;5M1", {'1'}},
        {"a paste's markers", "\x1b[200~1\x1b[201~", {'1'}},
        {"UTF-8 characters",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"
         "1",
         {keyOther, keyOther, keyOther, '1'}},
        {"C1 controls typed as characters",
         "\xc2\x9b"
         "1",
         {keyOther, '1'}},
        {"a byte that starts no character",
         "\xff"
         "1",
         {keyOther, '1'}},
        {"a stray continuation byte",
         "\x80"
         "1",
         {keyOther, '1'}},
        {"a lead byte cut short",
         "\xc3"
         "1",
         {keyOther, '1'}},
        {"a three-byte character cut short",
         "\xe2\x82"
         "1",
         {keyOther, '1'}},
        {"a sequence broken by a control byte",
         "\x1b[1\x03"
         "1",
         {keyOther, 3, '1'}},
        {"a sequence broken by another Esc", "\x1b[\x1b[C", {keyOther, keyRight}},
        {"an unfinished sequence at the end", "\x1b[1;5", {keyOther}},
        {"Esc O at the end", "\x1bO", {keyOther}},
        {"reports of the cursor's place",
         "\x1b[12;40R\x1b[1;1R"
         "1",
         {'1'}},
        {"other sequences ending in R stay keys",
         "\x1b[R\x1b[1R\x1b[;1R\x1b[1;R",
         {keyOther, keyOther, keyOther, keyOther}},
        {"primary and secondary device attributes",
         "\x1b[?62;22c\x1b[>1;10;0c"
         "1",
         {'1'}},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(keysOf(test.bytes), test.keys) << test.what;
    }
}

// Fed a byte at a time while more may come: a key is waited for until its
// last byte, then taken whole, whichever byte it was split at.
TEST(KeyDecoder, waitsForTheRestOfASplitKey)
{
    for (const std::string whole : {"\x1b[C", "\x1b[15~", "\x1bOA", "\x1b[M !!", "\x1b[<0;1;1M", "\x1b[200~",
                                    "\x1b\x1b[D", "\xe2\x82\xac", "\x1b[[E"}) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(whole.data());
        for (size_t count = 1; count < whole.size(); ++count) {
            EXPECT_EQ(decodeKey(bytes, count, MoreBytes::mayCome).length, 0u)
                << "took " << count << " bytes of " << testing::PrintToString(whole);
        }
        EXPECT_EQ(decodeKey(bytes, whole.size(), MoreBytes::mayCome).length, whole.size())
            << testing::PrintToString(whole);
    }
    const auto *escape = reinterpret_cast<const unsigned char *>("\x1b");
    EXPECT_EQ(decodeKey(escape, 1, MoreBytes::mayCome).length, 0u) << "an Esc waits for what may follow";
    EXPECT_EQ(decodeKey(escape, 1, MoreBytes::none).key, 27) << "and is Esc once nothing more can come";
}

// An endless sequence is cut off rather than waited for without end.
TEST(KeyDecoder, takesAnOverlongSequenceAsOneKey)
{
    const std::string endless = "\x1b[" + std::string(40, '1');
    const DecodedKey decoded =
        decodeKey(reinterpret_cast<const unsigned char *>(endless.data()), endless.size(), MoreBytes::mayCome);
    EXPECT_EQ(decoded.key, keyOther);
    EXPECT_EQ(decoded.length, endless.size());
}

}  // namespace
