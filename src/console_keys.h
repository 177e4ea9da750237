// Bytes from a terminal's keyboard into keys, with no I/O: the POSIX console
// feeds it what it has read and waits for more while it says so.
#pragma once

#include <cstddef>

#include "console.h"

// Whether more bytes can still come for the key begun: while they can, bytes
// that may begin a longer key are waited for; once they cannot, what is there
// is taken as it is.
enum class MoreBytes { mayCome, none };

struct DecodedKey {
    int key;        // a character, a key of console.h, or keyNothing (a mouse report, a paste's marker)
    size_t length;  // the bytes it took; 0 when the key may go on: wait for more
};

// The key at the start of bytes (count at least 1). Esc alone is Esc; Esc and
// a key is Alt with that key, read as the key itself; an escape sequence, a
// UTF-8 character or a byte that cannot start one is one key, and a broken
// sequence ends before the byte that broke it, which starts the next key.
DecodedKey decodeKey(const unsigned char *bytes, size_t count, MoreBytes more);
