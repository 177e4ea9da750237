// How many columns text takes on a terminal, by Unicode's East Asian Width:
// two for a wide or full-width character (CJK, full-width punctuation, most
// emoji), none for a combining mark, one for the rest. The table behind it
// is written at build time from Unicode's data files. Text only: no console.
#pragma once

#include <cstddef>
#include <string>

// The code point of the UTF-8 character that starts at text[at] (of
// characterBytes(text, at) bytes), or U+FFFD for a broken one.
char32_t codePointAt(const std::string &text, size_t at);

// The columns one character takes: 0, 1 or 2. An East Asian Ambiguous one
// (box drawing, Greek, many symbols) takes what setAmbiguousColumns said,
// one until then.
int characterColumns(char32_t character);

// Whether a character is East Asian Ambiguous: a terminal draws it one
// column wide or two as it is set (xterm's -cjk_width: two).
bool isAmbiguousWidth(char32_t character);

// The columns the terminal is known to give an ambiguous character: 1 or 2.
void setAmbiguousColumns(int columns);

// The columns text takes, its colour codes (CSI sequences, Esc [ to the
// final byte) none.
size_t textColumns(const std::string &text);

// Whether a line may break between two characters with no space between
// them: next to a wide character (between two ideographs, say), but not
// before closing punctuation (，。、：；！？」) nor a mark that joins the
// character before, nor after opening punctuation (「（) or a zero-width joiner,
// as Unicode's line breaking rules keep them.
bool breaksBetween(char32_t before, char32_t after);
