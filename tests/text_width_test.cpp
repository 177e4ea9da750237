// The columns text takes and where its lines may break: ASCII, accents,
// combining marks, CJK, full-width punctuation, emoji.
#include "text_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word_wrap.h"

namespace {

using Lines = std::vector<std::string>;

// Each case's text, its columns, and its pieces: what may stand alone on a
// line, as a width of nothing shows them, one a line.
TEST(TextWidth, textTakesItsColumnsAndBreaksWhereUnicodeLetsIt)
{
    const struct {
        const char *text;
        size_t columns;
        Lines pieces;
    } cases[] = {
        {"Ring 3 off.", 11, {"Ring", "3", "off."}},
        {"caf\u00e9 cr\u00e8me", 10, {"caf\u00e9", "cr\u00e8me"}},                // accents written whole
        {"cafe\u0301 cre\u0300me", 10, {"cafe\u0301", "cre\u0300me"}},            // accents as combining marks
        {"\u4e5d\u8fde\u73af", 6, {"\u4e5d", "\u8fde", "\u73af"}},                // 九连环: between ideographs
        {"\u6b65\u6570\uff1a1", 7, {"\u6b65", "\u6570\uff1a", "1"}},              // 步数：1: never before ：
        {"\u73af1\u30013\u548c4", 9, {"\u73af", "1\u3001", "3", "\u548c", "4"}},  // 环1、3和4: never before 、
        {"\u300c\u4e5d\u8fde\u73af\u300d\u3002", 12, {"\u300c\u4e5d", "\u8fde", "\u73af\u300d\u3002"}},  // 「九连环」。
        {"\uff08\u7b2c1\u73af\uff09\uff01", 11, {"\uff08\u7b2c", "1", "\u73af\uff09\uff01"}},  // （第1环）！
        {"\u73af\uff0c\u518d\u79fb\uff1f", 10, {"\u73af\uff0c", "\u518d", "\u79fb\uff1f"}},    // 环，再移？
        {"Ring 3\u3002\u4e0b", 10, {"Ring", "3\u3002", "\u4e0b"}},                             // mixed
        {"\ud55c\uad6d\uc5b4 \ud0a4", 9, {"\ud55c", "\uad6d", "\uc5b4", "\ud0a4"}},            // Hangul
        {"\u1100\u1161\u11a8", 2, {"\u1100\u1161\u11a8"}},  // a syllable in jamo: its vowel and final take none
        {"\uff21\uff22", 4, {"\uff21", "\uff22"}},          // full-width letters
        {"ok \U0001f600\U0001f600", 7, {"ok", "\U0001f600", "\U0001f600"}},
        {"\U0001f468\u200d\U0001f469", 4, {"\U0001f468\u200d\U0001f469"}},  // joined by ZWJ: never broken
        {"\u2764\ufe0f!", 2, {"\u2764\ufe0f!"}},                            // a variation selector takes none
        {"a\u200bb", 2, {"a\u200bb"}},                                      // a zero-width space takes none
        {"\033[1;32mab\033[m c", 4, {"\033[1;32mab\033[m", "c"}},           // colours take none
        {"", 0, {""}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(textColumns(c.text), c.columns) << c.text;
        Lines lines;
        wrapWords(c.text, 1, lines);
        EXPECT_EQ(lines, c.pieces) << c.text;
    }
}

TEST(TextWidth, anAmbiguousCharacterTakesWhatTheTerminalGivesIt)
{
    const std::string box = "\u250c\u2500\u2510";  // ┌─┐
    EXPECT_TRUE(isAmbiguousWidth(U'\u2500'));
    EXPECT_TRUE(isAmbiguousWidth(U'\u00b7'));  // the middle dot
    EXPECT_FALSE(isAmbiguousWidth(U'+'));
    EXPECT_TRUE(isAmbiguousWidth(U'\U0010fffd'));  // private use, at the table's far end
    EXPECT_FALSE(isAmbiguousWidth(U'\u4e5d'));
    EXPECT_EQ(textColumns(box), 3U);
    setAmbiguousColumns(2);
    EXPECT_EQ(textColumns(box), 6U);
    EXPECT_EQ(textColumns("+-\u4e5d"), 4U);  // the others as they were
    setAmbiguousColumns(1);
    EXPECT_EQ(textColumns(box), 3U);
}

TEST(TextWidth, aCharacterIsReadWholeAndABrokenOneAsTheReplacement)
{
    const struct {
        std::string text;
        char32_t point;
    } cases[] = {
        {"a", U'a'},
        {"\u00e9", U'\u00e9'},
        {"\u4e5d", U'\u4e5d'},
        {"\U0001f600", U'\U0001f600'},
        {"\xe4\xb9", U'\ufffd'},  // cut short
        {"\x80", U'\ufffd'},      // a continuation byte alone
    };
    for (const auto &c : cases) {
        EXPECT_EQ(codePointAt(c.text, 0), c.point) << c.text;
    }
}

}  // namespace
