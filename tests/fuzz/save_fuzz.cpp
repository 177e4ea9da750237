// Arbitrary text into the save's reader: nothing crashes or leaks; a
// refusal leaves the record as it was and says what is wrong without a
// control byte; and a game that is read, written out again, reads back as
// the same game, its counts of moves too, in the same words.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "position.h"
#include "save.h"

namespace {

void require(bool condition)
{
    if (!condition) {
        abort();
    }
}

bool sameStep(const GameStep &a, const GameStep &b)
{
    return a.after == b.after && a.kind == b.kind && a.moves == b.moves && a.bySolveKey == b.bySolveKey;
}

bool sameRecord(const GameRecord &a, const GameRecord &b)
{
    return a.start == b.start && a.goal == b.goal && a.rule == b.rule && a.at == b.at &&
           std::equal(a.steps.begin(), a.steps.end(), b.steps.begin(), b.steps.end(), sameStep);
}

bool hasControlByte(const std::string &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

// A game as a reader may give one: the start first and where the rings are
// among its steps, the goal not the start, every position of the game's rings.
void checkGame(const GameRecord &record)
{
    require(record.start.rings >= 1 && record.start.rings <= maxItems);
    require(record.goal.rings == record.start.rings && record.goal != record.start);
    require(!record.steps.empty() && record.at < record.steps.size());
    require(record.steps[0].kind == StepKind::start && record.steps[0].after == record.start);
    for (const GameStep &step : record.steps) {
        require(step.after.rings == record.start.rings);
        require(step.moves >= step.bySolveKey && step.bySolveKey >= 0);
    }
}

// The lines of a journal's kept text after its five of header.
size_t changesIn(const std::string &text, const SavedShape &shape)
{
    const std::string kept = shape.whole ? text : text.substr(0, text.rfind('\n') + 1);
    return static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')) - 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const GameRecord before = newRecord(allOn(2), allOff(2));
    GameRecord record = before;
    SavedShape shape = {0, false, 0};
    const std::string problem = readSavedText(text, record, shape);
    if (!problem.empty()) {
        require(!hasControlByte(problem));
        require(sameRecord(record, before));
        require(shape.version == 0);
        return 0;
    }
    checkGame(record);
    require(shape.version >= 1 && shape.version <= 3);
    require(shape.version != 3 || shape.changes == changesIn(text, shape));
    const std::string written = savedText(record);
    GameRecord again = before;
    SavedShape shapeAgain = {0, false, 0};
    require(readSavedText(written, again, shapeAgain).empty());
    require(sameRecord(again, record));
    require(shapeAgain.version == 3 && shapeAgain.whole);
    require(savedText(again) == written);
    return 0;
}
