#include "console_screen.h"

#include <algorithm>
#include <cstring>

namespace {

// One column of a line: its character (the bytes of one) and the colour it
// is drawn in ("" for the terminal's own).
struct Cell {
    std::string character;
    std::string colour;
    bool operator==(const Cell &other) const { return character == other.character && colour == other.colour; }
    bool operator!=(const Cell &other) const { return !(*this == other); }
};

constexpr char plainColour[] = "\033[m";

bool isFinalByte(char byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

std::vector<Cell> cellsOf(const std::string &line)
{
    std::vector<Cell> cells;
    std::string colour;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == '\033' && at + 1 < line.size() && line[at + 1] == '[') {
            size_t end = at + 2;
            while (end < line.size() && !isFinalByte(line[end])) {
                ++end;
            }
            const std::string sequence = line.substr(at, end + 1 - at);
            colour = sequence == plainColour || sequence == "\033[0m" ? "" : sequence;
            at = end + 1;
            continue;
        }
        const size_t length = characterBytes(line, at);
        cells.push_back({line.substr(at, length), colour});
        at += length;
    }
    return cells;
}

std::string moveTo(size_t row, size_t column)
{
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The cursor moved columns to the right on its line (CUF).
std::string skipColumns(size_t columns)
{
    return columns == 1 ? "\033[C" : "\033[" + std::to_string(columns) + "C";
}

// Writes cells[first, end) with their colours, back to plain after them.
std::string cellsText(const std::vector<Cell> &cells, size_t first, size_t end)
{
    std::string text;
    std::string colour;
    for (size_t i = first; i < end; ++i) {
        if (cells[i].colour != colour) {
            text += cells[i].colour.empty() ? plainColour : cells[i].colour;
            colour = cells[i].colour;
        }
        text += cells[i].character;
    }
    return colour.empty() ? text : text + plainColour;
}

// What turns one line into the other: each stretch of changed columns on
// its own, but two stretches as one where the columns between them cost no
// more to write again than the cursor's move over them; and where the line
// is shorter than before, its old rest cleared.
void addLineChanges(size_t row, const std::vector<Cell> &was, const std::vector<Cell> &is,
                    std::vector<ScreenChange> &changes)
{
    const auto same = [&](size_t at) { return at < was.size() && was[at] == is[at]; };
    const size_t blanks = was.size() > is.size() ? was.size() - is.size() : 0;
    size_t at = 0;
    bool any = false;
    size_t from = 0;
    size_t to = 0;
    while (at < is.size()) {
        if (same(at)) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < is.size() && !same(end)) {
            ++end;
        }
        if (any && cellsText(is, to, at).size() <= skipColumns(at - to).size()) {
            to = end;  // the same columns between: cheaper written again than skipped
        } else {
            if (any) {
                changes.push_back({row, from, cellsText(is, from, to), 0});
            }
            from = at;
            to = end;
            any = true;
        }
        at = end;
    }
    if (blanks > 0 && any && cellsText(is, to, is.size()).size() <= skipColumns(is.size() - to).size()) {
        to = is.size();
    }
    if (any) {
        changes.push_back({row, from, cellsText(is, from, to), to == is.size() ? blanks : 0});
    }
    if (blanks > 0 && (!any || to != is.size())) {
        changes.push_back({row, is.size(), "", blanks});
    }
}

}  // namespace

std::vector<std::string> screenLines(const char *screen)
{
    std::vector<std::string> lines;
    for (const char *line = screen;;) {
        const char *end = strchr(line, '\n');
        if (end == nullptr) {
            lines.emplace_back(line);
            return lines;
        }
        lines.emplace_back(line, end);
        line = end + 1;
    }
}

std::vector<ScreenChange> changesOf(const std::vector<std::string> &shown, const std::vector<std::string> &wanted)
{
    std::vector<ScreenChange> changes;
    const std::string none;
    for (size_t row = 0; row < wanted.size() || row < shown.size(); ++row) {
        const std::string &was = row < shown.size() ? shown[row] : none;
        const std::string &is = row < wanted.size() ? wanted[row] : none;
        if (was != is) {
            addLineChanges(row, cellsOf(was), cellsOf(is), changes);
        }
    }
    return changes;
}

// The lines no longer there go with the one erase after the last line; a
// second stretch of a line is reached by a move to the right.
std::string screenChanges(const std::vector<std::string> &shown, const std::vector<std::string> &wanted)
{
    std::string bytes;
    size_t row = wanted.size();  // where the cursor was left on a line, once a change there is written
    size_t column = 0;
    for (const ScreenChange &change : changesOf(shown, wanted)) {
        if (change.line >= wanted.size()) {
            continue;
        }
        const bool sameLine = change.line == row && change.column > column;
        bytes += (sameLine ? skipColumns(change.column - column) : moveTo(change.line, change.column)) + change.text +
                 (change.blanks > 0 ? "\033[K" : "");
        row = change.line;
        column = change.column + cellsOf(change.text).size();
    }
    if (wanted.empty()) {
        return bytes + "\033[H\033[J";
    }
    const size_t last = wanted.size() - 1;
    return bytes + moveTo(last, cellsOf(wanted[last]).size()) + "\033[J";
}

std::string withReturns(const char *text, size_t size, bool startsLine)
{
    std::string lines;
    lines.reserve(size + size / 16 + 1);
    if (startsLine && size > 0 && text[0] != '\r') {
        lines += '\r';
    }
    for (size_t at = 0; at < size; ++at) {
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) {
            lines += '\r';
        }
        lines += text[at];
    }
    return lines;
}
