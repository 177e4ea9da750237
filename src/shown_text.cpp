#include "shown_text.h"

#include <algorithm>

namespace {

// The length of the well-formed UTF-8 character at text, or 0. The text
// ends in a NUL, so that a character cut short stops at it. The second byte
// has a narrower range after E0 and F0, which would begin overlong forms, ED,
// UTF-16 surrogates, and F4, code points above U+10FFFF.
size_t characterLength(const unsigned char *text)
{
    const int length = utf8Length(text[0]);
    if (length < 2) {
        return static_cast<size_t>(length);
    }
    const unsigned char low = text[0] == 0xe0 ? 0xa0 : text[0] == 0xf0 ? 0x90 : 0x80;
    const unsigned char high = text[0] == 0xed ? 0x9f : text[0] == 0xf4 ? 0x8f : 0xbf;
    if (text[1] < low || text[1] > high) {
        return 0;
    }
    for (int i = 2; i < length; ++i) {
        if ((text[i] & 0xc0) != 0x80) {
            return 0;
        }
    }
    return static_cast<size_t>(length);
}

// The characters that turn the direction of text (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), which could make a message read
// other than it is written.
bool turnsDirection(const unsigned char *c, size_t length)
{
    if (length == 2) {
        return c[0] == 0xd8 && c[1] == 0x9c;
    }
    return length == 3 && c[0] == 0xe2 &&
           ((c[1] == 0x80 && (c[2] == 0x8e || c[2] == 0x8f || (c[2] >= 0xaa && c[2] <= 0xae))) ||
            (c[1] == 0x81 && c[2] >= 0xa6 && c[2] <= 0xa9));
}

std::string escapedByte(unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    return std::string("\\x") + hex[byte >> 4] + hex[byte & 0xf];
}

}  // namespace

size_t characterBytes(const std::string &line, size_t at)
{
    const auto lead = static_cast<unsigned char>(line[at]);
    size_t length = std::max(utf8Length(lead), 1);
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= line.size() || (static_cast<unsigned char>(line[at + i]) & 0xc0) != 0x80) {
            length = i;
        }
    }
    return length;
}

std::string escapedText(const std::string &text)
{
    std::string shown;
    const auto *begin = reinterpret_cast<const unsigned char *>(text.c_str());
    const unsigned char *end = begin + text.size();
    for (const unsigned char *c = begin; c < end;) {
        const size_t length = *c >= 0x80 ? characterLength(c) : 1;
        if (*c == '\n') {
            shown += "\\n";
        } else if (*c == '\t') {
            shown += "\\t";
        } else if (*c < 0x20 || *c == 0x7f || length == 0) {
            shown += escapedByte(*c);
        } else if ((length == 2 && c[0] == 0xc2 && c[1] < 0xa0) || turnsDirection(c, length)) {
            for (size_t i = 0; i < length; ++i) {
                shown += escapedByte(c[i]);
            }
        } else {
            shown.append(reinterpret_cast<const char *>(c), length);
        }
        c += std::max(length, size_t{1});
    }
    return shown;
}
