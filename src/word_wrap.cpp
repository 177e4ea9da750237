/*
 * Lays text out in lines by the columns it takes on a terminal, filling each line before starting
 * the next. Words are cut into pieces and tokens become one piece each, and wrapPieces places
 * both, keeping lines narrower than its columns. The functions that take a width mean at most that
 * many, so they return text that fits unchanged and otherwise wrap with one column more.
 */
#include "word_wrap.h"

#include <algorithm>

#include "shown_text.h"
#include "text_width.h"

namespace {

// A piece of text that a line may end after: a word, or a stretch of one
// that may break (between two ideographs, say); spaced where a space went
// before it, so that the separator goes between it and the piece before.
struct Piece {
    std::string text;
    bool spaced;
};

// The word's pieces: broken where breaksBetween allows, the first spaced.
void addPieces(const std::string &word, std::vector<Piece> &pieces)
{
    size_t start = 0;
    char32_t before = 0;
    for (size_t at = 0; at < word.size(); at += characterBytes(word, at)) {
        const char32_t character = codePointAt(word, at);
        // The first test keeps the word's first character from being compared with the initial 0,
        // and keeps pieces from being empty.
        if (at > start && breaksBetween(before, character)) {
            pieces.push_back({word.substr(start, at - start), start == 0});
            start = at;
        }
        before = character;
    }
    pieces.push_back({word.substr(start), start == 0});
}

std::vector<Piece> piecesOf(const std::string &text)
{
    std::vector<Piece> pieces;
    size_t from = 0;
    while (from < text.size()) {
        const size_t space = text.find(' ', from);
        const size_t end = space == std::string::npos ? text.size() : space;
        // A run of spaces gives empty stretches, dropped here, so wrapped text has a single
        // separator where the source had several.
        if (end > from) {
            addPieces(text.substr(from, end - from), pieces);
        }
        from = end + 1;
    }
    return pieces;
}

bool wrapPieces(const std::vector<Piece> &pieces, const std::string &sep, int columns, std::vector<std::string> &lines,
                std::vector<TokenAt> *at, size_t indent)
{
    // Clamped before the cast, as a negative number would become a huge width.
    const auto width = static_cast<size_t>(std::max(columns - 1, 0));
    const size_t sepColumns = textColumns(sep);
    bool fits = true;
    // Starting with one empty line keeps lines.back() valid, and text without pieces still gives a
    // line.
    lines.assign(1, "");
    size_t used = 0;  // the columns of the last line
    for (const Piece &piece : pieces) {
        const size_t pieceColumns = textColumns(piece.text);
        const bool fresh = lines.back().empty();
        const size_t gap = piece.spaced ? sepColumns : 0;
        // With columns 11 the width is 10: at 6 used, a separator of 1 and a piece of 4 make 11,
        // so the piece moves down.
        if (!fresh && used + gap + pieceColumns > width) {
            lines.emplace_back(indent, ' ');
            used = indent;
        }
        // Right after a break used equals indent, so a continued line does not begin with a
        // separator.
        if (piece.spaced && used > (lines.size() > 1 ? indent : 0)) {
            lines.back() += sep;
            used += sepColumns;
        }
        if (at != nullptr) {
            // Taken after the separator, so the column is where the piece itself starts.
            at->push_back({lines.size() - 1, used});
        }
        lines.back() += piece.text;
        used += pieceColumns;
        fits = fits && used <= width;
    }
    return fits;
}

}  // namespace

bool wrapTokens(const std::vector<std::string> &tokens, const std::string &sep, int columns,
                std::vector<std::string> &lines, std::vector<TokenAt> *at, size_t indent)
{
    // One piece per token, whatever spaces it holds, so the entries of at match the tokens by
    // index.
    std::vector<Piece> pieces(tokens.size());
    std::transform(tokens.begin(), tokens.end(), pieces.begin(), [](const std::string &token) {
        return Piece{token, true};
    });
    return wrapPieces(pieces, sep, columns, lines, at, indent);
}

bool wrapWords(const std::string &text, int columns, std::vector<std::string> &lines, size_t indent)
{
    return wrapPieces(piecesOf(text), " ", columns, lines, nullptr, indent);
}

std::vector<std::string> linesOfWords(const std::string &text, int width)
{
    if (width <= 0 || textColumns(text) <= static_cast<size_t>(width)) {
        return {text};
    }
    std::vector<std::string> lines;
    // wrapWords stays below its columns: 81 here allows lines of 80.
    wrapWords(text, width + 1, lines);
    return lines;
}

std::vector<std::string> linesBeforeCommand(const std::string &text, const std::string &command, int width)
{
    const std::string whole = command.empty() ? text : text + " " + command;
    if (width <= 0 || textColumns(whole) <= static_cast<size_t>(width)) {
        return {whole};
    }
    std::vector<std::string> lines = linesOfWords(text, width);
    if (command.empty()) {
        return lines;
    }
    if (textColumns(lines.back()) + 1 + textColumns(command) <= static_cast<size_t>(width)) {
        lines.back() += " " + command;
    } else {
        lines.push_back(command);
    }
    return lines;
}
