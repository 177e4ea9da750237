// Text in lines of a width in columns (text_width.h: a wide character takes
// two), broken between words and between ideographs: the game's screen lays
// its texts out by it, and the lines said at a terminal (the game in lines,
// the leaving lines) keep their words whole by it. Text only: no console.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Where a token went: its line and its column there (in columns, not bytes).
struct TokenAt {
    size_t line;
    size_t column;
};

// A text's tokens (words, or whole entries of the key line) in lines
// narrower than columns, joined by sep, continued lines indented by
// indent; each token's line and column go into at. False where a token
// alone is too long: it then stands on a line of its own, past the width.
bool wrapTokens(const std::vector<std::string> &tokens, const std::string &sep, int columns,
                std::vector<std::string> &lines, std::vector<TokenAt> *at = nullptr, size_t indent = 0);

// The words of text in lines narrower than columns, continued
// lines indented by indent; false where a word alone is too long.
bool wrapWords(const std::string &text, int columns, std::vector<std::string> &lines, size_t indent = 0);

// A line as said at a terminal width columns wide: as it is where it fits
// (or where the width is 0, not known: a pipe), otherwise broken between
// words into lines of at most width columns, a word longer than that on
// a line of its own.
std::vector<std::string> linesOfWords(const std::string &text, int width);

// Text and then a command, in lines of at most width columns (0: one
// line): the text broken between words, the command after it where it fits
// on the text's last line, otherwise on a line of its own; never broken,
// so that it can be copied whole.
std::vector<std::string> linesBeforeCommand(const std::string &text, const std::string &command, int width);

// The width a leaving line keeps to at a terminal columns wide: the
// terminal's, 80 columns at most, and 80 where it cannot be told (0).
constexpr int leavingLineWidth(int columns)
{
    return columns > 0 && columns < 80 ? columns : 80;
}
