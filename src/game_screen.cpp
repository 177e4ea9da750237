#include "game_screen.h"

#include <algorithm>
#include <iterator>

#include "rings_drawing.h"
#include "text_width.h"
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

// A layout's parts, by name.
enum LayoutPart : unsigned {
    bigRingsPart = 1,
    titlePart = 2,
    blanksPart = 4,
    markLinesPart = 8,
    roadMapPart = 16,
    ruleFirstPart = 32,
};

constexpr Layout layoutOf(unsigned parts, size_t ruleLines, size_t messageLines, size_t keyLines)
{
    return {(parts & bigRingsPart) != 0,
            (parts & titlePart) != 0,
            (parts & blanksPart) != 0,
            (parts & markLinesPart) != 0,
            (parts & roadMapPart) != 0,
            (parts & ruleFirstPart) != 0,
            ruleLines,
            messageLines,
            keyLines};
}

// From the roomiest to the smallest: the first that fits is shown.
constexpr Layout layouts[] = {
    layoutOf(bigRingsPart | titlePart | blanksPart | markLinesPart | roadMapPart, 3, 2, 2),
    layoutOf(titlePart | blanksPart | markLinesPart | roadMapPart, 3, 2, 2),
    layoutOf(titlePart | markLinesPart | roadMapPart, 3, 2, 2),
    layoutOf(titlePart | markLinesPart | roadMapPart, 2, 2, 2),
    layoutOf(titlePart | markLinesPart | roadMapPart | ruleFirstPart, 2, 1, 2),
    layoutOf(titlePart | markLinesPart | ruleFirstPart, 2, 1, 2),
    layoutOf(titlePart | markLinesPart, 0, 3, 2),
    layoutOf(titlePart | markLinesPart, 0, 2, 2),
    layoutOf(markLinesPart | roadMapPart, 0, 2, 2),
    layoutOf(markLinesPart, 0, 2, 2),
    layoutOf(0, 0, 2, 1),
    layoutOf(0, 0, 1, 1),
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
// What the view's rings have: any that may move, any that moves only with
// ring 1, and the chosen one (0 for none).
bool anyMayMove(const GameView &view)
{
    return std::any_of(view.rings.begin(), view.rings.end(), [](const RingView &ring) { return ring.mayMove; });
}

bool anyOnlyWithRingOne(const GameView &view)
{
    return std::any_of(view.rings.begin(), view.rings.end(), [](const RingView &ring) { return ring.onlyWithRingOne; });
}

int chosenRing(const GameView &view)
{
    const auto chosen =
        std::find_if(view.rings.begin(), view.rings.end(), [](const RingView &ring) { return ring.chosen; });
    return chosen == view.rings.end() ? 0 : static_cast<int>(chosen - view.rings.begin()) + 1;
}

char markOf(const RingView &ring)
{
    return ring.mayMove ? movableMark[0] : ring.onlyWithRingOne ? togetherMark[0] : ' ';
}

std::string ringKeysOf(const GameView &view)
{
    std::string keys;
    for (const RingView &ring : view.rings) {
        keys += ring.key;
    }
    return keys;
}

std::vector<std::string> ringBlock(const GameView &view, bool markLines, bool legend)
{
    const size_t rings = view.rings.size();
    std::string top;
    std::string bottom;
    std::string goalTop;
    std::string goalBottom;
    drawPosition(view.at, view.arrows, top, bottom);
    drawPosition(view.goal, 0, goalTop, goalBottom);
    const std::string gap(goalGap, ' ');
    std::string movable(rings, ' ');
    std::string chosen(rings, ' ');
    for (size_t i = 0; i < rings; ++i) {
        movable[i] = markOf(view.rings[i]);
    }
    const int choosing = chosenRing(view);
    if (choosing != 0) {
        chosen[static_cast<size_t>(choosing - 1)] = chosenRingMark[0];
    }
    std::vector<std::string> block = {top + gap + goalTop, bottom + gap + goalBottom,
                                      ringKeysOf(view) + gap + goalLabel()};
    if (markLines) {
        block.push_back(movable + (legend && anyMayMove(view) ? gap + movableLegend(anyOnlyWithRingOne(view)) : ""));
        block.push_back(chosen + (legend && choosing != 0 ? gap + chosenLegend() : ""));
    } else {
        if (choosing != 0) {
            movable[static_cast<size_t>(choosing - 1)] = chosenRingMark[0];
        }
        block.push_back(movable);
    }
    std::transform(block.begin(), block.end(), block.begin(), rightTrimmed);
    return block;
}

// The columns a line takes on the screen: a wide character two, a
// combining mark none, and no colour codes.
size_t displayWidth(const std::string &line)
{
    return textColumns(line);
}

// One character centred in a large ring's column: its key or a mark.
std::string centred(char mark)
{
    return std::string(bigRingWidth / 2, ' ') + mark + std::string(bigRingWidth / 2, ' ');
}

// Ring i + 1's column of the large rings, added to the block's rows: its
// box in the top three rows when on, in the three under the bar when off,
// and an arrow in the other place when the last change moved it.
void addBigRing(std::vector<std::string> &block, const GameView &view, const BoxLook &box, bool green, size_t i)
{
    const RingView &ring = view.rings[i];
    const bool on = ring.on;
    const bool arrow = ring.moved;
    const std::string space = i + 1 < view.rings.size() ? " " : "";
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
    block[7] += centred(ring.key) + space;
    block[8] += centred(markOf(ring)) + space;
    block[9] += centred(ring.chosen ? chosenRingMark[0] : ' ') + space;
}

// The large rings: a box for each, above the bar when it is on and below
// it when it is off; its key under it, then the marks; the goal drawn
// small beside them. left is the column of ring 1's box.
std::vector<std::string> bigRingBlock(const GameView &view, const BoxLook &box, bool colour, size_t left, bool legend)
{
    std::string goalTop;
    std::string goalBottom;
    drawPosition(view.goal, 0, goalTop, goalBottom);
    std::vector<std::string> block(10, std::string(left, ' '));
    for (size_t i = 0; i < view.rings.size(); ++i) {
        const RingView &ring = view.rings[i];
        addBigRing(block, view, box, colour && (ring.mayMove || ring.onlyWithRingOne), i);
    }
    const std::string gap(goalGap, ' ');
    block[2] += gap + goalTop;
    block[4] += gap + goalBottom;
    block[7] += gap + goalLabel();
    if (legend) {
        block[8] += anyMayMove(view) ? gap + movableLegend(anyOnlyWithRingOne(view)) : "";
        block[9] += chosenRing(view) != 0 ? gap + chosenLegend() : "";
    }
    std::transform(block.begin(), block.end(), block.begin(), rightTrimmed);
    return block;
}

}  // namespace

namespace {

// "Way: S====@------G": the start, the goal, where the rings are now and
// the stretch between the start and now, scaled to the width.
std::string roadMap(const GameView &view, int columns)
{
    const std::string label = wayLabel();
    constexpr long fewestCells = 9;
    const long width =
        std::min(columns - 1 - static_cast<long>(displayWidth(label)), std::max(2 * view.way.goal + 1, fewestCells));
    if (width < fewestCells) {
        return "";
    }
    const long now = view.way.now;
    const long low = std::min(0L, now);
    const long high = std::max(view.way.goal, now);
    const auto cellOf = [&](long coordinate) {
        return static_cast<size_t>((coordinate - low) * (width - 1) / std::max(high - low, 1L));
    };
    std::string cells(static_cast<size_t>(width), '-');
    const size_t startCell = cellOf(0);
    const size_t nowCell = cellOf(now);
    std::fill(cells.begin() + static_cast<long>(std::min(startCell, nowCell)),
              cells.begin() + static_cast<long>(std::max(startCell, nowCell)), '=');
    cells[startCell] = wayStartMark[0];
    cells[cellOf(view.way.goal)] = wayGoalMark[0];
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

KeyLine keyLineForm(const GameView &view, int form)
{
    KeyLine line = {{}, {}, form == 0 ? "    " : form == 3 ? " " : "  "};
    const bool shortened = form >= 2;  // the entries with a short label only, and their first names
    for (const KeyView &entry : view.keys) {
        if (shortened && entry.shortLabel.empty()) {
            continue;
        }
        const std::string label = !shortened ? entry.label : form == 2 ? entry.shortLabel : "";
        line.tokens.push_back((shortened ? entry.firstName : entry.names) + (label.empty() ? "" : " " + label));
        line.keys.push_back(entry.key);
    }
    return line;
}

bool fitKeyLine(const GameView &view, int columns, size_t maxLines, bool least, std::vector<std::string> &lines,
                std::vector<ClickSpot> &spots, int firstLine)
{
    for (int form = least ? 3 : 0; form < 4; ++form) {
        const KeyLine line = keyLineForm(view, form);
        std::vector<TokenAt> at;
        if (wrapTokens(line.tokens, line.sep, columns, lines, &at) && lines.size() <= maxLines) {
            for (size_t i = 0; i < at.size(); ++i) {
                if (line.keys[i] != 0) {
                    spots.push_back({firstLine + static_cast<int>(at[i].line), static_cast<int>(at[i].column),
                                     static_cast<int>(at[i].column + displayWidth(line.tokens[i])), line.keys[i]});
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
void addBigRings(const GameView &view, ScreenSize size, ScreenLook look, GameScreen &screen)
{
    const int ringRow = static_cast<int>(screen.lines.size());
    const size_t rings = view.rings.size();
    const size_t width = rings * (bigRingWidth + 1) - 1 + goalGap + std::max(rings, size_t{4});
    const size_t left = width + 1 < static_cast<size_t>(size.columns) ? (size.columns - 1 - width) / 2 : 0;
    const BoxLook &box = look.boxes ? boxDrawing : asciiBoxes;
    std::vector<std::string> block = bigRingBlock(view, box, look.colour, left, true);
    if (!narrowEnough(block, size.columns)) {
        block = bigRingBlock(view, box, look.colour, left, false);
    }
    addLines(screen.lines, block, 0);
    for (size_t i = 0; i < rings; ++i) {
        const auto from = static_cast<int>(left + i * (bigRingWidth + 1));
        for (int row = 0; row < 8; ++row) {
            screen.spots.push_back({ringRow + row, from, from + static_cast<int>(bigRingWidth), view.rings[i].key});
        }
    }
}

void addRings(const GameView &view, const Layout &layout, ScreenSize size, ScreenLook look, GameScreen &screen)
{
    if (layout.bigRings) {
        addBigRings(view, size, look, screen);
        return;
    }
    const int ringRow = static_cast<int>(screen.lines.size());
    std::vector<std::string> block = ringBlock(view, layout.markLines, layout.title);
    if (!narrowEnough(block, size.columns)) {
        block = ringBlock(view, layout.markLines, false);
    }
    addLines(screen.lines, block, 0);
    for (size_t i = 0; i < view.rings.size(); ++i) {
        const auto ring = static_cast<int>(i) + 1;
        for (int row = 0; row < 3; ++row) {
            screen.spots.push_back({ringRow + row, ring - 1, ring, view.rings[i].key});
        }
    }
}

// The counts and the road map, where the layout has them; false where
// they have no room.
bool addCounts(const GameView &view, const Layout &layout, ScreenSize size, bool least, std::vector<std::string> &lines)
{
    const Message &counts = view.counts;
    const auto count =
        std::find_if(least ? counts.end() - 1 : counts.begin(), counts.end(),
                     [&](const std::string &line) { return static_cast<int>(displayWidth(line)) < size.columns; });
    if (count == counts.end()) {
        return false;
    }
    lines.push_back(*count);
    if (layout.roadMap) {
        const std::string map = roadMap(view, size.columns);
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
GameScreen laidOut(const GameView &view, const Message &message, const Layout &layout, ScreenSize size, bool least,
                   ScreenLook look = {})
{
    if (layout.bigRings && size.lines < bigRingsLeast) {
        return {{}, false, {}};
    }
    GameScreen screen = {{}, false, {}};
    std::vector<std::string> &lines = screen.lines;
    std::vector<std::string> part;
    if (layout.title) {
        if (!fitForms(view.title, size.columns, 1, part)) {
            return screen;
        }
        addLines(lines, part, layout.ruleFirst ? 1 : 2);
    }
    if (layout.ruleFirst) {
        if (!fitForms(view.rule, size.columns, layout.ruleLines, part)) {
            return screen;
        }
        addLines(lines, part, 0);
    }
    addRings(view, layout, size, look, screen);
    if (layout.blanks) {
        lines.emplace_back();
    }
    if (!addCounts(view, layout, size, least, lines)) {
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
        if (!fitForms(view.rule, size.columns, layout.ruleLines, part)) {
            return screen;
        }
        addLines(lines, part, 0);
    }
    if (layout.blanks) {
        lines.emplace_back();
    }
    if (!fitKeyLine(view, size.columns, layout.keyLines, least, part, screen.spots, static_cast<int>(lines.size()))) {
        return screen;
    }
    addLines(lines, part, 0);
    screen.fits = narrowEnough(lines, size.columns) && static_cast<int>(lines.size()) <= size.lines;
    return screen;
}

// The smallest layout's size: the most columns any of its lines needs
// with the shortest words, one more so that none reaches the last column,
// and its lines.
ScreenSize leastSize(const GameView &view)
{
    const GameScreen least = laidOut(view, {}, std::end(layouts)[-1], {1000, 1000}, true);
    size_t widest = 0;
    for (const std::string &line : least.lines) {
        widest = std::max(widest, displayWidth(line));
    }
    return {static_cast<int>(widest) + 1, static_cast<int>(least.lines.size())};
}

// The rings that may move shown in colour too, in both rows.
void colourMovable(const GameView &view, std::vector<std::string> &lines, size_t ringRow)
{
    for (size_t row = ringRow; row < ringRow + 2 && row < lines.size(); ++row) {
        std::string &line = lines[row];
        for (size_t column = view.rings.size(); column-- > 0;) {
            const RingView &ring = view.rings[column];
            if ((ring.mayMove || ring.onlyWithRingOne) && column < line.size() && line[column] != ' ') {
                line.insert(column + 1, colourOff);
                line.insert(column, colourOn);
            }
        }
    }
}

GameScreen tooSmallScreen(ScreenSize least, ScreenSize size)
{
    std::vector<std::string> lines;
    if (!wrapWords(tooSmallText(least.columns, least.lines), std::max(size.columns, 2), lines)) {
        lines = {tooSmallShortText()};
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

GameScreen gameScreen(const GameView &view, ScreenSize size, ScreenLook look)
{
    if (size.columns <= 0 || size.lines <= 0) {
        size = roomyTerminal;
    }
    for (const Layout &layout : layouts) {
        GameScreen screen = laidOut(view, view.message, layout, size, false, look);
        if (!screen.fits) {
            continue;
        }
        if (look.colour && !layout.bigRings) {
            colourMovable(view, screen.lines, static_cast<size_t>(screen.spots.front().line));  // ring 1's top
        }
        return screen;
    }
    const Layout &smallest = std::end(layouts)[-1];
    GameScreen screen = laidOut(view, {}, smallest, size, false);  // the message dropped rather than cut
    if (screen.fits) {
        return screen;
    }
    return tooSmallScreen(leastSize(view), size);
}

namespace {

// Every key in one paragraph, each with its label from the key line (or
// the narrower key line's, where it has one): the help's key list where
// there is no room for a line a key. A key and its label stay on one line;
// none where one of them is too long for a line.
std::vector<std::string> shortKeyHelp(const GameView &view, bool narrower, int columns)
{
    std::vector<std::string> tokens;
    std::vector<std::string> labels;
    for (const KeyView &entry : view.helpEntries) {
        if (std::find(labels.begin(), labels.end(), entry.label) == labels.end()) {
            const std::string &label = narrower && !entry.shortLabel.empty() ? entry.shortLabel : entry.label;
            tokens.push_back((tokens.empty() ? keysHelpLead() : "") + entry.names + " " + label + ";");
            labels.push_back(entry.label);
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
GameScreen helpScreen(const GameView &view, ScreenSize size)
{
    if (size.columns <= 0 || size.lines <= 0) {
        size = roomyTerminal;
    }
    struct Section {
        std::vector<std::string> paragraphs;
        int rank;  // the lower, the sooner it is kept where room is short
    };
    std::vector<Section> sections = {
        {{helpBackText()}, 0},
        {{view.rule[0]}, 1},
        {{helpExampleText()}, 5},
        {view.helpKeys, 2},
        {{marksHelpText(view.withDouble)}, 3},
        {{leavingHelpText(view.kept)}, 4},
        {{mouseHelpText()}, 6},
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
    const std::vector<std::string> keyForms[] = {wrapped[keysSection], shortKeyHelp(view, false, size.columns),
                                                 shortKeyHelp(view, true, size.columns)};
    const std::vector<std::string> ruleForm[] = {wrapped[ruleSection], wrappedSection({view.rule[1]}, size.columns)};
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
