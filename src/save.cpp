#include "save.h"

#include <cerrno>
#include <cstdlib>

#include "board.h"

namespace {

constexpr char firstLine[] = CHINESE_RINGS_NAME " saved game ";
constexpr int version = 2;  // version 1 had no rule line: its games are of the single rule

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
// message that says what is wrong.
struct Lines {
    std::vector<std::string> lines;
    size_t next;
};

Lines linesOf(const std::string &text)
{
    Lines lines = {{}, 0};
    size_t from = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        lines.lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string lineNumber(const Lines &lines)
{
    return "line " + std::to_string(lines.next) + ": ";
}

// The value of the next line, which must be "name value"; or the fault.
std::string takeValue(Lines &lines, const std::string &name, std::string &value)
{
    if (lines.next >= lines.lines.size()) {
        return "cut short after line " + std::to_string(lines.lines.size());
    }
    const std::string &line = lines.lines[lines.next++];
    if (line.compare(0, name.size() + 1, name + " ") != 0) {
        return lineNumber(lines) + "wanted '" + name + " ...', found '" + line.substr(0, 40) + "'";
    }
    value = line.substr(name.size() + 1);
    return "";
}

std::string takeCount(Lines &lines, const std::string &name, long high, long &count)
{
    std::string value;
    std::string problem = takeValue(lines, name, value);
    if (!problem.empty()) {
        return problem;
    }
    char *end = nullptr;
    errno = 0;
    count = value.empty() || value[0] < '0' || value[0] > '9' ? -1 : strtol(value.c_str(), &end, 10);
    if (count < 0 || errno != 0 || *end != '\0' || count > high) {
        return lineNumber(lines) + "'" + value.substr(0, 20) + "' is not a count from 0 to " + std::to_string(high);
    }
    return "";
}

std::string checkPosition(const Lines &lines, const std::string &text, int rings, Position &position)
{
    if (readPosition(text, position) != PositionText::valid) {
        return lineNumber(lines) + "'" + text.substr(0, 20) + "' is not a position of 1s and 0s";
    }
    if (position.rings != rings) {
        return lineNumber(lines) + "the position " + text + " has " + std::to_string(position.rings) +
               (position.rings == 1 ? " ring" : " rings") + ", not " + std::to_string(rings);
    }
    return "";
}

std::string takePosition(Lines &lines, const std::string &name, int rings, Position &position)
{
    std::string value;
    const std::string problem = takeValue(lines, name, value);
    return problem.empty() ? checkPosition(lines, value, rings, position) : problem;
}

// One step of the history: its kind and where it leaves the rings, which
// must follow from where the step before left them.
std::string takeStep(Lines &lines, GameRecord &record)
{
    if (lines.next >= lines.lines.size()) {
        return "cut short after line " + std::to_string(lines.lines.size());
    }
    const std::string &line = lines.lines[lines.next++];
    const std::string kinds = "msr";
    if (line.size() < 3 || kinds.find(line[0]) == std::string::npos || line[1] != ' ') {
        return lineNumber(lines) + "'" + line.substr(0, 20) + "' is not a step (m, s or r, then a position)";
    }
    GameStep step = {{}, line[0] == 'm' ? StepKind::move : line[0] == 's' ? StepKind::solveKey : StepKind::restart};
    std::string problem = checkPosition(lines, line.substr(2), record.start.rings, step.after);
    if (!problem.empty()) {
        return problem;
    }
    const Position before = record.steps.back().after;
    if (step.kind == StepKind::restart && step.after != record.start) {
        return lineNumber(lines) + "a restart that does not go back to the start";
    }
    const uint32_t changed = before.on ^ step.after.on;
    const bool both = isMove(step.kind) && changed == 3 && mayMoveBoth(before);
    const std::string change = "from " + positionText(before) + " to " + positionText(step.after);
    if (both && record.rule != Rule::withDouble) {
        return lineNumber(lines) + change + " moves rings 1 and 2 together, in a game without the double move";
    }
    if (isMove(step.kind) && ((!both && (changed == 0 || (changed & (changed - 1)) != 0)) || before == record.goal)) {
        return lineNumber(lines) + change + " is not one move";
    }
    int ring = 1;
    while (isMove(step.kind) && (changed >> ring) != 0) {
        ++ring;
    }
    if (isMove(step.kind) && !both && !mayMove(before, ring)) {
        return lineNumber(lines) + "ring " + std::to_string(ring) + " cannot move at " + positionText(before);
    }
    record.steps.push_back(step);
    return "";
}

std::string takeRule(Lines &lines, Rule &rule)
{
    std::string value;
    std::string problem = takeValue(lines, "rule", value);
    if (!problem.empty()) {
        return problem;
    }
    if (value != ruleWords[0] && value != ruleWords[1]) {
        return lineNumber(lines) + "'" + value.substr(0, 20) + "' is not a rule (" + ruleWords[0] + " or " +
               ruleWords[1] + ")";
    }
    rule = value == ruleWords[1] ? Rule::withDouble : Rule::single;
    return "";
}

// Everything after the ring count and the rule, read into record.
std::string readGame(Lines &lines, int rings, GameRecord &record)
{
    std::string problem = takePosition(lines, "start", rings, record.start);
    if (problem.empty()) {
        problem = takePosition(lines, "goal", rings, record.goal);
    }
    if (problem.empty() && record.start == record.goal) {
        problem = lineNumber(lines) + "the goal is the start";
    }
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
        problem = takeCount(lines, names[i], most, *counts[i]);
    }
    record.steps.assign(1, {record.start, StepKind::start});
    for (long i = 0; i < undo + redo && problem.empty(); ++i) {
        problem = takeStep(lines, record);
    }
    if (!problem.empty()) {
        return problem;
    }
    if (lines.next < lines.lines.size()) {
        ++lines.next;
        return lineNumber(lines) + "more than the history holds";
    }
    record.at = static_cast<size_t>(undo);
    if (currentPosition(record) != position) {
        return "the position " + positionText(position) + " is not where the history leads";
    }
    if (movesMade(record) != moves || solveKeyMoves(record) != bySolveKey) {
        return "the counts of moves do not match the history";
    }
    return "";
}

}  // namespace

GameRecord newRecord(Position start, Position goal, Rule rule)
{
    return {start, goal, rule, {{start, StepKind::start}}, 0};
}

Position currentPosition(const GameRecord &record)
{
    return record.steps[record.at].after;
}

long movesMade(const GameRecord &record)
{
    long moves = 0;
    for (size_t i = record.at; i > 0 && record.steps[i].kind != StepKind::restart; --i) {
        ++moves;
    }
    return moves;
}

long solveKeyMoves(const GameRecord &record)
{
    long moves = 0;
    for (size_t i = record.at; i > 0 && record.steps[i].kind != StepKind::restart; --i) {
        moves += record.steps[i].kind == StepKind::solveKey ? 1 : 0;
    }
    return moves;
}

void takeGameStep(GameRecord &record, Position after, StepKind kind)
{
    record.steps.resize(record.at + 1);
    record.steps.push_back({after, kind});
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
    text += "position " + positionText(currentPosition(record)) + "\n";
    text += "moves " + std::to_string(movesMade(record)) + "\n";
    text += "solve-key " + std::to_string(solveKeyMoves(record)) + "\n";
    text += "undo " + std::to_string(record.at) + "\n";
    text += "redo " + std::to_string(record.steps.size() - 1 - record.at) + "\n";
    for (size_t i = 1; i < record.steps.size(); ++i) {
        text += std::string(1, letterOf(record.steps[i].kind)) + " " + positionText(record.steps[i].after) + "\n";
    }
    return text;
}

std::string readSavedText(const std::string &text, GameRecord &record)
{
    if (text.empty()) {
        return "the file is empty";
    }
    if (text.back() != '\n') {
        return "cut short: the last line is not whole";
    }
    Lines lines = linesOf(text);
    const std::string &first = lines.lines[lines.next++];
    if (first.compare(0, sizeof firstLine - 1, firstLine) != 0) {
        return "not a game saved by " CHINESE_RINGS_NAME;
    }
    const bool firstVersion = first == firstLine + std::string("1");
    if (!firstVersion && first != firstLine + std::to_string(version)) {
        return "saved in version '" + first.substr(sizeof firstLine - 1, 20) + "' of the format; this " +
               CHINESE_RINGS_NAME " reads versions 1 to " + std::to_string(version);
    }
    long rings = 0;
    std::string problem = takeCount(lines, "rings", maxItems, rings);
    if (problem.empty() && rings < 1) {
        problem = "line 2: a game has 1 to " + std::to_string(maxItems) + " rings";
    }
    GameRecord read = {};
    if (problem.empty() && !firstVersion) {
        problem = takeRule(lines, read.rule);
    }
    if (problem.empty()) {
        problem = readGame(lines, static_cast<int>(rings), read);
    }
    if (problem.empty()) {
        record = read;
    }
    return problem;
}
