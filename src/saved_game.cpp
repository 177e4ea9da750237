#include "saved_game.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "save_store.h"
#include "shown_text.h"

#ifdef CHINESE_RINGS_SAVE_HOLD
#include <chrono>
#include <thread>
#endif

namespace {

// The largest save read, and so the largest written: far more than any
// game's history needs, far less than would make reading it slow.
constexpr size_t largestSave = 64UL * 1024 * 1024;

constexpr char heldNotice[] = "Another " CHINESE_RINGS_NAME " is playing the saved game: this one is not saved";

// What the next write must know of the save this game holds.
struct HeldSave {
    size_t changes;          // its lines after the header
    size_t size;             // its bytes
    bool writeWhole;         // the next change writes it whole: an older format, or a last line not whole
    std::string unwritable;  // that it may only be read, and why, if so
};

HeldSave held = {0, 0, false, ""};

std::string shownName()
{
    std::string missing;
    return escapedText(storeName(missing));
}

#ifdef CHINESE_RINGS_SAVE_HOLD
// Test builds only: a first save holds here, its claim taken and nothing
// written yet, for as long as the file CHINESE_RINGS_SAVE_HOLD names is
// there (up to ten seconds), having made that name with ".reached" after it.
void holdFirstSave()
{
    const char *const hold = getenv("CHINESE_RINGS_SAVE_HOLD");
    if (hold == nullptr || hold[0] == '\0') {
        return;
    }
    FILE *reached = fopen((std::string(hold) + ".reached").c_str(), "w");
    if (reached != nullptr) {
        fclose(reached);
    }
    for (int waited = 0; waited < 1000; ++waited) {
        FILE *still = fopen(hold, "r");
        if (still == nullptr) {
            return;
        }
        fclose(still);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
#else
void holdFirstSave() {}
#endif

SaveState failed(std::string &message, const std::string &problem)
{
    message = "Cannot save the game: " + problem;
    return SaveState::writeFailed;
}

std::string unreadableText(const std::string &problem)
{
    return "The saved game in " + shownName() + " cannot be read (" + problem +
           "), so it is kept and this game is not saved.";
}

// The open save's text, or why it is no saved game (text too large, or not
// read at all); record and shape are what it holds.
std::string readSave(std::string &text, GameRecord &record, SavedShape &shape)
{
    if (!readStore(text, largestSave)) {
        return "it cannot be read: " + storeProblem();
    }
    if (text.size() > largestSave) {
        return "it is far too large for a saved game";
    }
    return text.empty() ? "" : readSavedText(text, record, shape);
}

// The save is the record's journal, text, written whole: its lines are the
// steps and the undos past them.
SaveState holdWritten(const GameRecord &record, const std::string &text)
{
    held.changes = record.steps.size() - 1 + (record.steps.size() - 1 - record.at);
    held.size = text.size();
    held.writeWhole = false;
    return SaveState::saved;
}

SaveState writeJournal(const GameRecord &record, std::string &message)
{
    const std::string text = savedText(record);
    if (text.size() > largestSave) {
        return failed(message, "its history is longer than a saved game may be");
    }
    const std::string problem = replaceStore(text);
    return problem.empty() ? holdWritten(record, text) : failed(message, problem);
}

// The first change of a game that holds no save: it claims the save (unless
// another game holds it), then writes it whole, as a rewrite is written, so
// that a save not complete is never seen under its name. What is there is
// replaced, an empty file too, but not a save that cannot be read.
SaveState startSave(const GameRecord &record, std::string &message)
{
    std::string missing;
    if (storeName(missing).empty()) {
        return failed(message, "there is no folder for it (" + missing + ")");
    }
    const std::string problem = readyStore();
    if (!problem.empty()) {
        return failed(message, problem);
    }
    if (!claimStore()) {
        message = heldNotice;
        return SaveState::heldElsewhere;
    }
    holdFirstSave();
    bool locked = false;
    const Stored found = openStore(locked, held.unwritable);
    SaveState state = SaveState::saved;
    std::string text;
    GameRecord there = {};
    SavedShape shape = {};
    if (found == Stored::save && !locked) {  // a game of an older release, which locks only the save
        message = heldNotice;
        state = SaveState::heldElsewhere;
    } else if (found == Stored::notRegular || found == Stored::failed) {
        state = failed(message, storeProblem());
    } else if (const std::string damage = found == Stored::save ? readSave(text, there, shape) : ""; !damage.empty()) {
        message = unreadableText(damage);
        state = SaveState::keptDamaged;
    } else {
        state = writeJournal(record, message);
    }
    if (state != SaveState::saved) {
        releaseStore();
    }
    return state;
}

// A change of a game that holds its save: one line, or the journal whole
// where it has grown much longer than the game.
SaveState appendChange(const GameRecord &record, Change change, std::string &message)
{
    if (!held.unwritable.empty()) {
        return failed(message, held.unwritable);
    }
    const std::string line = changeLine(record, change);
    const size_t reach = 2 * record.steps.size();
    if (held.writeWhole || held.changes > 2 * reach + 256 || held.size + line.size() > largestSave) {
        return writeJournal(record, message);
    }
    const std::string problem = appendToStore(line);
    if (!problem.empty()) {
        return failed(message, problem);
    }
    ++held.changes;
    held.size += line.size();
    return SaveState::saved;
}

}  // namespace

std::string savedGamePath()
{
    std::string missing;
    return storeName(missing);
}

// A look only: what it opens and claims it lets go of again.
SaveState lookAtSave(std::string &message, std::string &refusal)
{
    std::string missing;
    if (storeName(missing).empty()) {
        return SaveState::notYet;
    }
    bool locked = false;
    std::string unwritable;
    const Stored found = openStore(locked, unwritable);
    if (found == Stored::notRegular || found == Stored::failed) {
        const std::string problem = storeProblem();
        releaseStore();
        refusal = found == Stored::notRegular ? CHINESE_RINGS_NAME ": " + shownName() + " is not a regular file" : "";
        message = found == Stored::failed ? unreadableText(problem) : "";
        return SaveState::keptDamaged;
    }
    const bool claimed = claimStore();
    std::string text;
    GameRecord record = {};
    SavedShape shape = {};
    const std::string problem = claimed && locked && found == Stored::save ? readSave(text, record, shape) : "";
    releaseStore();
    if (!claimed || (found == Stored::save && !locked)) {
        message = heldNotice;
        return SaveState::heldElsewhere;
    }
    if (!problem.empty()) {
        message = unreadableText(problem);
        return SaveState::keptDamaged;
    }
    message = text.empty() ? ""
                           : "A game left unfinished is saved: " CHINESE_RINGS_NAME
                             " -c takes it up. Your first move here replaces it.";
    return SaveState::notYet;
}

// An empty file, as an interrupted first save of an older release left one,
// is no saved game.
std::string takeUpSave(GameRecord &record)
{
    std::string none = CHINESE_RINGS_NAME ": no game to continue";
    std::string missing;
    if (storeName(missing).empty()) {
        return none;
    }
    bool locked = false;
    const Stored found = openStore(locked, held.unwritable);
    const std::string problem = storeProblem();
    if (found != Stored::save) {
        releaseStore();
    }
    if (found == Stored::none) {
        return none;
    }
    const std::string cannot = CHINESE_RINGS_NAME ": cannot continue the game saved in " + shownName() + ": ";
    if (found != Stored::save) {
        return found == Stored::notRegular ? CHINESE_RINGS_NAME ": " + shownName() + " is not a regular file"
                                           : cannot + problem;
    }
    if (!locked || !claimStore()) {
        releaseStore();
        return CHINESE_RINGS_NAME ": the saved game is being played in another " + std::string(storeHolderPlace());
    }
    std::string text;
    SavedShape shape = {};
    const std::string damage = readSave(text, record, shape);
    if (!damage.empty() || text.empty()) {
        releaseStore();
        return damage.empty() ? none : cannot + damage;
    }
    held.changes = shape.changes;
    held.size = text.size();
    held.writeWhole = shape.version != 3 || !shape.whole;
    return "";
}

SaveState keepChange(SaveState state, const GameRecord &record, Change change, std::string &message)
{
    if (currentPosition(record) == record.goal) {
        if (state == SaveState::saved) {
            removeStore();
            releaseStore();
        }
        return state == SaveState::saved ? SaveState::notYet : state;
    }
    if (state == SaveState::notYet) {
        return startSave(record, message);
    }
    return state == SaveState::saved ? appendChange(record, change, message) : state;
}

void letGoOfSave()
{
    releaseStore();
}

SaveState keepWhole(SaveState state, const GameRecord &record, std::string &message)
{
    if (currentPosition(record) == record.goal) {
        return state;
    }
    if (state == SaveState::notYet) {
        return startSave(record, message);
    }
    return state == SaveState::saved ? writeJournal(record, message) : state;
}

std::string keptText()
{
    bool locked = false;
    std::string unwritable;
    std::string text;
    if (openStore(locked, unwritable) != Stored::save || !readStore(text, largestSave)) {
        text.clear();
    }
    closeStore();
    return text;
}

void dropSave()
{
    bool locked = false;
    std::string unwritable;
    if (claimStore() && openStore(locked, unwritable) == Stored::save && locked) {
        removeStore();
    }
    releaseStore();
}
