// A game's screen as lines of text, and what changes it from one drawing to
// the next, as VT sequences; no I/O. The POSIX console draws the first
// screen, and every one after a resize or a stop, whole, and the others by
// their changes alone.
#pragma once

#include <string>
#include <vector>

#include "shown_text.h"  // characterBytes

// The screen's text cut into its lines (ended by '\n', none past the last).
std::vector<std::string> screenLines(const char *screen);

// One change of the screen: text (colours as SGR sequences, which take no
// column) to write at column of line, then blanks more columns to clear,
// where the line was longer before.
struct ScreenChange {
    size_t line;
    size_t column;
    std::string text;
    size_t blanks;
};

// What turns the screen drawn as shown into wanted, as data for each end to
// draw its own way: each changed stretch of a line (two as one where the
// columns between cost no more to write than to skip), and each line no
// longer there cleared. Columns are counted as text_width.h counts them: a
// wide character takes two and is written whole, a combining mark goes with
// the character before it, colours take none. What looks the same
// is left as it is: a blank is a blank in no colour, a foreground or bold
// one, or past the line's end (the screen is blank there).
std::vector<ScreenChange> changesOf(const std::vector<std::string> &shown, const std::vector<std::string> &wanted);

// text with '\r' before every '\n' that has none, so that each line starts
// at the left margin on a terminal that starts no new line at '\n' (and in
// a Windows text file); and where the text starts a line, before it as
// well, as the terminal's own echo of Enter (a line feed alone) may have
// left the cursor anywhere.
std::string withReturns(const char *text, size_t size, bool startsLine);

// The bytes that turn the screen drawn as shown into wanted, as few as it
// finds: each changed stretch of a line written, reached by the shortest
// cursor move or by writing on over the columns before it, blanks erased
// (ECH, or EL to the line's end) where that is shorter than writing them; a
// colour kept on over blanks and moves until a character needs another; the
// lines no longer there erased, and the cursor left at the end of the last
// line in no colour. Columns count as changesOf counts them.
std::string screenChanges(const std::vector<std::string> &shown, const std::vector<std::string> &wanted);
