#include "game_screen.h"

#include <algorithm>
#include <iterator>

#include "game_keys.h"
#include "rings_drawing.h"
#include "shown_text.h"
#include "word_wrap.h"

namespace {

constexpr ScreenSize roomyTerminal = {80, 24};  // assumed where the size cannot be told
constexpr size_t goalGap = 3;                   // columns between the rings and the goal
constexpr char colourOn[] = "\033[1;32m";
constexpr char colourOff[] = "\033[m";

}  // namespace

namespace {

// The first form that wraps into at most maxLines lines; false if none.
bool fitForms(const Message &forms, int columns, size_t maxLines, std::vector<std::string> &lines)
{
    return std::any_of(forms.begin(), forms.end(), [&](const std::string &form) {
        return wrapWords(form, columns, lines) && lines.size() <= maxLines;
    });
}

// How the screen is laid out; the width then picks the longest forms of
// each text that fit.
struct Layout {
    bool bigRings;     // each ring a box, on or off its bar, centred: where there is room
    bool title;        // the title line, and a blank line after it
    bool blanks;       // blank lines between the parts
    bool markLines;    // the rings that may move and the chosen ring marked on lines of their own
    bool roadMap;      // the line of positions from the start to the goal
    bool ruleFirst;    // the rule straight under the title (no blank line), before the rings and their legends
    size_t ruleLines;  // the rule's lines, none: no rule
    size_t messageLines;
    size_t keyLines;
};

constexpr Layout layouts[] = {
    {true, true, true, true, true, false, 3, 2, 2},      {false, true, true, true, true, false, 3, 2, 2},
    {false, true, false, true, true, false, 3, 2, 2},    {false, true, false, true, true, false, 2, 2, 2},
    {false, true, false, true, true, true, 2, 1, 2},     {false, true, false, true, false, true, 2, 1, 2},
    {false, true, false, true, false, false, 0, 3, 2},   {false, true, false, true, false, false, 0, 2, 2},
    {false, false, false, true, true, false, 0, 2, 2},   {false, false, false, true, false, false, 0, 2, 2},
    {false, false, false, false, false, false, 0, 2, 1}, {false, false, false, false, false, false, 0, 1, 1},
};
constexpr int bigRingsLeast = 28;  // the lines a terminal needs before the rings are drawn large
constexpr size_t bigRingWidth = 5;

// A large ring's box, row by row, and the bar, in box-drawing characters
// or in ASCII.
struct BoxLook {
    const char *rows[3];
    const char *bar;  // one column of it
};
constexpr BoxLook boxDrawing = {{"\u250c\u2500\u2500\u2500\u2510", "\u2502   \u2502", "\u2514\u2500\u2500\u2500\u2518"},
                                "\u2501"};
constexpr BoxLook asciiBoxes = {{"+---+", "|   |", "+---+"}, "="};

// The two rows of a position as the board draws them.
void drawPosition(Position position, uint32_t arrows, std::string &top, std::string &bottom)
{
    top.assign(static_cast<size_t>(position.rings), ' ');
    bottom.assign(static_cast<size_t>(position.rings), ' ');
    drawRows(position, arrows, top.data(), bottom.data());
}

std::string rightTrimmed(std::string line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The rings beside the goal, the keys under the rings and "Goal" under the
// goal, then the marks: + under the rings that may move, * under the chosen.
std::vector<std::string> ringBlock(const Game &game, bool markLines, bool legend)
{
    const auto rings = static_cast<size_t>(ringCount(game));
    std::string top;
    std::string bottom;
    std::string goalTop;
    std::string goalBottom;
    drawPosition(current(game), game.arrows, top, bottom);
    drawPosition(game.record.goal, 0, goalTop, goalBottom);
    const std::string gap(goalGap, ' ');
    std::string movable(rings, ' ');
    std::string chosen(rings, ' ');
    const uint32_t mayMoveNow = movableRings(game);
    const uint32_t byD = movableOnlyTogether(game);
    for (size_t i = 0; i < rings; ++i) {
        movable[i] = (mayMoveNow >> i & 1) != 0 ? '+' : (byD >> i & 1) != 0 ? 'd' : ' ';
    }
    const bool choosing = chosenMark(game) != 0;
    if (choosing) {
        chosen[static_cast<size_t>(game.chosen - 1)] = '*';
    }
    std::vector<std::string> block = {top + gap + goalTop, bottom + gap + goalBottom,
                                      std::string(ringKeys, rings) + gap + "Goal"};
    if (markLines) {
        const std::string marks = byD != 0 ? "+ may move now, d only with ring 1 (key d)" : "+ may move now";
        block.push_back(movable + (legend && mayMoveNow != 0 ? gap + marks : ""));
        block.push_back(chosen + (legend && choosing ? gap + "* chosen: Space moves it" : ""));
    } else {
        if (choosing) {
            movable[static_cast<size_t>(game.chosen - 1)] = '*';
        }
        block.push_back(movable);
    }
    std::transform(block.begin(), block.end(), block.begin(), rightTrimmed);
    return block;
}

// The columns a line takes on the screen: its characters, not its bytes,
// and no colour codes.
size_t displayWidth(const std::string &line)
{
    size_t width = 0;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\033') {
            at = line.find('m', at);
            if (at == std::string::npos) {
                break;
            }
        } else {
            ++width;
            at += characterBytes(line, at) - 1;
        }
    }
    return width;
}

// One character centred in a large ring's column: its key or a mark.
std::string centred(char mark)
{
    return std::string(bigRingWidth / 2, ' ') + mark + std::string(bigRingWidth / 2, ' ');
}

char markOf(const Game &game, size_t i)
{
    return (movableRings(game) >> i & 1) != 0 ? '+' : (movableOnlyTogether(game) >> i & 1) != 0 ? 'd' : ' ';
}

// Ring i + 1's column of the large rings, added to the block's rows: its
// box in the top three rows when on, in the three under the bar when off,
// and an arrow in the other place when the last change moved it.
void addBigRing(std::vector<std::string> &block, const Game &game, const BoxLook &box, bool green, size_t i)
{
    const bool on = ringIsOn(current(game), static_cast<int>(i) + 1);
    const bool arrow = (game.arrows >> i & 1) != 0;
    const std::string space = i + 1 < static_cast<size_t>(ringCount(game)) ? " " : "";
    const std::string blank(bigRingWidth, ' ');
    for (size_t row = 0; row < 3; ++row) {
        const std::string drawn = std::string(green ? colourOn : "") + box.rows[row] + (green ? colourOff : "");
        const std::string left = arrow && row == 1 ? centred(on ? '^' : 'v') : blank;
        block[row] += (on ? drawn : left) + space;
        block[row + 4] += (on ? left : drawn) + space;
    }
    for (size_t j = 0; j < bigRingWidth + space.size(); ++j) {
        block[3] += box.bar;
    }
    block[7] += centred(ringKeys[i]) + space;
    block[8] += centred(markOf(game, i)) + space;
    block[9] += centred(static_cast<int>(i) + 1 == chosenMark(game) ? '*' : ' ') + space;
}

// The large rings: a box for each, above the bar when it is on and below
// it when it is off; its key under it, then the marks; the goal drawn
// small beside them. left is the column of ring 1's box.
std::vector<std::string> bigRingBlock(const Game &game, const BoxLook &box, bool colour, size_t left, bool legend)
{
    std::string goalTop;
    std::string goalBottom;
    drawPosition(game.record.goal, 0, goalTop, goalBottom);
    std::vector<std::string> block(10, std::string(left, ' '));
    const uint32_t movable = movableRings(game) | movableOnlyTogether(game);
    for (size_t i = 0; i < static_cast<size_t>(ringCount(game)); ++i) {
        addBigRing(block, game, box, colour && (movable >> i & 1) != 0, i);
    }
    const std::string gap(goalGap, ' ');
    block[2] += gap + goalTop;
    block[4] += gap + goalBottom;
    block[7] += gap + "Goal";
    if (legend) {
        const std::string marks =
            movableOnlyTogether(game) != 0 ? "+ may move now, d only with ring 1 (key d)" : "+ may move now";
        block[8] += movableRings(game) != 0 ? gap + marks : "";
        block[9] += chosenMark(game) != 0 ? gap + "* chosen: Space moves it" : "";
    }
    std::transform(block.begin(), block.end(), block.begin(), rightTrimmed);
    return block;
}

}  // namespace

int chosenMark(const Game &game)
{
    const KeyEntry *const space = entryOfKey(game, ' ');
    return space != nullptr && space->command == Command::moveChosen ? game.chosen : 0;
}

long wayCoordinate(const Game &game, Position position)
{
    const Rule rule = game.record.rule;
    const long total = shortestWay(game);
    const auto start = static_cast<long>(placeOf(game.record.start));
    const auto goal = static_cast<long>(placeOf(game.record.goal));
    const long along = (static_cast<long>(placeOf(position)) - start) * (goal > start ? 1 : -1);
    if (along < 0) {
        return -movesBetween(game.record.start, position, rule);
    }
    if (along > (goal - start) * (goal > start ? 1 : -1)) {
        return total + movesBetween(game.record.goal, position, rule);
    }
    return total - movesBetween(position, game.record.goal, rule);
}

namespace {

// "Way: S====@------G": the start, the goal, where the rings are now and
// the stretch between the start and now, scaled to the width.
std::string roadMap(const Game &game, int columns)
{
    const std::string label = "Way: ";
    constexpr long fewestCells = 9;
    const long width =
        std::min(columns - 1 - static_cast<long>(label.size()), std::max(2 * shortestWay(game) + 1, fewestCells));
    if (width < fewestCells) {
        return "";
    }
    const long now = wayCoordinate(game, current(game));
    const long low = std::min(0L, now);
    const long high = std::max(shortestWay(game), now);
    const auto cellOf = [&](long coordinate) {
        return static_cast<size_t>((coordinate - low) * (width - 1) / std::max(high - low, 1L));
    };
    std::string cells(static_cast<size_t>(width), '-');
    const size_t startCell = cellOf(0);
    const size_t nowCell = cellOf(now);
    std::fill(cells.begin() + static_cast<long>(std::min(startCell, nowCell)),
              cells.begin() + static_cast<long>(std::max(startCell, nowCell)), '=');
    cells[startCell] = wayStartMark[0];
    cells[cellOf(shortestWay(game))] = wayGoalMark[0];
    cells[nowCell] = wayHereMark[0];
    return label + cells;
}

// The key line's entries in one of four forms: names and labels wide
// apart, closer, the short labels only, the names only.
struct KeyLine {
    std::vector<std::string> tokens;
    std::vector<int> keys;  // the key a click on each token gives; 0 for none
    std::string sep;
};

KeyLine keyLineForm(const Game &game, int form)
{
    KeyLine line = {{}, {}, form == 0 ? "    " : form == 3 ? " " : "  "};
    const bool shortened = form >= 2;  // the entries with a short label only, and their first names
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const char *const shortLabel = entry.shortLabel;
        if (!entryListed(game, entry) || (shortened && shortLabel == nullptr)) {
            continue;
        }
        const std::string names = entryNames(game, entry);
        const std::string label = !shortened ? entry.label : form == 2 && shortLabel != nullptr ? shortLabel : "";
        const std::string firstName = names.substr(0, names.find(' '));
        line.tokens.push_back((shortened && !isRingEntry(entry) ? firstName : names) +
                              (label.empty() ? "" : " " + label));
        line.keys.push_back(isRingEntry(entry) ? 0 : entry.keys[0]);
    }
    return line;
}

bool fitKeyLine(const Game &game, int columns, size_t maxLines, bool least, std::vector<std::string> &lines,
                std::vector<ClickSpot> &spots, int firstLine)
{
    for (int form = least ? 3 : 0; form < 4; ++form) {
        const KeyLine line = keyLineForm(game, form);
        std::vector<TokenAt> at;
        if (wrapTokens(line.tokens, line.sep, columns, lines, &at) && lines.size() <= maxLines) {
            for (size_t i = 0; i < at.size(); ++i) {
                if (line.keys[i] != 0) {
                    spots.push_back({firstLine + static_cast<int>(at[i].line), static_cast<int>(at[i].column),
                                     static_cast<int>(at[i].column + line.tokens[i].size()), line.keys[i]});
                }
            }
            return true;
        }
    }
    return false;
}

bool narrowEnough(const std::vector<std::string> &lines, int columns)
{
    return std::all_of(lines.begin(), lines.end(),
                       [columns](const std::string &line) { return static_cast<int>(displayWidth(line)) < columns; });
}

void addLines(std::vector<std::string> &to, const std::vector<std::string> &lines, size_t reserved)
{
    to.insert(to.end(), lines.begin(), lines.end());
    for (size_t i = lines.size(); i < reserved; ++i) {
        to.emplace_back();
    }
}

// The large rings, centred, and where a click on each acts as its key.
void addBigRings(const Game &game, ScreenSize size, ScreenLook look, GameScreen &screen)
{
    const int ringRow = static_cast<int>(screen.lines.size());
    const auto rings = static_cast<size_t>(ringCount(game));
    const size_t width = rings * (bigRingWidth + 1) - 1 + goalGap + std::max(rings, size_t{4});
    const size_t left = width + 1 < static_cast<size_t>(size.columns) ? (size.columns - 1 - width) / 2 : 0;
    const BoxLook &box = look.boxes ? boxDrawing : asciiBoxes;
    std::vector<std::string> block = bigRingBlock(game, box, look.colour, left, true);
    if (!narrowEnough(block, size.columns)) {
        block = bigRingBlock(game, box, look.colour, left, false);
    }
    addLines(screen.lines, block, 0);
    for (int ring = 1; ring <= ringCount(game); ++ring) {
        const auto from = static_cast<int>(left + static_cast<size_t>(ring - 1) * (bigRingWidth + 1));
        for (int row = 0; row < 8; ++row) {
            screen.spots.push_back({ringRow + row, from, from + static_cast<int>(bigRingWidth), ringKeys[ring - 1]});
        }
    }
}

void addRings(const Game &game, const Layout &layout, ScreenSize size, ScreenLook look, GameScreen &screen)
{
    if (layout.bigRings) {
        addBigRings(game, size, look, screen);
        return;
    }
    const int ringRow = static_cast<int>(screen.lines.size());
    std::vector<std::string> block = ringBlock(game, layout.markLines, layout.title);
    if (!narrowEnough(block, size.columns)) {
        block = ringBlock(game, layout.markLines, false);
    }
    addLines(screen.lines, block, 0);
    for (int ring = 1; ring <= ringCount(game); ++ring) {
        for (int row = 0; row < 3; ++row) {
            screen.spots.push_back({ringRow + row, ring - 1, ring, ringKeys[ring - 1]});
        }
    }
}

// The counts and the road map, where the layout has them; false where
// they have no room.
bool addCounts(const Game &game, const Layout &layout, ScreenSize size, bool least, std::vector<std::string> &lines)
{
    const Message counts = countForms(game);
    const auto count =
        std::find_if(least ? counts.end() - 1 : counts.begin(), counts.end(),
                     [&](const std::string &line) { return static_cast<int>(line.size()) < size.columns; });
    if (count == counts.end()) {
        return false;
    }
    lines.push_back(*count);
    if (layout.roadMap) {
        const std::string map = roadMap(game, size.columns);
        if (map.empty()) {
            return false;
        }
        lines.push_back(map);
    } else if (layout.blanks) {
        lines.emplace_back();
    }
    return true;
}

// The screen in one layout; fits is false where a part has no room. least:
// the shortest form of every text, for the smallest size that shows the game.
GameScreen laidOut(const Game &game, const Message &message, const Layout &layout, ScreenSize size, bool least,
                   ScreenLook look = {})
{
    if (layout.bigRings && size.lines < bigRingsLeast) {
        return {{}, false, {}};
    }
    GameScreen screen = {{}, false, {}};
    std::vector<std::string> &lines = screen.lines;
    std::vector<std::string> part;
    if (layout.title) {
        if (!fitForms(titleForms(game), size.columns, 1, part)) {
            return screen;
        }
        addLines(lines, part, layout.ruleFirst ? 1 : 2);
    }
    if (layout.ruleFirst) {
        if (!fitForms(ruleForms(game), size.columns, layout.ruleLines, part)) {
            return screen;
        }
        addLines(lines, part, 0);
    }
    addRings(game, layout, size, look, screen);
    if (layout.blanks) {
        lines.emplace_back();
    }
    if (!addCounts(game, layout, size, least, lines)) {
        return screen;
    }
    const Message shown = message.empty() || least ? Message{""} : message;
    if (!fitForms(shown, size.columns, layout.messageLines, part)) {
        return screen;
    }
    addLines(lines, part, layout.messageLines);
    if (layout.ruleLines > 0 && !layout.ruleFirst) {
        if (layout.blanks) {
            lines.emplace_back();
        }
        if (!fitForms(ruleForms(game), size.columns, layout.ruleLines, part)) {
            return screen;
        }
        addLines(lines, part, 0);
    }
    if (layout.blanks) {
        lines.emplace_back();
    }
    if (!fitKeyLine(game, size.columns, layout.keyLines, least, part, screen.spots, static_cast<int>(lines.size()))) {
        return screen;
    }
    addLines(lines, part, 0);
    screen.fits = narrowEnough(lines, size.columns) && static_cast<int>(lines.size()) <= size.lines;
    return screen;
}

// The smallest layout's size: the most columns any of its lines needs
// with the shortest words, one more so that none reaches the last column,
// and its lines.
ScreenSize leastSize(const Game &game)
{
    const GameScreen least = laidOut(game, {}, std::end(layouts)[-1], {1000, 1000}, true);
    size_t widest = 0;
    for (const std::string &line : least.lines) {
        widest = std::max(widest, line.size());
    }
    return {static_cast<int>(widest) + 1, static_cast<int>(least.lines.size())};
}

// The rings that may move shown in colour too, in both rows.
void colourMovable(const Game &game, std::vector<std::string> &lines, size_t ringRow)
{
    const uint32_t movable = movableRings(game) | movableOnlyTogether(game);
    for (size_t row = ringRow; row < ringRow + 2 && row < lines.size(); ++row) {
        std::string &line = lines[row];
        for (int ring = ringCount(game); ring >= 1; --ring) {
            const auto column = static_cast<size_t>(ring - 1);
            if ((movable >> column & 1) != 0 && column < line.size() && line[column] != ' ') {
                line.insert(column + 1, colourOff);
                line.insert(column, colourOn);
            }
        }
    }
}

GameScreen tooSmallScreen(ScreenSize least, ScreenSize size)
{
    std::vector<std::string> lines;
    const std::string text =
        "Too small: make the terminal at least " + std::to_string(least.columns) + "x" + std::to_string(least.lines);
    if (!wrapWords(text, std::max(size.columns, 2), lines)) {
        lines = {"Too small"};
    }
    lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(size.lines, 1))));
    return {lines, false, {}};
}

// A part of the help: its paragraphs' lines, those after the first of a
// paragraph indented where there are several; none where a word is too long.
std::vector<std::string> wrappedSection(const std::vector<std::string> &paragraphs, int columns)
{
    std::vector<std::string> section;
    for (const std::string &paragraph : paragraphs) {
        std::vector<std::string> lines;
        if (!wrapWords(paragraph, columns, lines, paragraphs.size() > 1 ? 4 : 0)) {
            return {};
        }
        section.insert(section.end(), lines.begin(), lines.end());
    }
    return section;
}

}  // namespace

GameScreen gameScreen(const Game &game, const Message &message, ScreenSize size, ScreenLook look)
{
    if (size.columns <= 0 || size.lines <= 0) {
        size = roomyTerminal;
    }
    for (const Layout &layout : layouts) {
        GameScreen screen = laidOut(game, message, layout, size, false, look);
        if (!screen.fits) {
            continue;
        }
        if (look.colour && !layout.bigRings) {
            colourMovable(game, screen.lines, static_cast<size_t>(screen.spots.front().line));  // ring 1's top
        }
        return screen;
    }
    const Layout &smallest = std::end(layouts)[-1];
    GameScreen screen = laidOut(game, {}, smallest, size, false);  // the message dropped rather than cut
    if (screen.fits) {
        return screen;
    }
    return tooSmallScreen(leastSize(game), size);
}

namespace {

// Every key in one paragraph, each with its label from the key line (or
// the narrower key line's, where it has one): the help's key list where
// there is no room for a line a key. A key and its label stay on one line;
// none where one of them is too long for a line.
std::vector<std::string> shortKeyHelp(const Game &game, bool narrower, int columns)
{
    std::vector<std::string> tokens;
    std::vector<std::string> labels;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        if (entryInHelp(game, entry) && std::find(labels.begin(), labels.end(), entry.label) == labels.end()) {
            const char *label = narrower && entry.shortLabel != nullptr ? entry.shortLabel : entry.label;
            tokens.push_back((tokens.empty() ? "Keys: " : "") + entryNames(game, entry) + " " + label + ";");
            labels.emplace_back(entry.label);
        }
    }
    tokens.back().back() = '.';
    std::vector<std::string> lines;
    return wrapTokens(tokens, " ", columns, lines) ? lines : std::vector<std::string>{};
}

// Which sections fit in lines, the lower ranks first, a blank line between.
std::vector<bool> sectionsKept(const std::vector<std::vector<std::string>> &wrapped, const std::vector<int> &ranks,
                               int lines)
{
    std::vector<bool> kept(wrapped.size(), false);
    int used = 0;
    const int lowest = *std::max_element(ranks.begin(), ranks.end());
    for (int rank = 0; rank <= lowest; ++rank) {
        for (size_t i = 0; i < wrapped.size(); ++i) {
            const int needs = static_cast<int>(wrapped[i].size()) + (used > 0 ? 1 : 0);
            kept[i] = kept[i] || (ranks[i] == rank && !wrapped[i].empty() && used + needs <= lines);
            used += ranks[i] == rank && kept[i] ? needs : 0;
        }
    }
    return kept;
}

// How much a choice of sections is worth: any section outweighs all those
// ranked after it together.
int worthOf(const std::vector<bool> &kept, const std::vector<int> &ranks)
{
    int worth = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        worth += kept[i] ? 1 << (16 - ranks[i]) : 0;
    }
    return worth;
}

}  // namespace

// The rule and the keys in full where that leaves room for every other
// section, or in short (the short rule, the keys in one paragraph) where that
// keeps more of them: the help is never cut, but it drops whole sections,
// the least needed first.
GameScreen helpScreen(const Game &game, ScreenSize size, bool gameKept)
{
    if (size.columns <= 0 || size.lines <= 0) {
        size = roomyTerminal;
    }
    struct Section {
        std::vector<std::string> paragraphs;
        int rank;  // the lower, the sooner it is kept where room is short
    };
    std::vector<Section> sections = {
        {{"Help: any key goes back to the game."}, 0},
        {{ruleForms(game)[0]}, 1},
        {{"The top row is on the bar and the bottom row off: 1011 has rings 1, 3 and 4 on top. From there ring 4 "
          "cannot move: ring 3 is on, but ring 1 must be off. Take ring 1 off with key 1, and ring 4 may come off."},
         5},
        {helpKeyLines(game, KeyFront::screen, gameKept), 2},
        {{"Under the rings + marks a ring that may move now and * the chosen one" +
          std::string(withDouble(game) ? "; d marks ring 2 where it moves only with ring 1, by key d." : ".") +
          " Arrows mark the rings that moved last. Way: S is the start, G the goal, @ where the rings are, = the "
          "way from the start to here."},
         3},
        {{leavingHelpText(gameKept)}, 4},
        {{"A click on a ring or on its key moves it, and a click on a key in the key line acts as that key; "
          "to select text with the mouse instead, start with " CHINESE_RINGS_NAME " --no-mouse."},
         6},
    };
    constexpr size_t ruleSection = 1;
    constexpr size_t keysSection = 3;
    std::vector<std::vector<std::string>> wrapped(sections.size());
    std::vector<int> ranks(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        wrapped[i] = wrappedSection(sections[i].paragraphs, size.columns);
        ranks[i] = sections[i].rank;
    }
    std::vector<bool> kept = sectionsKept(wrapped, ranks, size.lines);
    const std::vector<std::string> keyForms[] = {wrapped[keysSection], shortKeyHelp(game, false, size.columns),
                                                 shortKeyHelp(game, true, size.columns)};
    const std::vector<std::string> ruleForm[] = {wrapped[ruleSection],
                                                 wrappedSection({ruleForms(game)[1]}, size.columns)};
    for (int tries = 1; tries < 6; ++tries) {  // the keys shorter first, then the rule as well
        std::vector<std::vector<std::string>> tried = wrapped;
        tried[keysSection] = keyForms[tries % 3];
        tried[ruleSection] = ruleForm[tries / 3];
        const std::vector<bool> keptSo = sectionsKept(tried, ranks, size.lines);
        if (worthOf(keptSo, ranks) > worthOf(kept, ranks)) {
            wrapped = tried;
            kept = keptSo;
        }
    }
    GameScreen screen = {{}, true, {}};
    for (size_t i = 0; i < sections.size(); ++i) {
        if (kept[i]) {
            if (!screen.lines.empty()) {
                screen.lines.emplace_back();
            }
            addLines(screen.lines, wrapped[i], 0);
        }
    }
    return screen;
}
