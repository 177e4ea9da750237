#include "console_keys.h"

#include "console.h"
#include "shown_text.h"

namespace {

constexpr unsigned char escape = 0x1b;
constexpr unsigned char bell = 0x07;
constexpr size_t longestSequence = 32;  // a longer one is taken as one unknown key

// The bytes so far, taken as key once nothing more can come.
DecodedKey incomplete(size_t count, MoreBytes more, int key)
{
    return {key, more == MoreBytes::mayCome ? 0 : count};
}

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

bool isFinalByte(unsigned char byte)
{
    return inRange(byte, 0x40, 0x7e);
}

DecodedKey decodeCharacter(const unsigned char *bytes, size_t count, MoreBytes more)
{
    if (bytes[0] < 0x80) {
        return {bytes[0], 1};
    }
    const int lead = utf8Length(bytes[0]);
    if (lead == 0) {
        return {keyOther, 1};
    }
    const auto length = static_cast<size_t>(lead);
    for (size_t i = 1; i < length; ++i) {
        if (i == count) {
            return incomplete(count, more, keyOther);
        }
        if (!inRange(bytes[i], 0x80, 0xbf)) {
            return {keyOther, i};
        }
    }
    return {keyOther, length};
}

int arrowOf(unsigned char final)
{
    switch (final) {
    case 'A':
        return keyUp;
    case 'B':
        return keyDown;
    case 'C':
        return keyRight;
    case 'D':
        return keyLeft;
    default:
        return keyOther;
    }
}

// Esc O and one byte: an arrow in application mode, or F1 to F4.
DecodedKey decodeSs3(const unsigned char *bytes, size_t count, MoreBytes more)
{
    if (count < 3) {
        return incomplete(count, more, keyOther);
    }
    if (!isFinalByte(bytes[2])) {
        return {keyOther, 2};
    }
    return {bytes[2] == 'P' ? keyF1 : arrowOf(bytes[2]), 3};
}

bool parametersAre(const unsigned char *first, const unsigned char *end, const char *text)
{
    for (; first != end && *text != '\0'; ++first, ++text) {
        if (*first != static_cast<unsigned char>(*text)) {
            return false;
        }
    }
    return first == end && *text == '\0';
}

// An SGR mouse report's parameters, "<button;column;line" (counted from
// 1): a press of the first button with no modifier is a click, anything
// else nothing.
int sgrMouseKey(const unsigned char *parameters, const unsigned char *parametersEnd, unsigned char final)
{
    long numbers[3] = {-1, -1, -1};
    size_t count = 0;
    for (const unsigned char *at = parameters + 1; at < parametersEnd && count < 3; ++at) {
        if (*at == ';') {
            ++count;
        } else if (*at >= '0' && *at <= '9' && numbers[count] < clickColumns) {
            numbers[count] = (numbers[count] < 0 ? 0 : numbers[count] * 10) + (*at - '0');
        } else {
            return keyNothing;
        }
    }
    const bool click = final == 'M' && count == 2 && numbers[0] == 0 && numbers[1] >= 1 && numbers[2] >= 1 &&
                       numbers[1] <= clickColumns && numbers[2] <= clickColumns;
    return click ? keyClick + static_cast<int>((numbers[2] - 1) * clickColumns + numbers[1] - 1) : keyNothing;
}

bool allDigits(const unsigned char *first, const unsigned char *end)
{
    for (; first != end; ++first) {
        if (!inRange(*first, '0', '9')) {
            return false;
        }
    }
    return true;
}

// "line;column", as a report of the cursor's place has them.
bool isPlace(const unsigned char *parameters, const unsigned char *parametersEnd)
{
    const unsigned char *separator = parameters;
    while (separator != parametersEnd && *separator != ';') {
        ++separator;
    }
    return separator != parameters && separator != parametersEnd && separator + 1 != parametersEnd &&
           allDigits(parameters, separator) && allDigits(separator + 1, parametersEnd);
}

// The key of a whole CSI sequence by its parameters and final byte.
int csiKey(const unsigned char *parameters, const unsigned char *parametersEnd, unsigned char final)
{
    if ((final == 'M' || final == 'm') && parameters < parametersEnd && *parameters == '<') {
        return sgrMouseKey(parameters, parametersEnd, final);
    }
    const bool mouse = final == 'M' || final == 'm';  // urxvt's reports
    const bool pasteMarker = final == '~' && (parametersAre(parameters, parametersEnd, "200") ||
                                              parametersAre(parameters, parametersEnd, "201"));
    // The terminal's answers: where the cursor is, and what the terminal is
    // (primary and secondary device attributes). F3 with a modifier, in
    // xterm's old form, looks like the first; it does nothing here anyway.
    const bool placeReport = final == 'R' && isPlace(parameters, parametersEnd);
    const bool attributes = final == 'c' && parameters < parametersEnd && (*parameters == '?' || *parameters == '>');
    if (mouse || pasteMarker || placeReport || attributes) {
        return keyNothing;
    }
    return final == '~' && parametersAre(parameters, parametersEnd, "11") ? keyF1 : arrowOf(final);
}

// Esc [, parameters, intermediates and a final byte; the X10 mouse report
// (Esc [ M and three bytes) and the Linux console's F1 to F5 (Esc [ [ A to E).
DecodedKey decodeCsi(const unsigned char *bytes, size_t count, MoreBytes more)
{
    if (count < 3) {
        return incomplete(count, more, keyOther);
    }
    if (bytes[2] == 'M') {
        return count < 6 ? incomplete(count, more, keyNothing) : DecodedKey{keyNothing, 6};
    }
    if (bytes[2] == '[') {
        if (count < 4) {
            return incomplete(count, more, keyOther);
        }
        if (!isFinalByte(bytes[3])) {
            return {keyOther, 3};
        }
        return {bytes[3] == 'A' ? keyF1 : keyOther, 4};
    }
    size_t end = 2;
    while (end < count && inRange(bytes[end], 0x30, 0x3f)) {
        ++end;
    }
    const size_t parametersEnd = end;
    while (end < count && inRange(bytes[end], 0x20, 0x2f)) {
        ++end;
    }
    if (end == count) {
        return count >= longestSequence ? DecodedKey{keyOther, count} : incomplete(count, more, keyOther);
    }
    const unsigned char final = bytes[end];
    if (!isFinalByte(final)) {
        return {keyOther, end};
    }
    return {csiKey(bytes + 2, bytes + parametersEnd, final), end + 1};
}

// The string that Esc and byte begin, or none.
OpenString stringBegunBy(unsigned char byte)
{
    switch (byte) {
    case ']':
        return OpenString::osc;
    case 'P':  // DCS
    case '_':  // APC
    case '^':  // PM
    case 'X':  // SOS
        return OpenString::other;
    default:
        return OpenString::none;
    }
}

// Whether an Esc at bytes, in a string, ends it without being ST: it begins
// the next key.
bool escapeEndsString(const unsigned char *bytes, size_t count)
{
    return bytes[0] == escape && count > 1 && bytes[1] != '\\';
}

// The bytes of an open string (that escapeEndsString does not end at once):
// up to its end, or all of them while it goes on. An Esc last is kept back
// until the byte after it says whether it ends the string with ST.
DecodedKey decodeStringBytes(const unsigned char *bytes, size_t count, MoreBytes more, OpenString string)
{
    for (size_t at = 0; at < count; ++at) {
        if (bytes[at] == bell && string == OpenString::osc) {
            return {keyNothing, at + 1};
        }
        if (bytes[at] != escape) {
            continue;
        }
        if (escapeEndsString(bytes + at, count - at)) {
            return {keyNothing, at};
        }
        if (at + 1 < count) {
            return {keyNothing, at + 2};  // ST
        }
        if (more == MoreBytes::mayCome) {
            return {keyNothing, at, string};
        }
    }
    return {keyNothing, count, more == MoreBytes::mayCome ? string : OpenString::none};
}

DecodedKey decodeEscape(const unsigned char *bytes, size_t count, MoreBytes more)
{
    if (count == 1) {
        return incomplete(count, more, escape);
    }
    const OpenString string = stringBegunBy(bytes[1]);
    if (string != OpenString::none) {  // its bytes are taken by the calls that follow
        return {keyNothing, 2, count == 2 && more == MoreBytes::none ? OpenString::none : string};
    }
    if (bytes[1] == '[') {
        return decodeCsi(bytes, count, more);
    }
    if (bytes[1] == 'O') {
        return decodeSs3(bytes, count, more);
    }
    if (bytes[1] == escape) {  // Esc Esc is Esc, unless the second begins a sequence (Alt with an arrow)
        if (count == 2) {
            return incomplete(count, more, escape);
        }
        if (bytes[2] != '[' && bytes[2] != 'O') {
            return {escape, 2};
        }
        const DecodedKey sequence =
            bytes[2] == '[' ? decodeCsi(bytes + 1, count - 1, more) : decodeSs3(bytes + 1, count - 1, more);
        return {sequence.key, sequence.length == 0 ? 0 : sequence.length + 1};
    }
    const DecodedKey withAlt = decodeCharacter(bytes + 1, count - 1, more);
    return {withAlt.key, withAlt.length == 0 ? 0 : withAlt.length + 1};
}

}  // namespace

DecodedKey decodeKey(const unsigned char *bytes, size_t count, MoreBytes more, OpenString string)
{
    if (string != OpenString::none && !escapeEndsString(bytes, count)) {
        return decodeStringBytes(bytes, count, more, string);
    }
    return bytes[0] == escape ? decodeEscape(bytes, count, more) : decodeCharacter(bytes, count, more);
}

int keyOfMouseEvent(const MouseEvent &event, unsigned &buttonsBefore)
{
    const bool pressed = (event.buttons & mouseFirstButton) != 0 && (buttonsBefore & mouseFirstButton) == 0;
    buttonsBefore = event.buttons;
    const bool click = pressed && (event.flags == mouseAnyButtonChange || event.flags == mouseDoubleClick) &&
                       (event.modifiers & mouseModifiers) == 0 && event.column >= 0 && event.line >= 0 &&
                       event.column < clickColumns && event.line < clickColumns;
    return click ? keyClick + event.line * clickColumns + event.column : keyNothing;
}
