// Text from outside made safe to show: what is escaped and what stays.
#include "shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes that do not form an accepted character come out one by one as \x and two hex digits, line
// end and tab as \n and \t. Being well formed is not enough to stay: C1 controls and the
// characters that turn the direction are escaped too, byte by byte.
TEST(ShownText, escapesControlsAndEveryByteThatIsNotUtf8)
{
    // Limits are tested from both sides: ed 9f bf stays but ed a0 80 is escaped, f4 8f bf bf stays
    // but f4 90 80 80 is escaped. A literal is split where a hex digit follows an escape, since
    // "\xc3a" would read as one escape. The text with a NUL needs its length, 6, or it would end
    // after the a.
    const struct {
        const char *what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"well-formed UTF-8",
         "Jos\xc3\xa9 \xd0\x9a\xd0\xbe\xd0\xbb\xd1\x8c\xd1\x86\xd0\xb0 \xe4\xb9\x9d\xe8\xbf\x9e "
         "\xf0\x9f\x98\x80",
         "Jos\xc3\xa9 \xd0\x9a\xd0\xbe\xd0\xbb\xd1\x8c\xd1\x86\xd0\xb0 \xe4\xb9\x9d\xe8\xbf\x9e \xf0\x9f\x98\x80"},
        {"the first and last characters of each length that are not controls",
         "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
        {"C0 controls, DEL, a line end and a tab", std::string("a\0\x1b\x7f\n\t", 6), "a\\x00\\x1b\\x7f\\n\\t"},
        {"C1 controls as bytes and as characters", "\x9b\xc2\x85\xc2\x9f", "\\x9b\\xc2\\x85\\xc2\\x9f"},
        {"characters that turn the direction",
         "1\xe2\x80\xae"
         "2\xd8\x9c",
         "1\\xe2\\x80\\xae2\\xd8\\x9c"},
        {"a state folder of bytes that start no character", "/\xff\xc0/state", "/\\xff\\xc0/state"},
        {"lead bytes C0, C1 and F5 to FF", "\xc0\xaf\xc1\xbf\xf5\x80\x80\x80\xfe\xff",
         "\\xc0\\xaf\\xc1\\xbf\\xf5\\x80\\x80\\x80\\xfe\\xff"},
        {"stray continuation bytes", "\x80\xa0\xbf", "\\x80\\xa0\\xbf"},
        {"characters cut short, by a byte that continues none or by the end",
         "\xc3"
         "a\xe2\x82"
         "1\xf0\x9f\x98\xc3\xa9\xf0\x9f",
         "\\xc3a\\xe2\\x821\\xf0\\x9f\\x98\xc3\xa9\\xf0\\x9f"},
        {"overlong forms", "\xe0\x80\x80\xe0\x9f\xbf\xf0\x80\x80\x80\xf0\x8f\xbf\xbf",
         "\\xe0\\x80\\x80\\xe0\\x9f\\xbf\\xf0\\x80\\x80\\x80\\xf0\\x8f\\xbf\\xbf"},
        {"UTF-16 surrogates", "\xed\xa0\x80\xed\xbf\xbf", "\\xed\\xa0\\x80\\xed\\xbf\\xbf"},
        {"code points above U+10FFFF", "\xf4\x90\x80\x80\xf4\xbf\xbf\xbf", "\\xf4\\x90\\x80\\x80\\xf4\\xbf\\xbf\\xbf"},
    };
    for (const auto &test : cases) {
        // A failed row is named by its label and the rest still run.
        EXPECT_EQ(escapedText(test.text), test.shown) << test.what;
    }
}

}  // namespace
