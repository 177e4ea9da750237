// Text from outside the program (a command line, a file, a path, the
// environment) made safe to print in a message.
#pragma once

#include <string>

// The bytes of the UTF-8 character that lead starts: 1 for ASCII, 2 to 4 for
// a lead byte, 0 for a byte that cannot start one (a continuation byte, C0,
// C1, F5 to FF). The one rule for it, used wherever text is taken apart.
constexpr int utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
}

// The bytes of the character that starts at line[at], at least one: its
// lead byte and the continuation bytes after it, as many as it takes and
// are there. The one walk through text taken apart for the screen (a broken
// character counts as what there is of it); escapedText checks more.
size_t characterBytes(const std::string &line, size_t at);

// The text with control characters written as escapes, so that it can
// neither break the message's line nor reach the terminal as a command: C0
// and C1 controls and DEL, as bytes or as the characters U+0080 to U+009F,
// every byte that is not part of well-formed UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF), and the characters that turn the text's direction, each byte
// as \xNN. \n and \t are written so.
std::string escapedText(const std::string &text);
