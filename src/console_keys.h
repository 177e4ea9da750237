// Bytes from a terminal's keyboard into keys, with no I/O: the POSIX console
// feeds it what it has read and waits for more while it says so.
#pragma once

#include <cstddef>

#include "key_codes.h"

// Whether more bytes can still come for the key begun: while they can, bytes
// that may begin a longer key are waited for; once they cannot, what is there
// is taken as it is.
enum class MoreBytes { mayCome, none };

// A string a terminal sends (OSC, DCS, APC, PM or SOS: a colour it was asked
// for, its name, ...) begun and not yet ended: the bytes that follow are of it
// until its end. An OSC ends at BEL or ST (Esc \ or C2 9C), the others at ST
// only. A sequence longer than any key is left open the same way until its
// final byte.
enum class OpenString { none, osc, other, sequence };

struct DecodedKey {
    int key;        // a character, a key of console.h, a place report (keyPlace + column), or keyNothing (a
                    // mouse report, a paste's marker, a string)
    size_t length;  // the bytes it took; 0 when the key may go on: wait for more
    OpenString string = OpenString::none;  // the string left open after those bytes
};

// The key at the start of bytes (count at least 1), the bytes going on with
// string. Esc alone is Esc; Esc and a key is Alt with that key, read as the
// key itself, and Esc before a string is Esc; an escape sequence, a UTF-8
// character or a byte that cannot start one is one key, and a broken
// sequence ends before the byte that broke it, which starts the next key. A
// C1 control that begins a sequence or a string, raw or in UTF-8 (9B or
// C2 9B for Esc [), begins it as Esc and its byte do. A terminal's string,
// or a sequence longer than any key, is no key however long: its bytes so
// far are taken and it is left open, to go on in the next bytes. An Esc in a
// string that does not begin ST ends it and begins the next key, as does a
// C1 control in UTF-8; a string or sequence not ended when nothing more can
// come is dropped whole.
DecodedKey decodeKey(const unsigned char *bytes, size_t count, MoreBytes more, OpenString string);

// A mouse event as the Windows console reports it (MOUSE_EVENT_RECORD), its
// flags by the values the console gives them, so that the mapping needs no
// console to be tested.
struct MouseEvent {
    unsigned buttons;    // dwButtonState: the buttons down after the event
    unsigned modifiers;  // dwControlKeyState
    unsigned flags;      // dwEventFlags: 0 for a press or release, or what else happened
    int column;          // dwMousePosition, in the buffer's cells from 0
    int line;
};
constexpr unsigned mouseFirstButton = 0x0001;      // FROM_LEFT_1ST_BUTTON_PRESSED
constexpr unsigned mouseModifiers = 0x001f;        // SHIFT_PRESSED and both Alt and Ctrl keys
constexpr unsigned mouseDoubleClick = 0x0002;      // DOUBLE_CLICK: the second press of one
constexpr unsigned mouseAnyButtonChange = 0x0000;  // a press or a release

// The click that event is, as on POSIX: a press of the first button with no
// modifier (the second press of a double click too) where it was not down
// before; anything else is keyNothing. buttonsBefore is the buttons down
// before the event, and is changed to after it.
int keyOfMouseEvent(const MouseEvent &event, unsigned &buttonsBefore);
