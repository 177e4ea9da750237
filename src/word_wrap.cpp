/*
 * Fills lines greedily: a token joins the last line while it fits there, otherwise it opens the
 * next one. Plain text is first split at spaces, and its words then go through wrapTokens, which
 * alone applies the width. Lengths are counted in bytes, so a character outside ASCII takes more
 * than one.
 */
#include "word_wrap.h"

#include <algorithm>

namespace {

std::vector<std::string> wordsOf(const std::string &text)
{
    std::vector<std::string> words;
    size_t from = 0;
    while (from < text.size()) {
        const size_t space = text.find(' ', from);
        const size_t end = space == std::string::npos ? text.size() : space;
        // Two spaces in a row leave end equal to from, which gives no word.
        if (end > from) {
            words.push_back(text.substr(from, end - from));
        }
        from = end + 1;
    }
    return words;
}

}  // namespace

bool wrapTokens(const std::vector<std::string> &tokens, const std::string &sep, int columns,
                std::vector<std::string> &lines, std::vector<TokenAt> *at, size_t indent)
{
    const auto width = static_cast<size_t>(std::max(columns - 1, 0));
    bool fits = true;
    // One empty line to begin with keeps back() valid even without tokens; at, unlike lines, is
    // not cleared.
    lines.assign(1, "");
    for (const std::string &token : tokens) {
        const bool fresh = lines.back().empty();
        // An empty line takes its token however long, as a break would leave a blank line above
        // it.
        if (!fresh && lines.back().size() + sep.size() + token.size() > width) {
            lines.emplace_back(indent, ' ');
        }
        // A line just opened holds its indent alone and needs no separator yet.
        if (lines.back().size() > (lines.size() > 1 ? indent : 0)) {
            lines.back() += sep;
        }
        if (at != nullptr) {
            at->push_back({lines.size() - 1, lines.back().size()});
        }
        lines.back() += token;
        fits = fits && lines.back().size() <= width;
    }
    return fits;
}

bool wrapWords(const std::string &text, int columns, std::vector<std::string> &lines, size_t indent)
{
    return wrapTokens(wordsOf(text), " ", columns, lines, nullptr, indent);
}

std::vector<std::string> linesOfWords(const std::string &text, int width)
{
    if (width <= 0 || text.size() <= static_cast<size_t>(width)) {
        return {text};
    }
    std::vector<std::string> lines;
    // One more, as wrapTokens takes one off again.
    wrapWords(text, width + 1, lines);
    return lines;
}

std::vector<std::string> linesBeforeCommand(const std::string &text, const std::string &command, int width)
{
    const std::string whole = command.empty() ? text : text + " " + command;
    if (width <= 0 || whole.size() <= static_cast<size_t>(width)) {
        return {whole};
    }
    std::vector<std::string> lines = linesOfWords(text, width);
    if (command.empty()) {
        return lines;
    }
    // The 1 is the space between: at width 10, a last line of 4 still takes a command of 5.
    if (lines.back().size() + 1 + command.size() <= static_cast<size_t>(width)) {
        lines.back() += " " + command;
    } else {
        lines.push_back(command);
    }
    return lines;
}
