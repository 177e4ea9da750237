#include "save.h"

#include <cerrno>
#include <cstdlib>

#include "catalogue.h"
#include "position.h"
#include "shown_text.h"

namespace {

constexpr char firstLine[] = CHINESE_RINGS_NAME " saved game ";
constexpr int version = 3;  // 1 had no rule line; 1 and 2 were written whole, with counts to check

char letterOf(StepKind kind)
{
    return kind == StepKind::move ? 'm' : kind == StepKind::solveKey ? 's' : kind == StepKind::restart ? 'r' : '-';
}

// The rule line's words: one ring at a time, or with the double move too.
constexpr const char *ruleWords[] = {"single", "double"};

bool isMove(StepKind kind)
{
    return kind == StepKind::move || kind == StepKind::solveKey;
}

// The saved text, a line at a time, each line's number at hand for the
// message that says what is wrong. A CR before a line's LF is not part of
// the line.
struct Lines {
    const std::string &text;
    size_t from;  // where the next line begins
    size_t next;  // the number of lines taken
};

bool moreLines(const Lines &lines)
{
    return lines.from < lines.text.size();
}

std::string takeLine(Lines &lines)
{
    const size_t end = lines.text.find('\n', lines.from);
    std::string line = lines.text.substr(lines.from, end - lines.from);
    lines.from = end == std::string::npos ? lines.text.size() : end + 1;
    ++lines.next;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// What is wrong, said with the line where it is.
std::string atLine(const Lines &lines, const std::string &problem)
{
    return fill(tr("line {line}: {problem}"), {{"line", std::to_string(lines.next)}, {"problem", problem}});
}

// A piece of a line for a message: short, and escaped.
std::string excerpt(const std::string &text, size_t length)
{
    return "'" + escapedText(text.substr(0, length)) + "'";
}

std::string cutShort(const Lines &lines)
{
    return fill(tr("cut short after line {line}"), {{"line", std::to_string(lines.next)}});
}

// The value of the next line, which must be "name value"; or the fault.
std::string takeValue(Lines &lines, const std::string &name, std::string &value)
{
    if (!moreLines(lines)) {
        return cutShort(lines);
    }
    const std::string line = takeLine(lines);
    if (line.compare(0, name.size() + 1, name + " ") != 0) {
        return atLine(lines,
                      fill(tr("wanted '{name} ...', found {found}"), {{"name", name}, {"found", excerpt(line, 40)}}));
    }
    value = line.substr(name.size() + 1);
    return "";
}

// A count of decimal digits and nothing else, from low to high: count is
// set only then, so that what a caller adds up is never out of that range
// (strtol gives LONG_MAX for digits past what a long holds).
std::string takeCount(Lines &lines, const std::string &name, long low, long high, long &count)
{
    std::string value;
    std::string problem = takeValue(lines, name, value);
    if (!problem.empty()) {
        return problem;
    }
    char *end = nullptr;
    errno = 0;
    const bool digitFirst = !value.empty() && value[0] >= '0' && value[0] <= '9';  // no sign, no blank
    const long number = digitFirst ? strtol(value.c_str(), &end, 10) : -1;
    if (number < low || errno != 0 || end != value.c_str() + value.size() || number > high) {
        return atLine(
            lines, fill(tr("{value} is not a count from {low} to {high}"),
                        {{"value", excerpt(value, 20)}, {"low", std::to_string(low)}, {"high", std::to_string(high)}}));
    }
    count = number;
    return "";
}

std::string checkPosition(const Lines &lines, const std::string &text, int rings, Position &position)
{
    if (text.find('\0') != std::string::npos || readPosition(text, position) != PositionText::valid) {
        return atLine(lines, fill(tr("{value} is not a position of 1s and 0s"), {{"value", excerpt(text, 20)}}));
    }
    if (position.rings != rings) {
        return atLine(
            lines,
            fill(trCount("the position {position} has {count} ring, not {rings}",
                         "the position {position} has {count} rings, not {rings}", position.rings),
                 {{"position", text}, {"count", std::to_string(position.rings)}, {"rings", std::to_string(rings)}}));
    }
    return "";
}

std::string takePosition(Lines &lines, const std::string &name, int rings, Position &position)
{
    std::string value;
    const std::string problem = takeValue(lines, name, value);
    return problem.empty() ? checkPosition(lines, value, rings, position) : problem;
}

// Whether a step to after of that kind may be taken from where the record
// is; the fault if not.
std::string checkStep(const Lines &lines, const GameRecord &record, GameStep step)
{
    const Position before = currentPosition(record);
    if (step.kind == StepKind::restart && step.after != record.start) {
        return atLine(lines, tr("a restart that does not go back to the start"));
    }
    const uint32_t changed = before.on ^ step.after.on;
    const bool both = isMove(step.kind) && changed == 3 && mayMoveBoth(before);
    const std::vector<Field> change = {{"from", positionText(before)}, {"to", positionText(step.after)}};
    if (both && record.rule != Rule::withDouble) {
        return atLine(
            lines,
            fill(tr("from {from} to {to} moves rings 1 and 2 together, in a game without the double move"), change));
    }
    if (isMove(step.kind) && ((!both && (changed == 0 || (changed & (changed - 1)) != 0)) || before == record.goal)) {
        return atLine(lines, fill(tr("from {from} to {to} is not one move"), change));
    }
    // A move that is not both rings changed one ring alone (refused above
    // otherwise), so its lowest changed bit is that ring.
    const int ring = lowestBit(changed) + 1;
    if (isMove(step.kind) && !both && !mayMove(before, ring)) {
        return atLine(lines, fill(tr("ring {ring} cannot move at {position}"),
                                  {{"ring", std::to_string(ring)}, {"position", positionText(before)}}));
    }
    return "";
}

// A step of the history, "m", "s" or "r" and where it leaves the rings,
// which must follow from where the game is; taken if it does. notStep is
// the catalogue's sentence for a line that is no step ("{value} is not ...").
std::string readStepLine(const Lines &lines, const std::string &line, GameRecord &record, const char *notStep)
{
    const std::string kinds = "msr";
    if (line.size() < 3 || kinds.find(line[0]) == std::string::npos || line[1] != ' ') {
        return atLine(lines, fill(tr(notStep), {{"value", excerpt(line, 20)}}));
    }
    GameStep step = {{},
                     line[0] == 'm'   ? StepKind::move
                     : line[0] == 's' ? StepKind::solveKey
                                      : StepKind::restart,
                     0,
                     0};
    std::string problem = checkPosition(lines, line.substr(2), record.start.rings, step.after);
    if (problem.empty()) {
        problem = checkStep(lines, record, step);
    }
    if (problem.empty()) {
        takeGameStep(record, step.after, step.kind);
    }
    return problem;
}

std::string takeRule(Lines &lines, Rule &rule)
{
    std::string value;
    std::string problem = takeValue(lines, "rule", value);
    if (!problem.empty()) {
        return problem;
    }
    if (value != ruleWords[0] && value != ruleWords[1]) {
        return atLine(lines, fill(tr("{value} is not a rule ({single} or {double})"),
                                  {{"value", excerpt(value, 20)}, {"single", ruleWords[0]}, {"double", ruleWords[1]}}));
    }
    rule = value == ruleWords[1] ? Rule::withDouble : Rule::single;
    return "";
}

std::string takeEnds(Lines &lines, int rings, GameRecord &record)
{
    std::string problem = takePosition(lines, "start", rings, record.start);
    if (problem.empty()) {
        problem = takePosition(lines, "goal", rings, record.goal);
    }
    if (problem.empty() && record.start == record.goal) {
        problem = atLine(lines, tr("the goal is the start"));
    }
    record.steps.assign(1, {record.start, StepKind::start, 0, 0});
    record.at = 0;
    return problem;
}

// A game of versions 1 and 2, after the ring count and the rule: where it
// is and its counts, then the history, then how far it was undone.
std::string readCountedGame(Lines &lines, int rings, GameRecord &record)
{
    std::string problem = takeEnds(lines, rings, record);
    Position position = {};
    long moves = 0;
    long bySolveKey = 0;
    long undo = 0;
    long redo = 0;
    constexpr long most = 100000000;
    const char *names[] = {"moves", "solve-key", "undo", "redo"};
    long *counts[] = {&moves, &bySolveKey, &undo, &redo};
    if (problem.empty()) {
        problem = takePosition(lines, "position", rings, position);
    }
    for (int i = 0; i < 4 && problem.empty(); ++i) {
        problem = takeCount(lines, names[i], 0, most, *counts[i]);
    }
    for (long i = 0; problem.empty() && i < undo + redo; ++i) {
        problem = moreLines(lines) ? readStepLine(lines, takeLine(lines), record,
                                                  N_("{value} is not a step (m, s or r, then a position)"))
                                   : cutShort(lines);
    }
    if (!problem.empty()) {
        return problem;
    }
    if (moreLines(lines)) {
        ++lines.next;
        return atLine(lines, tr("more than the history holds"));
    }
    record.at = static_cast<size_t>(undo);
    if (currentPosition(record) != position) {
        return fill(tr("the position {position} is not where the history leads"),
                    {{"position", positionText(position)}});
    }
    if (movesMade(record) != moves || solveKeyMoves(record) != bySolveKey) {
        return tr("the counts of moves do not match the history");
    }
    return "";
}

// A journal, after the ring count and the rule: the start and the goal,
// then its changes replayed.
std::string readJournal(Lines &lines, int rings, GameRecord &record, size_t &changes)
{
    std::string problem = takeEnds(lines, rings, record);
    for (changes = 0; problem.empty() && moreLines(lines); ++changes) {
        const std::string line = takeLine(lines);
        if (line == "u" && record.at == 0) {
            problem = atLine(lines, tr("an undo with nothing to undo"));
        } else if (line == "u") {
            --record.at;
        } else if (line == "U" && record.at + 1 >= record.steps.size()) {
            problem = atLine(lines, tr("a redo with nothing to redo"));
        } else if (line == "U") {
            ++record.at;
        } else {
            problem =
                readStepLine(lines, line, record, N_("{value} is not a change (m, s or r and a position; u or U)"));
        }
    }
    return problem;
}

// The format's version from the first line, or 0.
int versionOf(const std::string &first)
{
    for (int known = 1; known <= version; ++known) {
        if (first == firstLine + std::to_string(known)) {
            return known;
        }
    }
    return 0;
}

// The version and the text to read: a journal's last line without its
// newline dropped, CR LF taken as LF; or the fault.
std::string checkFirstLine(const std::string &text, SavedShape &shape, size_t &length)
{
    if (text.empty()) {
        return tr("the file is empty");
    }
    std::string first = text.substr(0, text.find('\n'));
    if (!first.empty() && first.back() == '\r') {
        first.pop_back();
    }
    if (first.compare(0, sizeof firstLine - 1, firstLine) != 0) {
        return fill(tr("not a game saved by {program}"), {{"program", CHINESE_RINGS_NAME}});
    }
    shape.version = versionOf(first);
    if (shape.version == 0) {
        return fill(tr("saved in version {version} of the format; this {program} reads versions 1 to {last}"),
                    {{"version", excerpt(first.substr(sizeof firstLine - 1), 20)},
                     {"program", CHINESE_RINGS_NAME},
                     {"last", std::to_string(version)}});
    }
    shape.whole = text.back() == '\n';
    length = text.size();
    if (!shape.whole && shape.version == version && text.find('\n') != std::string::npos) {
        length = text.rfind('\n') + 1;
    } else if (!shape.whole) {
        return tr("cut short: the last line is not whole");
    }
    return "";
}

}  // namespace

GameRecord newRecord(Position start, Position goal, Rule rule)
{
    return {start, goal, rule, {{start, StepKind::start, 0, 0}}, 0};
}

Position currentPosition(const GameRecord &record)
{
    return record.steps[record.at].after;
}

long movesMade(const GameRecord &record)
{
    return record.steps[record.at].moves;
}

long solveKeyMoves(const GameRecord &record)
{
    return record.steps[record.at].bySolveKey;
}

void takeGameStep(GameRecord &record, Position after, StepKind kind)
{
    const GameStep &before = record.steps[record.at];
    const bool afresh = kind == StepKind::restart;
    const GameStep step = {after, kind, afresh ? 0 : before.moves + 1,
                           afresh ? 0 : before.bySolveKey + (kind == StepKind::solveKey ? 1 : 0)};
    record.steps.resize(record.at + 1);
    record.steps.push_back(step);
    ++record.at;
}

uint32_t lastChange(const GameRecord &record)
{
    return record.at == 0 ? 0 : record.steps[record.at].after.on ^ record.steps[record.at - 1].after.on;
}

std::string savedText(const GameRecord &record)
{
    std::string text = firstLine + std::to_string(version) + "\n";
    text += "rings " + std::to_string(record.start.rings) + "\n";
    text += std::string("rule ") + ruleWords[record.rule == Rule::withDouble ? 1 : 0] + "\n";
    text += "start " + positionText(record.start) + "\n";
    text += "goal " + positionText(record.goal) + "\n";
    for (size_t i = 1; i < record.steps.size(); ++i) {
        text += std::string(1, letterOf(record.steps[i].kind)) + " " + positionText(record.steps[i].after) + "\n";
    }
    for (size_t i = record.at + 1; i < record.steps.size(); ++i) {
        text += "u\n";
    }
    return text;
}

std::string changeLine(const GameRecord &record, Change change)
{
    if (change != Change::step) {
        return change == Change::undo ? "u\n" : "U\n";
    }
    const GameStep &step = record.steps[record.at];
    return std::string(1, letterOf(step.kind)) + " " + positionText(step.after) + "\n";
}

namespace {

std::string readUnmarkedText(const std::string &text, GameRecord &record, SavedShape &shape)
{
    SavedShape read = {0, false, 0};
    size_t length = 0;
    std::string problem = checkFirstLine(text, read, length);
    if (!problem.empty()) {
        return problem;
    }
    const std::string kept = length == text.size() ? std::string() : text.substr(0, length);
    Lines lines = {length == text.size() ? text : kept, 0, 0};
    takeLine(lines);
    long rings = 0;
    problem = takeCount(lines, "rings", 1, maxItems, rings);  // the same words for 0 and 13
    GameRecord game = {};
    if (problem.empty() && read.version > 1) {
        problem = takeRule(lines, game.rule);
    }
    if (problem.empty()) {
        problem = read.version == version ? readJournal(lines, static_cast<int>(rings), game, read.changes)
                                          : readCountedGame(lines, static_cast<int>(rings), game);
    }
    if (problem.empty()) {
        record = game;
        shape = read;
    }
    return problem;
}

}  // namespace

// A UTF-8 byte-order mark at the start, as Notepad may put before a save
// edited in it, is skipped once, as commands skip it.
std::string readSavedText(const std::string &text, GameRecord &record, SavedShape &shape)
{
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? readUnmarkedText(text.substr(3), record, shape)
                                                   : readUnmarkedText(text, record, shape);
}

std::string readSavedText(const std::string &text, GameRecord &record)
{
    SavedShape shape = {};
    return readSavedText(text, record, shape);
}
