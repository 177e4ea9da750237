// The key decoder: bytes as terminals send them, whole, split and broken.
#include "console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"

namespace {

// The keys that bytes decode to when they come in pieces, as the console
// reads them: each piece decoded as far as it goes while more may come, the
// last with nothing more to come.
std::vector<int> keysOf(const std::vector<std::string> &pieces)
{
    std::vector<int> keys;
    // Bytes not decoded yet. A key cut by a split stays here until the next piece is appended, so
    // the decoder sees it again from its first byte.
    std::string kept;
    // What the decoder left open at its last call, handed back to it at the next. It lives outside
    // the loop over the pieces because a string may begin in one piece and end several pieces
    // later.
    OpenString string = OpenString::none;
    for (size_t piece = 0; piece < pieces.size(); ++piece) {
        kept += pieces[piece];
        // With a single piece this is none from the start, so a lone "\x1b" decodes to the Esc key
        // at once. Cut into two pieces, "\x1b" and "[A", the first call may still wait and the
        // second sees an arrow.
        const MoreBytes more = piece + 1 < pieces.size() ? MoreBytes::mayCome : MoreBytes::none;
        while (!kept.empty()) {
            const DecodedKey decoded =
                decodeKey(reinterpret_cast<const unsigned char *>(kept.data()), kept.size(), more, string);
            // Length 0 means the decoder took nothing and wants more bytes. The loop has to be
            // left then, as the same bytes would give the same answer for ever. On the last piece
            // this is a failure, since the bytes kept would never become a key.
            if (decoded.length == 0) {
                if (more == MoreBytes::none) {
                    ADD_FAILURE() << "waits for more with nothing to come: " << testing::PrintToString(kept);
                }
                break;
            }
            // Bytes may be taken without making a key, as a mouse release or a device's reply is.
            // They add nothing to the result but are still erased below.
            if (decoded.key != keyNothing) {
                keys.push_back(decoded.key);
            }
            // Has to be stored before the next call: without it the rest of an open string would
            // be read as typed keys.
            string = decoded.string;
            // Only the bytes of this one key go. "1a q" arrives as one piece and takes four turns
            // of the loop, one byte each.
            kept.erase(0, decoded.length);
        }
    }
    return keys;
}

// Bytes cut into pieces of size bytes, the last maybe shorter.
std::vector<std::string> piecesOf(const std::string &bytes, size_t size)
{
    std::vector<std::string> pieces;
    // The size must not be 0, or the loop would never advance. Five bytes cut by 2 give pieces of
    // 2, 2 and 1, as substr stops at the end. Empty bytes give no pieces, and so no keys.
    for (size_t at = 0; at < bytes.size(); at += size) {
        pieces.push_back(bytes.substr(at, size));
    }
    return pieces;
}

// The keys of bytes fed all at once, in two pieces split at every byte and a
// byte at a time, which must be the same.
std::vector<int> keysOf(const std::string &typed)
{
    // Naming the vector type picks the overload that takes pieces. Its result for the undivided
    // bytes is what every split below is compared with, and what the caller gets.
    std::vector<int> keys = keysOf(std::vector<std::string>{typed});
    // Splits run from 1 to one less than the length, so neither piece is empty; one byte has no
    // split at all. Each split decodes everything again, so the work grows with the square of the
    // length. The very long strings further down therefore go straight to the overload that takes
    // pieces.
    for (size_t split = 1; split < typed.size(); ++split) {
        // An EXPECT, as a gtest ASSERT cannot be used in a function that returns a value. One bad
        // split is reported and the others are still tried.
        EXPECT_EQ(keysOf({typed.substr(0, split), typed.substr(split)}), keys)
            << "split after " << split << " bytes of " << testing::PrintToString(typed);
    }
    EXPECT_EQ(keysOf(piecesOf(typed, 1)), keys) << "a byte at a time: " << testing::PrintToString(typed);
    return keys;
}

std::string repeated(const std::string &text, size_t times)
{
    std::string all;
    for (size_t time = 0; time < times; ++time) {
        all += text;
    }
    return all;
}

struct Case {
    const char *what;
    // Made from literals, which end at their first zero byte: a case with a NUL in it would need
    // its length given.
    std::string bytes;
    // In the order typed. An empty list means that the bytes are taken and give no key.
    std::vector<int> keys;
};

TEST(KeyDecoder, turnsEachSequenceIntoItsKeys)
{
    const int escape = 27;
    // Some literals are cut in two after a hex escape because \x takes in every hex digit that
    // follows: "\x1b" "1" is two bytes, while "\x1b1" would be one escape with another value. The
    // same holds before letters from A to F, as in "\x9b" "C". Keep the cuts when changing a case.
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
        {"C1 controls that begin nothing, raw or in UTF-8, typed as characters",
         "\x85\x9c\xc2\x85\xc2\x9c"
         "1",
         {keyOther, keyOther, keyOther, keyOther, '1'}},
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
        {"a colour's OSC reply, ended by ST",
         "\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\"
         "1",
         {'1'}},
        {"an OSC ended by BEL",
         "\x1b]11;rgb:1e1e/1e1e/1e1e\x07"
         "1",
         {'1'}},
        {"DCS, APC, PM and SOS, ended by ST",
         "\x1bP!|00000000\x1b\\\x1b_a;b\x1b\\\x1b^c\x1b\\\x1bXd\x1b\\"
         "1",
         {'1'}},
        {"BEL does not end a DCS",
         "\x1bP1\x07"
         "2\x1b\\"
         "3",
         {'3'}},
        {"empty strings", "\x1b]\x07\x1bP\x1b\\", {}},
        {"an Esc in a string that does not begin ST ends it and begins the next key",
         "\x1b]11;rgb\x1b[C\x1bPq\x1b"
         "1",
         {keyRight, '1'}},
        {"Alt-] or Alt-P and an arrow", "\x1b]\x1b[D\x1bP\x1b[C", {keyLeft, keyRight}},
        {"a string opened inside another", "\x1bPa\x1b]b\x07", {}},
        {"a string not ended, with nothing more to come, dropped whole", "\x1b]11;rgb:1e1e", {}},
        {"and its Esc last with it, no Esc key", "\x1bP1\x1b", {}},
        {"reports of the cursor's place, with their columns",
         "\x1b[12;40R\x1b[1;1R\x1b[3;99999999R"
         "1",
         {keyPlace + 40, keyPlace + 1, keyPlace + placeColumns, '1'}},
        {"other sequences ending in R stay keys",
         "\x1b[R\x1b[1R\x1b[;1R\x1b[1;R",
         {keyOther, keyOther, keyOther, keyOther}},
        {"primary and secondary device attributes",
         "\x1b[?62;22c\x1b[>1;10;0c"
         "1",
         {'1'}},
        {"xterm's primary device attributes, longer than any key",
         "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28;29c"
         "1",
         {'1'}},
        {"a sequence longer than any key is none, whatever its final byte",
         "\x1b[" + repeated("1;", 29) + "1A\x1bO" + std::string(40, '2') + "P1",
         {'1'}},
        {"one broken by a control byte", "\x1b[" + std::string(40, '1') + "\x03" + "1", {3, '1'}},
        {"one broken by another Esc", "\x1b[" + std::string(40, '1') + "\x1b[C", {keyRight}},
        {"one not ended, with nothing more to come, dropped whole", "\x1b[?" + std::string(40, '1'), {}},
        {"SGR mouse reports with negative, huge or extra parameters",
         "\x1b[<0;3;-1M\x1b[<0;-3;1M\x1b[<-1;3;1M\x1b[<0;3;-M\x1b[<0;99999999999;1M\x1b[<0;3;2;4M\x1b[<0;3:1;2M"
         "\x1b[<0;" +
             std::string(40, '9') + ";1M\x1b[32;-1;5M1",
         {'1'}},
        {"parameters after intermediates make no known key", "\x1b[1-1A\x1b[200 1~", {keyOther, keyOther}},
        {"SS3 with parameters", "\x1bO2P\x1bO1;5C1", {keyF1, keyRight, '1'}},
        {"raw C1 controls begin what Esc and their byte begin",
         "\x9b"
         "C\x8fP\x9b[A\x9b?62;22c\x9b"
         "12;40R\x9b<0;3;2m\x9bM !!\x9d"
         "11;rgb:1e1e\x07\x90!|0000\x1b\\\x9f"
         "a\x1b\\\x9e"
         "b\x1b\\\x98"
         "c\x1b\\"
         "1",
         {keyRight, keyF1, keyF1, keyPlace + 40, '1'}},
        {"and so in UTF-8",
         "\xc2\x9b"
         "C\xc2\x8fP\xc2\x9b?62;22c\xc2\x9b<0;3;-1M\xc2\x9d"
         "11;rgb:1e1e\x07\xc2\x90!|0000\x1b\\\xc2\x9f"
         "a\x1b\\\xc2\x9e"
         "b\x1b\\\xc2\x98"
         "c\x1b\\"
         "1",
         {keyRight, keyF1, '1'}},
        {"a C1 sequence longer than any key",
         "\x9b?" + std::string(40, '1') + "c\xc2\x9b" + std::string(40, '2') + "c1",
         {'1'}},
        {"ST in UTF-8 ends a string",
         "\x1b]11;rgb\xc2\x9c\xc2\x90"
         "2\xc2\x9c"
         "1",
         {'1'}},
        {"another C1 control in UTF-8 ends it and begins the next key",
         "\x1b]11;rgb\xc2\x9b"
         "C\x1bPq\xc2\x85"
         "1",
         {keyRight, keyOther, '1'}},
        {"characters in a string, raw C1 bytes among theirs, are of it",
         "\x1b]2;\xd0\x9c\xc2\xa9\x9b"
         "1\x9c"
         "2\x07"
         "3",
         {'3'}},
        {"Esc before a string is Esc",
         "\x1b\x1b]11;rgb:1e1e\x07\x1b\x1bP1\x1b\\\x1b\x9d"
         "2\x07"
         "3",
         {escape, escape, escape, '3'}},
        {"Alt with a C1 sequence",
         "\x1b\xc2\x9b"
         "C\x1b\x9b"
         "D",
         {keyRight, keyLeft}},
    };
    for (const Case &test : cases) {
        // The call also checks each split of the bytes, so a case fails either for wrong keys or
        // for keys that depend on where the bytes were cut.
        EXPECT_EQ(keysOf(test.bytes), test.keys) << test.what;
    }
}

// Fed a byte at a time while more may come: a key is waited for until its
// last byte, then taken whole, whichever byte it was split at.
TEST(KeyDecoder, waitsForTheRestOfASplitKey)
{
    // Each entry is exactly one unit for the decoder, since its whole length is expected back from
    // one call. Only lengths are compared, so a paste marker, which gives no key, fits here too.
    // The string is a copy made for each turn, and the pointer into it is good for that turn only.
    for (const std::string whole : {"\x1b[C", "\x1b[15~", "\x1bOA", "\x1b[M !!", "\x1b[<0;1;1M", "\x1b[200~",
                                    "\x1b\x1b[D", "\xe2\x82\xac", "\x1b[[E",
                                    "\x9b"
                                    "C",
                                    "\xc2\x9b"
                                    "C",
                                    "\xc2\x8fP",
                                    "\x1b\xc2\x9b"
                                    "D",
                                    "\x1bO2P"}) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(whole.data());
        for (size_t count = 1; count < whole.size(); ++count) {
            // For the three bytes of "\xe2\x82\xac", counts 1 and 2 must take nothing. In "\x1b[M
            // !!" the M is not yet the end, as three more bytes belong to the report.
            EXPECT_EQ(decodeKey(bytes, count, MoreBytes::mayCome, OpenString::none).length, 0u)
                << "took " << count << " bytes of " << testing::PrintToString(whole);
        }
        // More may still come here, yet a complete key must not wait for it, or it would show only
        // after the next one was typed.
        EXPECT_EQ(decodeKey(bytes, whole.size(), MoreBytes::mayCome, OpenString::none).length, whole.size())
            << testing::PrintToString(whole);
    }
    const auto *escape = reinterpret_cast<const unsigned char *>("\x1b");
    EXPECT_EQ(decodeKey(escape, 1, MoreBytes::mayCome, OpenString::none).length, 0u)
        << "an Esc waits for what may follow";
    EXPECT_EQ(decodeKey(escape, 1, MoreBytes::none, OpenString::none).key, 27)
        << "and is Esc once nothing more can come";
}

// A sequence longer than any key is not kept to be waited for: its bytes so
// far are taken as nothing at once, and it is left open for the rest.
TEST(KeyDecoder, takesAnOverlongSequenceAsNothingLeftOpen)
{
    // Forty digits with no final byte, after each way of beginning a sequence and once with an Esc
    // before it. They have to exceed the decoder's limit for a key; a shorter run would be waited
    // for and give length 0.
    for (const std::string &endless : {"\x1b[" + std::string(40, '1'), "\x1bO" + std::string(40, '1'),
                                       "\x9b" + std::string(40, '1'), "\x1b\x1b[" + std::string(40, '1')}) {
        const DecodedKey decoded = decodeKey(reinterpret_cast<const unsigned char *>(endless.data()), endless.size(),
                                             MoreBytes::mayCome, OpenString::none);
        EXPECT_EQ(decoded.key, keyNothing) << testing::PrintToString(endless);
        // All bytes are taken, so a caller that keeps what is undecoded has nothing left to pile
        // up.
        EXPECT_EQ(decoded.length, endless.size()) << testing::PrintToString(endless);
        // This is what the next call needs to know: the digits still to come, up to the final
        // byte, belong to the dropped sequence and are not typed keys.
        EXPECT_EQ(decoded.string, OpenString::sequence) << testing::PrintToString(endless);
    }
}

// A string however long is dropped whole, read in pieces of any size (a
// clipboard's contents in an OSC 52 reply, longer than the console keeps),
// and so are strings begun one inside the other, as many as fill the
// console, and sequences as long.
TEST(KeyDecoder, dropsAStringLongerThanAnyLimit)
{
    // Longer than the largest piece below, 65536 bytes, so even then the string is spread over
    // more than one piece.
    const std::string contents(100000, 'A');
    std::string nested;
    // Each Esc ends the string before it and begins another, so nothing is nested to any depth:
    // after 50000 openings, 100000 bytes, a single BEL closes the last.
    for (int string = 0; string < 50000; ++string) {
        nested += "\x1b]";
    }
    const std::string strings[] = {"\x1b]52;c;" + contents + "\x07", "\x1bP" + contents + "\x1b\\", nested + "\x07",
                                   "\x1b[?" + std::string(100000, '1') + "c",
                                   "\xc2\x9b<0;" + std::string(100000, '9') + ";1M"};
    for (const std::string &string : strings) {
        // The '1' must be the only key. If the end of the string were missed it would be
        // swallowed, and if the string were left too early, its contents would come out as keys
        // before it.
        const std::string typed = string + "1";
        // One byte at a time cuts everywhere. As 31 is odd, its cuts fall now between two of the
        // nested two-byte openings and now inside one, after the Esc.
        for (const size_t piece : {size_t{1}, size_t{31}, size_t{512}, size_t{65536}}) {
            EXPECT_EQ(keysOf(piecesOf(typed, piece)), std::vector<int>{'1'}) << "in pieces of " << piece << " bytes";
        }
    }
}

}  // namespace

// The Windows console's mouse events as keys: a press of the first button
// with no modifier, where it was not down, is the click that the same place
// gives on POSIX (an SGR report, counted from 1); a release, a move, the
// wheel, another button, a modifier or a first button held is nothing.
TEST(MouseEvents, aPressOfTheFirstButtonIsTheClickThatPOSIXGives)
{
    const unsigned first = mouseFirstButton;
    // These flags belong to different fields of an event, so equal numbers would not clash:
    // buttons come first, then modifiers, then the kind of event, followed by the column and the
    // line.
    const unsigned second = 0x0002;    // RIGHTMOST_BUTTON_PRESSED
    const unsigned moved = 0x0001;     // MOUSE_MOVED
    const unsigned wheeled = 0x0004;   // MOUSE_WHEELED
    const unsigned shift = 0x0010;     // SHIFT_PRESSED
    const unsigned leftCtrl = 0x0008;  // LEFT_CTRL_PRESSED
    const unsigned numLock = 0x0020;   // NUMLOCK_ON, no modifier
    const struct {
        const char *what;
        std::vector<MouseEvent> events;
        std::vector<int> keys;
    } cases[] = {
        {"a press and its release", {{first, 0, 0, 4, 2}, {0, 0, 0, 4, 2}}, keysOf("\033[<0;5;3M")},
        {"the corner", {{first, 0, 0, 0, 0}}, keysOf("\033[<0;1;1M")},
        {"with Num Lock on", {{first, numLock, 0, 9, 7}}, keysOf("\033[<0;10;8M")},
        {"a double click: two presses",
         {{first, 0, 0, 3, 1}, {0, 0, 0, 3, 1}, {first, 0, mouseDoubleClick, 3, 1}, {0, 0, 0, 3, 1}},
         keysOf("\033[<0;4;2M\033[<0;4;2M")},
        {"held and moved", {{first, 0, 0, 3, 1}, {first, 0, moved, 6, 1}, {0, 0, 0, 6, 1}}, keysOf("\033[<0;4;2M")},
        {"the second button while the first is held",
         {{first, 0, 0, 3, 1}, {first | second, 0, 0, 3, 1}},
         keysOf("\033[<0;4;2M")},
        {"a move with no button", {{0, 0, moved, 3, 1}}, {}},
        {"the wheel", {{0, 0, wheeled, 3, 1}}, {}},
        {"the second button", {{second, 0, 0, 3, 1}, {0, 0, 0, 3, 1}}, {}},
        {"with Shift", {{first, shift, 0, 3, 1}}, {}},
        {"with Ctrl", {{first, leftCtrl, 0, 3, 1}}, {}},
        {"past the columns a click holds", {{first, 0, 0, clickColumns, 1}}, {}},
    };
    for (const auto &c : cases) {
        // The buttons down before the next event, starting with none for each case.
        // keyOfMouseEvent updates it, and the events must be fed in order: in "held and moved" the
        // second event is no click only because the first button is already down here.
        unsigned buttons = 0;
        std::vector<int> keys;
        for (const MouseEvent &event : c.events) {
            const int key = keyOfMouseEvent(event, buttons);
            if (key != keyNothing) {
                keys.push_back(key);
            }
        }
        EXPECT_EQ(keys, c.keys) << c.what;
        // The state has to follow events that give no key as well. After a press with Shift it
        // must hold the first button, or a later event with that button still held would pass for
        // a new press. Every case needs at least one event, as back() is taken here.
        EXPECT_EQ(buttons, c.events.back().buttons) << c.what << ": the buttons down after the last event";
    }
}
