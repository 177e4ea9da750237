#include "console_keys.h"

#include <algorithm>

#include "console.h"
#include "shown_text.h"

namespace {

constexpr unsigned char escape = 0x1b;
constexpr unsigned char bell = 0x07;
constexpr unsigned char c1Lead = 0xc2;        // the first byte of a C1 control in UTF-8 (U+0080 to U+009F)
constexpr unsigned char c1Terminator = 0x9c;  // ST as one C1 control
constexpr size_t longestSequence = 32;        // no key is longer: a longer sequence is none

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

// A parameter (0x30 to 0x3f) or an intermediate byte (0x20 to 0x2f), which
// go on with a sequence until its final byte.
bool isSequenceByte(unsigned char byte)
{
    return inRange(byte, 0x20, 0x3f);
}

bool isParameterByte(unsigned char byte)
{
    return inRange(byte, 0x30, 0x3f);
}

bool isC1(unsigned char byte)
{
    return inRange(byte, 0x80, 0x9f);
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

// What begins a sequence (CSI, SS3) or a terminal's string at some bytes:
// Esc and a byte, or the one C1 control that stands for both (that byte
// and 0x40), raw or in UTF-8: 9B and C2 9B are Esc [.
struct Introducer {
    unsigned char kind;  // the byte after Esc in its 7-bit form; 0 where none begins
    size_t length;       // its bytes
};

Introducer introducerAt(const unsigned char *bytes, size_t count)
{
    Introducer introducer = {0, 0};
    if (count >= 2 && bytes[0] == escape) {
        introducer = {bytes[1], 2};
    } else if (count >= 2 && bytes[0] == c1Lead && isC1(bytes[1])) {
        introducer = {static_cast<unsigned char>(bytes[1] - 0x40), 2};
    } else if (isC1(bytes[0])) {
        introducer = {static_cast<unsigned char>(bytes[0] - 0x40), 1};
    }
    const bool begins =
        introducer.kind == '[' || introducer.kind == 'O' || stringBegunBy(introducer.kind) != OpenString::none;
    return begins ? introducer : Introducer{0, 0};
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
bool isPlaceReport(const unsigned char *parameters, const unsigned char *parametersEnd)
{
    const unsigned char *separator = parameters;
    while (separator != parametersEnd && *separator != ';') {
        ++separator;
    }
    return separator != parameters && separator != parametersEnd && separator + 1 != parametersEnd &&
           allDigits(parameters, separator) && allDigits(separator + 1, parametersEnd);
}

// The column of a report of the cursor's place, placeColumns at most.
int placeColumnOf(const unsigned char *parameters, const unsigned char *parametersEnd)
{
    const unsigned char *at = parameters;
    while (*at != ';') {
        ++at;
    }
    int column = 0;
    for (++at; at != parametersEnd; ++at) {
        column = std::min(column * 10 + (*at - '0'), placeColumns);
    }
    return column;
}

// The key of a whole CSI sequence by the bytes between its introducer and
// its final byte: parameters, then intermediates. A mouse report is
// nothing whatever its bytes (a coordinate may be negative); other bytes
// out of that order make no key that this program knows.
int csiKey(const unsigned char *run, const unsigned char *runEnd, unsigned char final)
{
    if (final == 'M' || final == 'm') {  // SGR's reports or urxvt's
        return run < runEnd && *run == '<' ? sgrMouseKey(run, runEnd, final) : keyNothing;
    }
    const unsigned char *parametersEnd = run;
    while (parametersEnd != runEnd && isParameterByte(*parametersEnd)) {
        ++parametersEnd;
    }
    for (const unsigned char *at = parametersEnd; at != runEnd; ++at) {
        if (isParameterByte(*at)) {
            return keyOther;
        }
    }
    const bool pasteMarker =
        final == '~' && (parametersAre(run, parametersEnd, "200") || parametersAre(run, parametersEnd, "201"));
    // The terminal's answers: where the cursor is, and what the terminal is
    // (primary and secondary device attributes). F3 with a modifier, in
    // xterm's old form, looks like the first; it does nothing here anyway.
    const bool attributes = final == 'c' && run < parametersEnd && (*run == '?' || *run == '>');
    if (final == 'R' && isPlaceReport(run, parametersEnd)) {
        return keyPlace + placeColumnOf(run, parametersEnd);
    }
    if (pasteMarker || attributes) {
        return keyNothing;
    }
    return final == '~' && parametersAre(run, parametersEnd, "11") ? keyF1 : arrowOf(final);
}

// The bytes that go on with a sequence longer than any key: up to its
// final byte, or all of them while it goes on. A byte that can be of no
// sequence ends it and begins the next key.
DecodedKey decodeSequenceRest(const unsigned char *bytes, size_t count, MoreBytes more)
{
    size_t at = 0;
    while (at < count && isSequenceByte(bytes[at])) {
        ++at;
    }
    if (at == count) {
        return {keyNothing, count, more == MoreBytes::mayCome ? OpenString::sequence : OpenString::none};
    }
    return {keyNothing, isFinalByte(bytes[at]) ? at + 1 : at};
}

// A CSI or SS3 sequence: its introducer, parameters and intermediates, and
// a final byte (SS3's parameters, as in Esc O 2 P for Shift-F1, are let
// go); CSI's X10 mouse report (Esc [ M and three bytes) and the Linux
// console's F1 to F5 (Esc [ [ A to E). One longer than any key is none,
// dropped up to its final byte whether that has come yet or not.
DecodedKey decodeSequence(const unsigned char *bytes, size_t count, MoreBytes more, Introducer introducer)
{
    const size_t start = introducer.length;
    if (count == start) {
        return incomplete(count, more, keyOther);
    }
    const bool csi = introducer.kind == '[';
    if (csi && bytes[start] == 'M') {
        return count < start + 4 ? incomplete(count, more, keyNothing) : DecodedKey{keyNothing, start + 4};
    }
    if (csi && bytes[start] == '[') {
        if (count == start + 1) {
            return incomplete(count, more, keyOther);
        }
        if (!isFinalByte(bytes[start + 1])) {
            return {keyOther, start + 1};
        }
        return {bytes[start + 1] == 'A' ? keyF1 : keyOther, start + 2};
    }
    size_t end = start;
    while (end < count && end < longestSequence && isSequenceByte(bytes[end])) {
        ++end;
    }
    if (end == longestSequence) {
        const DecodedKey rest = decodeSequenceRest(bytes + end, count - end, more);
        return {keyNothing, end + rest.length, rest.string};
    }
    if (end == count) {
        return incomplete(count, more, keyOther);
    }
    const unsigned char final = bytes[end];
    if (!isFinalByte(final)) {
        return {keyOther, end};
    }
    if (!csi) {
        return {final == 'P' ? keyF1 : arrowOf(final), end + 1};
    }
    return {csiKey(bytes + start, bytes + end, final), end + 1};
}

// What introducer begins at bytes: a sequence, or a string whose bytes are
// taken by the calls that follow.
DecodedKey decodeIntroduced(const unsigned char *bytes, size_t count, MoreBytes more, Introducer introducer)
{
    const OpenString string = stringBegunBy(introducer.kind);
    if (string == OpenString::none) {
        return decodeSequence(bytes, count, more, introducer);
    }
    const bool nothingMore = count == introducer.length && more == MoreBytes::none;
    return {keyNothing, introducer.length, nothingMore ? OpenString::none : string};
}

// Whether bytes begin ST, in either form: Esc \ or C2 9C.
bool isStringTerminator(const unsigned char *bytes, size_t count)
{
    return count > 1 && ((bytes[0] == escape && bytes[1] == '\\') || (bytes[0] == c1Lead && bytes[1] == c1Terminator));
}

// Whether bytes, in a string, end it without being ST: an Esc or a C1
// control in UTF-8 (the raw bytes are of its text's characters), which
// begins the next key.
bool controlEndsString(const unsigned char *bytes, size_t count)
{
    const bool control = bytes[0] == escape || (bytes[0] == c1Lead && count > 1 && isC1(bytes[1]));
    return control && count > 1 && !isStringTerminator(bytes, count);
}

// The bytes of an open string (that controlEndsString does not end at
// once): up to its end, or all of them while it goes on. An Esc or C2 last
// is kept back until the byte after it says whether it ends the string.
DecodedKey decodeStringBytes(const unsigned char *bytes, size_t count, MoreBytes more, OpenString string)
{
    for (size_t at = 0; at < count; ++at) {
        if (bytes[at] == bell && string == OpenString::osc) {
            return {keyNothing, at + 1};
        }
        if (bytes[at] != escape && bytes[at] != c1Lead) {
            continue;
        }
        if (at + 1 == count) {
            if (more == MoreBytes::mayCome) {
                return {keyNothing, at, string};
            }
            break;
        }
        if (isStringTerminator(bytes + at, count - at)) {
            return {keyNothing, at + 2};
        }
        if (controlEndsString(bytes + at, count - at)) {
            return {keyNothing, at};
        }
    }
    return {keyNothing, count, more == MoreBytes::mayCome ? string : OpenString::none};
}

// An Esc that begins no sequence or string with the byte after it.
DecodedKey decodeEscape(const unsigned char *bytes, size_t count, MoreBytes more)
{
    if (count == 1) {
        return incomplete(count, more, escape);
    }
    const Introducer next = introducerAt(bytes + 1, count - 1);
    if (next.length > 0 && stringBegunBy(next.kind) != OpenString::none) {
        return {escape, 1};  // Esc, then a terminal's string
    }
    if (next.length > 0) {  // Alt with a sequence (Esc Esc [ C is Alt-Right): the sequence's key
        const DecodedKey sequence = decodeSequence(bytes + 1, count - 1, more, next);
        return {sequence.key, sequence.length == 0 ? 0 : sequence.length + 1, sequence.string};
    }
    if (bytes[1] == escape) {  // Esc Esc is Esc
        return count == 2 ? incomplete(count, more, escape) : DecodedKey{escape, 2};
    }
    const DecodedKey withAlt = decodeCharacter(bytes + 1, count - 1, more);
    return {withAlt.key, withAlt.length == 0 ? 0 : withAlt.length + 1};
}

}  // namespace

DecodedKey decodeKey(const unsigned char *bytes, size_t count, MoreBytes more, OpenString string)
{
    if (string == OpenString::sequence && (isSequenceByte(bytes[0]) || isFinalByte(bytes[0]))) {
        return decodeSequenceRest(bytes, count, more);
    }
    if ((string == OpenString::osc || string == OpenString::other) && !controlEndsString(bytes, count)) {
        return decodeStringBytes(bytes, count, more, string);
    }
    const Introducer introducer = introducerAt(bytes, count);
    if (introducer.length > 0) {
        return decodeIntroduced(bytes, count, more, introducer);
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
