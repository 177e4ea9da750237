/*
 * Measures how many terminal columns UTF-8 text takes and decides where a line of it may be
 * broken. Text is decoded one character at a time, and each code point is looked up in a sorted
 * table of packed ranges that gives its kind: zero, one, wide or ambiguous. The kind yields the
 * columns and also steers line breaks. The one piece of shared state is the width of ambiguous
 * characters, so it has to be set before text is measured.
 */
#include "text_width.h"

#include <algorithm>
#include <iterator>

#include "shown_text.h"
#include "text_width_table.h"

namespace {

// These values are compared with the low two bits of a table entry, so they must agree with the
// table.
constexpr unsigned zeroKind = 0;
constexpr unsigned oneKind = 1;  // none of the table's: every character it does not name
constexpr unsigned wideKind = 2;
constexpr unsigned ambiguousKind = 3;

int ambiguousColumns = 1;

unsigned kindOf(char32_t character)
{
    const auto *const first = std::begin(widthRanges);
    // Finds the last range that starts at or before character, which needs the table sorted by
    // first code point.
    const auto *const after = std::upper_bound(first, std::end(widthRanges), character,
                                               [](char32_t point, unsigned range) { return point < range >> 11; });
    if (after == first) {
        return oneKind;
    }
    const unsigned range = after[-1];
    // Bits 2 to 9 hold the count less one, and bit 10 makes the unit 256 characters: a field of 3
    // means 4 characters, or 1024 with the bit set.
    const unsigned count = (range >> 2 & 0xFFU) + 1;
    const unsigned span = (range & 0x400U) != 0 ? count * 256 : count;
    return character - (range >> 11) < span ? range & 3U : oneKind;
}

// What no line starts with: closing brackets and quotes, the stops and
// commas, full-width and ASCII, the iteration marks and the prolonged sound
// mark.
constexpr char32_t closing[] = {
    U'!',      U'%',      U')',      U',',      U'.',      U':',      U';',      U'?',      U']',      U'}',
    U'\u00bb', U'\u2019', U'\u201d', U'\u2026', U'\u3001', U'\u3002', U'\u3005', U'\u3009', U'\u300b', U'\u300d',
    U'\u300f', U'\u3011', U'\u3015', U'\u3017', U'\u3019', U'\u301b', U'\u301e', U'\u301f', U'\u309d', U'\u309e',
    U'\u30fb', U'\u30fc', U'\u30fd', U'\u30fe', U'\uff01', U'\uff05', U'\uff09', U'\uff0c', U'\uff0e', U'\uff1a',
    U'\uff1b', U'\uff1f', U'\uff3d', U'\uff5d', U'\uff60', U'\uff61', U'\uff63', U'\uff64',
};

// What no line ends with: opening brackets and quotes.
constexpr char32_t opening[] = {
    U'(',      U'[',      U'{',      U'\u00ab', U'\u2018', U'\u201c', U'\u3008',
    U'\u300a', U'\u300c', U'\u300e', U'\u3010', U'\u3014', U'\u3016', U'\u3018',
    U'\u301a', U'\u301d', U'\uff08', U'\uff3b', U'\uff5b', U'\uff5f', U'\uff62',
};

bool isIn(const char32_t *first, const char32_t *end, char32_t character)
{
    return std::find(first, end, character) != end;
}

}  // namespace

char32_t codePointAt(const std::string &text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = utf8Length(lead);
    if (length == 1) {
        return lead;
    }
    // A broken character becomes one U+FFFD, matching the bytes that characterBytes steps over.
    if (length == 0 || characterBytes(text, at) != static_cast<size_t>(length)) {
        return U'\ufffd';
    }
    // For E4 B8 AD the mask 0x0F leaves 4, and the two continuation bytes make it 0x138, then
    // 0x4E2D.
    char32_t point = lead & (0x7FU >> length);
    for (int i = 1; i < length; ++i) {
        point = point << 6 | (static_cast<unsigned char>(text[at + static_cast<size_t>(i)]) & 0x3FU);
    }
    return point;
}

int characterColumns(char32_t character)
{
    if (character < 0x7f) {
        return 1;  // ASCII, at once
    }
    switch (kindOf(character)) {
    case zeroKind:
        return 0;
    case wideKind:
        return 2;
    case ambiguousKind:
        return ambiguousColumns;
    default:
        return 1;
    }
}

bool isAmbiguousWidth(char32_t character)
{
    return kindOf(character) == ambiguousKind;
}

void setAmbiguousColumns(int columns)
{
    ambiguousColumns = columns == 2 ? 2 : 1;
}

size_t textColumns(const std::string &text)
{
    size_t columns = 0;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '\033' && at + 1 < text.size() && text[at + 1] == '[') {
            // The bracket must be skipped first, since it lies in the range of final bytes itself.
            at += 2;
            while (at < text.size() && !(text[at] >= 0x40 && text[at] <= 0x7e)) {
                ++at;
            }
            // After an unfinished sequence this goes one past the end, which the loop's less-than
            // test allows.
            ++at;
            continue;
        }
        columns += static_cast<size_t>(characterColumns(codePointAt(text, at)));
        at += characterBytes(text, at);
    }
    return columns;
}

bool breaksBetween(char32_t before, char32_t after)
{
    if (isIn(std::begin(closing), std::end(closing), after) || isIn(std::begin(opening), std::end(opening), before) ||
        before == U'\u200d' || kindOf(after) == zeroKind) {
        return false;
    }
    // Two characters that are not wide never break here, even at a space or where ambiguous ones
    // take two columns.
    return kindOf(before) == wideKind || kindOf(after) == wideKind;
}
