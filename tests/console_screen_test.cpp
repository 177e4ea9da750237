// The changes that turn one game screen into the next, checked by playing
// them on a small terminal of the test's own and by what they cost.
#include "console_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text_width.h"

namespace {

// Whether a blank in the colour looks as one in none: a foreground and bold
// do not show on a blank, a background does.
bool blankLooksPlain(const std::string &colour)
{
    return colour.empty() || colour == "\033[1;32m" || colour == "\033[33m";
}

// A terminal of width columns that knows what screenChanges and a whole
// drawing send, as a VT terminal takes it: text (a line's last column
// leaves the cursor there, the next character starting the next line),
// cursor placing and moves (CUP, CUU, CUD, IND, CUF, CUB, CHA, CR), erasing
// characters, a line's rest and the screen's rest (in the colour on),
// colours (each SGR added to the one before, but for a reset). Each cell
// keeps its character and the colour it was written in. A wide character
// takes two cells, the second marked wideRest (at the line's last column it
// goes to the next line first); one written over in part, or erased in
// part, is blanked whole, as xterm does; a combining mark joins the cell
// before the cursor.
constexpr char wideRest[] = "\x01";

struct Terminal {
    size_t width = 200;
    std::vector<std::vector<std::string>> cells = std::vector<std::vector<std::string>>(30);
    size_t row = 0;
    size_t column = 0;
    bool wrapNext = false;
    std::string colour;

    void put(const std::string &text)
    {
        for (size_t at = 0; at < text.size();) {
            if (text[at] == '\033' && text.at(at + 1) == 'D') {
                ++row;  // IND
                wrapNext = false;
                at += 2;
                continue;
            }
            if (text[at] == '\033') {
                size_t end = at + 2;
                while ((text[end] < 0x40 || text[end] > 0x7e)) {
                    ++end;
                }
                act(text.substr(at + 2, end - at - 2), text[end]);
                at = end + 1;
                continue;
            }
            if (text[at] == '\r') {
                column = 0;
                wrapNext = false;
                ++at;
                continue;
            }
            size_t length = 1;
            while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80) {
                ++length;
            }
            const std::string character = text.substr(at, length);
            at += length;
            const int columns = characterColumns(codePointAt(character, 0));
            if (columns == 0) {
                std::vector<std::string> &line = cells.at(row);
                const size_t before = wrapNext ? column : column - 1;
                if (column > 0 && before < line.size()) {
                    line[before - (line[before] == wideRest ? 1 : 0)] += character;
                }
                continue;
            }
            if (wrapNext || (columns == 2 && column + 2 > width)) {
                ++row;
                column = 0;
                wrapNext = false;
            }
            std::vector<std::string> &line = cells.at(row);
            line.resize(std::max(line.size(), column + static_cast<size_t>(columns) + 1));
            blankWide(line, column);
            blankWide(line, column + static_cast<size_t>(columns) - 1);
            line[column] = colour + character;
            if (columns == 2) {
                line[column + 1] = wideRest;
            }
            const size_t next = column + static_cast<size_t>(columns);
            wrapNext = next == width;
            column = wrapNext ? next - 1 : next;
        }
    }

    // Where a cell is half of a wide character, the character blanked.
    static void blankWide(std::vector<std::string> &line, size_t at)
    {
        if (at < line.size() && line[at] == wideRest) {
            line[at - 1] = " ";
            line[at] = " ";
        } else if (at + 1 < line.size() && line[at + 1] == wideRest) {
            line[at] = " ";
            line[at + 1] = " ";
        }
    }

    // Blanks columns [from, end) of the line in the colour on.
    void erase(size_t line, size_t from, size_t end)
    {
        std::vector<std::string> &cellsThere = cells.at(line);
        end = std::min(end, width);
        cellsThere.resize(std::max(cellsThere.size(), end + 1));
        blankWide(cellsThere, from);
        blankWide(cellsThere, end - 1);
        for (size_t at = from; at < end; ++at) {
            cellsThere[at] = colour + " ";
        }
    }

    void act(const std::string &parameters, char final)
    {
        const size_t count = parameters.empty() ? 1 : std::stoul(parameters);
        if (final == 'm') {
            colour = parameters.empty() || parameters == "0" ? "" : colour + "\033[" + parameters + "m";
            return;
        }
        wrapNext = false;
        if (final == 'H') {
            const size_t semicolon = parameters.find(';');
            row = parameters.empty() ? 0 : std::stoul(parameters.substr(0, semicolon)) - 1;
            column = semicolon == std::string::npos ? 0 : std::stoul(parameters.substr(semicolon + 1)) - 1;
        } else if (final == 'A') {
            row -= count;
        } else if (final == 'B') {
            row += count;
        } else if (final == 'C') {
            column += count;
        } else if (final == 'D') {
            column -= std::min(column, count);
        } else if (final == 'G') {
            column = count - 1;
        } else if (final == 'X') {
            erase(row, column, column + count);
        } else if (final == 'K') {
            erase(row, column, width);
        } else if (final == 'J') {
            erase(row, column, width);
            for (size_t below = row + 1; below < cells.size(); ++below) {
                erase(below, 0, width);
            }
        }
        column = std::min(column, width - 1);
    }

    // The screen as lines of cells, each with its colour, as the game meant
    // it; a blank as a blank in no colour where it looks so.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> shown;
        for (const auto &line : cells) {
            std::string text;
            for (const std::string &cell : line) {
                if (cell == wideRest) {
                    continue;  // the wide character before it covers it
                }
                const bool blank =
                    cell.empty() || (cell.back() == ' ' && blankLooksPlain(cell.substr(0, cell.size() - 1)));
                text += blank ? " " : cell;
            }
            shown.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
        }
        while (!shown.empty() && shown.back().empty()) {
            shown.pop_back();
        }
        return shown;
    }
};

// A screen line as the terminal above keeps it: each character with the
// colour it is in, a blank in a colour that does not show on it as a blank.
std::string asCells(const std::string &line)
{
    std::string cells;
    std::string colour;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == '\033') {
            const size_t end = line.find('m', at);
            const std::string parameters = line.substr(at + 2, end - at - 2);
            colour = parameters.empty() ? "" : "\033[" + parameters + "m";
            at = end + 1;
            continue;
        }
        size_t length = 1;
        while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xc0) == 0x80) {
            ++length;
        }
        cells += (line[at] == ' ' && blankLooksPlain(colour) ? "" : colour) + line.substr(at, length);
        at += length;
    }
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

std::vector<std::string> asCells(const std::vector<std::string> &screen)
{
    std::vector<std::string> cells(screen.size());
    std::transform(screen.begin(), screen.end(), cells.begin(), [](const std::string &line) { return asCells(line); });
    while (!cells.empty() && cells.back().empty()) {
        cells.pop_back();
    }
    return cells;
}

// The characters of a line without its colours, one a column: a wide
// character and then wideRest, a combining mark with the character before.
std::vector<std::string> charactersOf(const std::string &line)
{
    std::vector<std::string> characters;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == '\033') {
            at = line.find('m', at) + 1;
            continue;
        }
        size_t length = 1;
        while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xc0) == 0x80) {
            ++length;
        }
        const std::string character = line.substr(at, length);
        at += length;
        const int columns = characterColumns(codePointAt(character, 0));
        if (columns == 0 && !characters.empty()) {
            characters[characters.size() - (characters.back() == wideRest ? 2 : 1)] += character;
            continue;
        }
        characters.push_back(character);
        if (columns == 2) {
            characters.emplace_back(wideRest);
        }
    }
    return characters;
}

// The columns of a screen line.
size_t columnsOf(const std::string &line)
{
    return charactersOf(line).size();
}

// A terminal as narrow as the widest line of the screens drawn, so that a
// line may end in the terminal's last column; but for the last line, whose
// end the cursor is left at.
Terminal narrowTerminal(const std::vector<std::string> &shown, const std::vector<std::string> &wanted)
{
    Terminal terminal;
    terminal.width = 1;
    for (const auto *screen : {&shown, &wanted}) {
        for (const std::string &line : *screen) {
            terminal.width = std::max(terminal.width, columnsOf(line));
        }
    }
    if (!wanted.empty() && columnsOf(wanted.back()) == terminal.width) {
        ++terminal.width;
    }
    return terminal;
}

// The screen shown drawn whole on the terminal, then changed into wanted.
std::vector<std::string> drawnChanged(Terminal &terminal, const std::vector<std::string> &shown,
                                      const std::vector<std::string> &wanted)
{
    terminal.put("\033[H\033[J");
    for (size_t row = 0; row < shown.size(); ++row) {
        terminal.put("\033[" + std::to_string(row + 1) + ";1H\033[K" + shown[row]);
    }
    terminal.put(screenChanges(shown, wanted));
    return terminal.lines();
}

std::string randomLine(std::mt19937 &random)
{
    static const std::string pieces[] = {"O",
                                         "v",
                                         "^",
                                         " ",
                                         "   ",
                                         "ab",
                                         "Moves: 12",
                                         "\033[1;32m+\033[m",
                                         "1234",
                                         "\033[1;32m\u2502 \u2502\033[m",
                                         "\u250c\u2500\u2510",
                                         "\033[1;32m \033[m",
                                         "\033[33mab \033[m",
                                         "\033[42m \033[m",
                                         "\u6b65\u6570\uff1a1",  // 步数：1
                                         "\u8fd8\u5269",         // 还剩
                                         "\033[1;32m\u73af\033[m",
                                         "e\u0301",
                                         "a\u4e5d"};
    std::string line;
    for (int i = static_cast<int>(random() % 10); i > 0; --i) {
        line += pieces[random() % std::size(pieces)];
    }
    return line;
}

TEST(ScreenChanges, turnAnyScreenIntoAnyOther)
{
    std::mt19937 random(22);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::string> shown(random() % 12);
        for (std::string &line : shown) {
            line = randomLine(random);
        }
        std::vector<std::string> wanted = shown;
        wanted.resize(random() % 12);
        for (int change = static_cast<int>(random() % 4); change >= 0 && !wanted.empty(); --change) {
            wanted[random() % wanted.size()] = randomLine(random);
        }
        Terminal terminal = narrowTerminal(shown, wanted);
        ASSERT_EQ(drawnChanged(terminal, shown, wanted), asCells(wanted)) << "trial " << trial;
        ASSERT_EQ(terminal.colour, "") << "colour left on";
    }
}

// A line of charactersOf with each wide character written over in part
// blanked whole, as a console blanks one.
void blankBrokenWide(std::vector<std::string> &line)
{
    for (size_t at = 0; at < line.size(); ++at) {
        const bool wide = line[at] != wideRest && characterColumns(codePointAt(line[at], 0)) == 2;
        const bool restFollows = at + 1 < line.size() && line[at + 1] == wideRest;
        if ((wide && !restFollows) || (line[at] == wideRest && (at == 0 || line[at - 1] == wideRest))) {
            line[at] = " ";
        } else if (!wide && restFollows) {
            line[at + 1] = " ";
        }
    }
}

// The changes as data, drawn as a console without VT sequences draws them
// (each text at its place, then its blanks), turn any screen without
// colours into any other, the lines no longer there cleared.
TEST(ScreenChanges, asDataTurnAnyScreenIntoAnyOther)
{
    std::mt19937 random(23);
    const auto plainLine = [&random] {
        std::string line = randomLine(random);
        for (size_t at; (at = line.find('\033')) != std::string::npos;) {
            line.erase(at, line.find('m', at) + 1 - at);
        }
        return line;
    };
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::string> shown(random() % 12);
        std::generate(shown.begin(), shown.end(), plainLine);
        std::vector<std::string> wanted = shown;
        wanted.resize(random() % 12);
        for (int change = static_cast<int>(random() % 4); change >= 0 && !wanted.empty(); --change) {
            wanted[random() % wanted.size()] = plainLine();
        }
        std::vector<std::vector<std::string>> grid(12);
        for (size_t row = 0; row < shown.size(); ++row) {
            grid[row] = charactersOf(shown[row]);
        }
        for (const ScreenChange &change : changesOf(shown, wanted)) {
            std::vector<std::string> text = charactersOf(change.text);
            text.resize(text.size() + change.blanks, " ");
            std::vector<std::string> &line = grid[change.line];
            line.resize(std::max(line.size(), change.column + text.size()), " ");
            std::copy(text.begin(), text.end(), line.begin() + static_cast<long>(change.column));
            blankBrokenWide(line);
        }
        for (size_t row = 0; row < grid.size(); ++row) {
            std::vector<std::string> want = charactersOf(row < wanted.size() ? wanted[row] : "");
            std::vector<std::string> &is = grid[row];
            for (auto *line : {&want, &is}) {
                while (!line->empty() && line->back() == " ") {
                    line->pop_back();
                }
            }
            ASSERT_EQ(is, want) << "trial " << trial << ", line " << row;
        }
    }
}

// A line of wide characters changed in place: each changed character is
// written at its column, the wide ones whole, as the line drawn whole shows.
TEST(ScreenChanges, rewriteWideCharactersAtTheirColumns)
{
    const struct {
        std::vector<std::string> shown;
        std::vector<std::string> wanted;
    } cases[] = {
        {{"\u6b65\u6570\uff1a1   \u8fd8\u5269\uff1a86"}, {"\u6b65\u6570\uff1a2   \u8fd8\u5269\uff1a85"}},
        {{"\u73af1 ab"}, {"\u73af12ab"}},
        {{"ab\u4e5d\u8fde"}, {"a\u4e5d\u8fde"}},  // each character one column over
        {{"x\u4e5dy"}, {"xzzy"}},                 // a wide one replaced by two narrow ones
        {{"xzzy"}, {"x\u4e5dy"}},
        {{"cafe\u0301 1"}, {"cafe\u0301 2"}},
        {{"\033[1;32m\u73af\033[m 1"}, {"\u73af 1"}},
    };
    for (const auto &c : cases) {
        Terminal terminal = narrowTerminal(c.shown, c.wanted);
        EXPECT_EQ(drawnChanged(terminal, c.shown, c.wanted), asCells(c.wanted)) << c.wanted[0];
    }
}

TEST(ScreenChanges, rewriteOnlyWhatDiffers)
{
    const std::vector<std::string> shown = {"Moves: 9   To go: 76", "", "OOOO", "h hint"};
    const struct {
        std::vector<std::string> wanted;
        std::string changes;
    } cases[] = {
        {shown, "\033[4;7H\033[J"},  // nothing: the end alone
        {{"Moves: 10   To go: 75", "", "OOOO", "h hint"}, "\033[1;8H10   To go: 75\033[4;7H\033[J"},  // longer
        {{"Moves: 9   To go: 75", "", "OOOO", "h hint"}, "\033[1;20H5\033[4;7H\033[J"},               // one character
        {{"Moves: 9", "", "OOOO", "h hint"}, "\033[1;9H\033[K\033[4;7H\033[J"},                       // shorter
        {{"Moves: 9   To go: 76", "", "O\033[1;32mO\033[mOO", "h hint"},
         "\033[3;2H\033[1;32mO\033[m\033[4;7H\033[J"},              // a colour
        {{"Moves: 9   To go: 76", "", "OOOO"}, "\033[3;5H\033[J"},  // a line fewer
    };
    for (const auto &c : cases) {
        EXPECT_EQ(screenChanges(shown, c.wanted), c.changes);
    }
}

// A line changed at two places is written at each, unless the columns
// between cost no more to write again than the cursor's move over them.
TEST(ScreenChanges, writeFarStretchesApartAndNearOnesAsOne)
{
    const std::string rings(20, 'O');
    const struct {
        std::vector<std::string> shown;
        std::vector<std::string> wanted;
        std::string changes;
    } cases[] = {
        // The cursor past the widest line's end is placed by its column
        // (CHA), as the terminal may be no wider.
        {{"v" + rings + "+"}, {"O" + rings + "*"}, "\033[HO\033[20C*\033[23G\033[J"},
        {{"vO+"}, {"OO*"}, "\033[HOO*\033[4G\033[J"},
        {{"vOOO+"}, {"OOOO*"}, "\033[HOOOO*\033[6G\033[J"},
        {{"vOOOOO+"}, {"OOOOOO*"}, "\033[HO\033[5C*\033[8G\033[J"},
        {{"v" + rings + "+ and more"}, {"O" + rings + "*"}, "\033[HO\033[20C*\033[K\033[J"},
        {{"v" + rings + "+ and more"}, {"O" + rings + "+"}, "\033[HO\033[21C\033[K\033[J"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(screenChanges(c.shown, c.wanted), c.changes) << c.wanted[0];
    }
}

// Each saving on what the changes cost, in bytes, and the terminal's
// screen after them as wanted: the changes of the first line (or the
// first two) of a screen whose other lines stay.
TEST(ScreenChanges, costNoMoreThanTheyMust)
{
    const std::string green = "\033[1;32m";
    const struct {
        const char *what;
        std::vector<std::string> shown;
        std::vector<std::string> wanted;
        std::string changes;
    } cases[] = {
        {"past a line's old end all is blank already", {"ab"}, {"ab      x"}, "\033[1;9Hx"},
        {"a blank in a foreground colour looks as any blank", {"ab" + green + " \033[mcd"}, {"ab cd"}, ""},
        {"a colour kept over a blank between two stretches in it",
         {"+ +"},
         {green + "+\033[m " + green + "+\033[m"},
         "\033[H\033[1;32m+ +\033[m"},
        {"a colour kept over a move, the next line's start reached by CR and IND",
         {"+", "+"},
         {green + "+\033[m", green + "+\033[m"},
         "\033[H\033[1;32m+\r\033D+\033[m"},
        {"the same column a line down by CUB and IND", {"  ab", "  cd"}, {"  xb", "  yd"}, "\033[1;3Hx\033[D\033Dy"},
        {"blanks in a line's middle erased by ECH", {"abcdefgh"}, {"a      h"}, "\033[1;2H\033[6X"},
        {"a short rest written over by blanks, not erased", {"abc"}, {"ab"}, "\033[1;3H "},
    };
    for (const auto &c : cases) {
        std::vector<std::string> shown = c.shown;
        std::vector<std::string> wanted = c.wanted;
        for (const std::string &line : {std::string(), std::string(40, '.'), std::string("h hint")}) {
            shown.push_back(line);
            wanted.push_back(line);
        }
        const std::string end = "\033[" + std::to_string(wanted.size()) + ";7H\033[J";
        EXPECT_EQ(screenChanges(shown, wanted), c.changes + end) << c.what;
        Terminal terminal = narrowTerminal(shown, wanted);
        EXPECT_EQ(drawnChanged(terminal, shown, wanted), asCells(wanted)) << c.what;
    }
}

// The changes as data leave alone what looks the same: the blanks past a
// line's old end, a blank in a foreground colour.
TEST(ScreenChanges, asDataLeaveAloneWhatLooksTheSame)
{
    const std::vector<ScreenChange> changes =
        changesOf({"", "a\033[1;32m \033[mb", "abc"}, {"      ab", "a b", "abc   "});
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].line, 0U);
    EXPECT_EQ(changes[0].column, 6U);
    EXPECT_EQ(changes[0].text, "ab");
    EXPECT_EQ(changes[0].blanks, 0U);
}

// Lines for a terminal that starts no new line at LF: a CR before every LF
// that has none, and before the text where it starts a line.
TEST(ScreenLines, withReturnsStartEveryLineAtTheMargin)
{
    const struct {
        std::string text;
        bool startsLine;
        std::string lines;
    } cases[] = {
        {"a\nb\n", true, "\ra\r\nb\r\n"},
        {"a\nb\n", false, "a\r\nb\r\n"},
        {"a\r\n\n", false, "a\r\n\r\n"},
        {"\rPress", true, "\rPress"},
        {"", true, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(withReturns(c.text.data(), c.text.size(), c.startsLine), c.lines) << c.text;
    }
}

TEST(ScreenLines, cutAtEveryLineEnd)
{
    EXPECT_EQ(screenLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(screenLines(""), (std::vector<std::string>{""}));
}

TEST(Utf8, leadBytesGiveTheirCharactersLength)
{
    const struct {
        unsigned char first, last;
        int length;
    } ranges[] = {{0x00, 0x7f, 1}, {0x80, 0xc1, 0}, {0xc2, 0xdf, 2}, {0xe0, 0xef, 3}, {0xf0, 0xf4, 4}, {0xf5, 0xff, 0}};
    for (const auto &range : ranges) {
        for (int byte = range.first; byte <= range.last; ++byte) {
            EXPECT_EQ(utf8Length(static_cast<unsigned char>(byte)), range.length) << byte;
        }
    }
}

}  // namespace
