#include "console_screen.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text_width.h"

namespace {

// One column of a line: its character (the bytes of one, with the marks
// that combine with it) and the colour it is drawn in ("" for the terminal's
// own), both seen in the line's text. A wide character takes two columns:
// its cell, then one with no character, which only it writes.
struct Cell {
    std::string_view character;
    std::string_view colour;
    bool operator==(const Cell &other) const { return character == other.character && colour == other.colour; }
    bool operator!=(const Cell &other) const { return !(*this == other); }
};

// The second column of a wide character.
bool isWideRest(const Cell &cell)
{
    return cell.character.empty();
}

constexpr char plainColour[] = "\033[m";

const Cell blank = {" ", ""};

bool isFinalByte(char byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

// Whether a colour (an SGR sequence) shows on a blank: a background, reverse
// video, an underline or a strike-through does; a foreground (the extended
// ones too), bold, faint and italic do not. Whatever else it holds is taken
// to show.
bool showsOnBlanks(std::string_view colour)
{
    if (colour.empty()) {
        return false;
    }
    if (colour.back() != 'm') {
        return true;
    }
    std::vector<int> values;
    const std::string_view parameters = colour.substr(2, colour.size() - 3);
    for (size_t at = 0; at <= parameters.size();) {
        const size_t end = std::min(parameters.find(';', at), parameters.size());
        const std::string_view parameter = parameters.substr(at, end - at);
        if (parameter.size() > 3 || parameter.find_first_not_of("0123456789") != std::string_view::npos) {
            return true;
        }
        values.push_back(parameter.empty() ? 0 : std::stoi(std::string(parameter)));
        at = end + 1;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int value = values[i];
        if (value == 38 && i + 1 < values.size() && (values[i + 1] == 5 || values[i + 1] == 2)) {
            i += values[i + 1] == 5 ? 2 : 4;  // a colour of 256, or red, green and blue
            continue;
        }
        const bool foreground = value <= 3 || value == 22 || value == 23 || (value >= 30 && value <= 37) ||
                                value == 39 || (value >= 90 && value <= 97);
        if (!foreground) {
            return true;
        }
    }
    return false;
}

// The line's cells up to its last one that shows: a space in a colour that
// shows on no blank is a blank, as are the columns past the line's end.
std::vector<Cell> cellsOf(const std::string &line)
{
    std::vector<Cell> cells;
    cells.reserve(line.size());
    const std::string_view text = line;
    std::string_view colour;
    bool shows = false;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == '\033' && at + 1 < line.size() && line[at + 1] == '[') {
            size_t end = at + 2;
            while (end < line.size() && !isFinalByte(line[end])) {
                ++end;
            }
            const std::string_view sequence = text.substr(at, end + 1 - at);
            colour = sequence == plainColour || sequence == "\033[0m" ? std::string_view() : sequence;
            shows = showsOnBlanks(colour);
            at = end + 1;
            continue;
        }
        const size_t length = characterBytes(line, at);
        const int columns = characterColumns(codePointAt(line, at));
        if (columns == 0 && !cells.empty() && !isWideRest(cells.back()) &&
            cells.back().character.data() + cells.back().character.size() == text.data() + at) {
            cells.back().character =
                text.substr(at - cells.back().character.size(), cells.back().character.size() + length);
            at += length;
            continue;  // a combining mark, with the character before it
        }
        cells.push_back({text.substr(at, length), colour});
        if (!shows && cells.back().character == " ") {
            cells.back().colour = {};
        }
        if (columns == 2) {
            cells.push_back({text.substr(at, 0), colour});
        }
        at += length;
    }
    while (!cells.empty() && cells.back() == blank) {
        cells.pop_back();
    }
    return cells;
}

const Cell &cellAt(const std::vector<Cell> &cells, size_t at)
{
    return at < cells.size() ? cells[at] : blank;
}

// The columns a line takes, its blanks at the end too, outside the colours.
size_t columnsOf(const std::string &line)
{
    return textColumns(line);
}

// A stretch of columns [first, end) of a line.
struct Stretch {
    size_t first;
    size_t end;
};

// The stretches of columns that show differently in the two lines, each as
// long as it goes, and a wide character in either whole: it is written
// whole, and a terminal blanks the rest of one partly written over.
std::vector<Stretch> changedStretches(const std::vector<Cell> &was, const std::vector<Cell> &is)
{
    std::vector<Stretch> stretches;
    const size_t columns = std::max(was.size(), is.size());
    const auto wideRestAt = [&](size_t at) { return isWideRest(cellAt(was, at)) || isWideRest(cellAt(is, at)); };
    for (size_t at = 0; at < columns;) {
        if (cellAt(was, at) == cellAt(is, at)) {
            ++at;
            continue;
        }
        size_t first = at;
        while (first > 0 && wideRestAt(first)) {
            --first;
        }
        size_t end = at;
        while (end < columns && (cellAt(was, end) != cellAt(is, end) || wideRestAt(end))) {
            ++end;
        }
        if (!stretches.empty() && first < stretches.back().end) {
            stretches.back().end = end;
        } else {
            stretches.push_back({first, end});
        }
        at = end;
    }
    return stretches;
}

std::string countOf(size_t count)
{
    return count == 1 ? "" : std::to_string(count);
}

// The cursor moved columns to the right on its line (CUF).
std::string skipColumns(size_t columns)
{
    return "\033[" + countOf(columns) + "C";
}

// The colour switched from one to the other: back to plain first between
// two colours, as an SGR sequence adds to the one before.
std::string colourChange(const std::string &from, std::string_view to)
{
    if (to.empty()) {
        return plainColour;
    }
    return (from.empty() ? "" : plainColour) + std::string(to);
}

// Writes cells[first, end) (blanks past their end), each in its colour but a
// blank, which takes whatever colour is on where that shows on no blank;
// colour is the one on before and after.
void addCells(const std::vector<Cell> &cells, size_t first, size_t end, std::string &colour, std::string &text)
{
    bool shows = showsOnBlanks(colour);
    for (size_t i = first; i < end; ++i) {
        const Cell &cell = cellAt(cells, i);
        if (cell.colour != colour && (shows || cell != blank)) {
            text += colourChange(colour, cell.colour);
            colour = cell.colour;
            shows = showsOnBlanks(colour);
        }
        text += cell.character;
    }
}

// cells[first, end) on their own: from plain, back to plain after them.
std::string cellsText(const std::vector<Cell> &cells, size_t first, size_t end)
{
    std::string text;
    std::string colour;
    addCells(cells, first, end, colour, text);
    return colour.empty() ? text : text + plainColour;
}

// What turns one line into the other, as data: each changed stretch on its
// own, but two stretches as one where the columns between them cost no more
// to write again than the cursor's move over them; what is past the new
// line's end as blanks.
void addLineChanges(size_t row, const std::vector<Cell> &was, const std::vector<Cell> &is,
                    std::vector<ScreenChange> &changes)
{
    std::vector<Stretch> joined;
    for (const Stretch &stretch : changedStretches(was, is)) {
        if (!joined.empty() && cellsText(is, joined.back().end, stretch.first).size() <=
                                   skipColumns(stretch.first - joined.back().end).size()) {
            joined.back().end = stretch.end;
        } else {
            joined.push_back(stretch);
        }
    }
    for (const Stretch &stretch : joined) {
        const size_t textEnd = std::max(stretch.first, std::min(stretch.end, is.size()));
        changes.push_back({row, stretch.first, cellsText(is, stretch.first, textEnd), stretch.end - textEnd});
    }
}

// Where the cursor is as the changes are written, and the colour on. Where
// the last drawing left it is not taken on trust: the first change is
// placed. A column written last on the terminal's line leaves a cursor that
// terminals place differently, so no move counts from it.
struct Pen {
    bool placed = false;
    size_t row = 0;
    size_t column = 0;
    bool columnKnown = false;
    std::string colour;
    std::string bytes;  // what it has written since the screen's bytes were last taken
};

// The shortest of the cursor's moves to column of row: placed there
// (CUP), or up or down (CUU, CUD, IND for one line down) and along from
// where it is (CUF, CUB), to the margin (CR) or to the column (CHA), the
// move along first, so that it takes the cursor from a line's last column
// before the move up or down.
std::string cursorMove(const Pen &pen, size_t row, size_t column)
{
    std::string best = "\033[H";
    if (column > 0) {
        best = "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    } else if (row > 0) {
        best = "\033[" + std::to_string(row + 1) + "H";
    }
    if (!pen.placed) {
        return best;
    }
    const std::string vertical = row == pen.row + 1 ? "\033D"
                                 : row > pen.row    ? "\033[" + countOf(row - pen.row) + "B"
                                 : row < pen.row    ? "\033[" + countOf(pen.row - row) + "A"
                                                    : "";
    std::vector<std::string> alongs;
    if (pen.columnKnown) {
        alongs.push_back(column == pen.column  ? ""
                         : column > pen.column ? skipColumns(column - pen.column)
                                               : "\033[" + countOf(pen.column - column) + "D");
    }
    if (column == 0) {
        alongs.emplace_back("\r");
    }
    alongs.push_back("\033[" + (column == 0 ? std::string() : std::to_string(column + 1)) + "G");
    for (const std::string &along : alongs) {
        if (vertical.size() + along.size() < best.size()) {
            best = along + vertical;
        }
    }
    return best;
}

void moveTo(Pen &pen, size_t row, size_t column)
{
    pen.bytes += cursorMove(pen, row, column);
    pen.placed = true;
    pen.row = row;
    pen.column = column;
    pen.columnKnown = true;
}

// Writes the cells from the cursor's column to end; widest is the screen's
// widest line, which the terminal is no narrower than.
void writeTo(Pen &pen, const std::vector<Cell> &cells, size_t end, size_t widest)
{
    addCells(cells, pen.column, end, pen.colour, pen.bytes);
    pen.column = std::max(pen.column, end);
    pen.columnKnown = pen.column < widest;
}

// Erases with the sequence given (EL, ECH), in a colour that shows on no
// blank; the cursor stays.
void erase(Pen &pen, const std::string &sequence)
{
    if (showsOnBlanks(pen.colour)) {
        pen.bytes += plainColour;
        pen.colour.clear();
    }
    pen.bytes += sequence;
}

bool blanks(const std::vector<Cell> &cells, size_t first, size_t end)
{
    for (size_t at = first; at < end; ++at) {
        if (cellAt(cells, at) != blank) {
            return false;
        }
    }
    return true;
}

// What turns the line on the terminal into the other: each changed stretch
// reached by writing on over the columns before it or by a move, whichever
// is shorter, and the last one, where it runs past the new line's end, ended
// by erasing the rest if that is shorter than writing blanks over it.
void addLineBytes(Pen &pen, size_t row, const std::vector<Cell> &was, const std::vector<Cell> &is, size_t widest,
                  std::string &bytes)
{
    std::vector<Stretch> stretches = changedStretches(was, is);
    const auto pastEnd = std::find_if(stretches.begin(), stretches.end(),
                                      [&](const Stretch &stretch) { return stretch.end > is.size(); });
    if (pastEnd != stretches.end()) {
        // past the new line's end all is blank: the stretches there as one, which an erase may end
        pastEnd->end = stretches.back().end;
        stretches.erase(pastEnd + 1, stretches.end());
    }
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch stretch = stretches[i];
        const bool erasable = i + 1 == stretches.size() && stretch.end > is.size();
        std::vector<Pen> ways;
        const auto addWays = [&](Pen way) {
            if (erasable) {
                Pen erased = way;
                writeTo(erased, is, is.size(), widest);
                erase(erased, "\033[K");
                ways.push_back(erased);
            }
            if (blanks(is, way.column, stretch.end)) {
                Pen erased = way;
                erase(erased, "\033[" + countOf(stretch.end - way.column) + "X");
                ways.push_back(erased);
            }
            writeTo(way, is, stretch.end, widest);
            ways.push_back(way);
        };
        if (pen.placed && pen.row == row && pen.columnKnown && pen.column <= stretch.first) {
            addWays(pen);
        }
        for (const size_t column : {std::min(stretch.first, is.size()), stretch.first}) {
            Pen moved = pen;
            moveTo(moved, row, column);
            addWays(moved);
        }
        pen = *std::min_element(ways.begin(), ways.end(),
                                [](const Pen &a, const Pen &b) { return a.bytes.size() < b.bytes.size(); });
        bytes += pen.bytes;
        pen.bytes.clear();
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

// The lines no longer there go with the one erase after the last line.
std::string screenChanges(const std::vector<std::string> &shown, const std::vector<std::string> &wanted)
{
    size_t widest = 0;
    for (const std::vector<std::string> *lines : {&shown, &wanted}) {
        for (const std::string &line : *lines) {
            widest = std::max(widest, columnsOf(line));
        }
    }
    Pen pen;
    std::string bytes;
    const std::string none;
    for (size_t row = 0; row < wanted.size(); ++row) {
        const std::string &was = row < shown.size() ? shown[row] : none;
        if (was != wanted[row]) {
            addLineBytes(pen, row, cellsOf(was), cellsOf(wanted[row]), widest, bytes);
        }
    }
    if (!pen.colour.empty()) {
        bytes += plainColour;
    }
    if (wanted.empty()) {
        return bytes + "\033[H\033[J";
    }
    const size_t last = wanted.size() - 1;
    const size_t end = cellsOf(wanted[last]).size();
    const bool there = pen.placed && pen.row == last && pen.columnKnown && pen.column >= end;
    return bytes + (there ? "" : cursorMove(pen, last, end)) + "\033[J";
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
