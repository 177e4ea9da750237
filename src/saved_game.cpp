#include "saved_game.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "catalogue.h"
#include "game_words.h"
#include "save_store.h"
#include "shown_text.h"

namespace {

// The largest save read, and so the largest written: far more than any
// game's history needs, far less than would make reading it slow.
constexpr size_t largestSave = 64UL * 1024 * 1024;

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

// What a new game is told where another holds the save: that other game may
// be one that has not moved yet, or one solved and not yet left.
std::string heldText()
{
    return fill(tr("A game in {place} holds the save: this one is not saved"), {{"place", tr(storeHolderPlace())}});
}

std::string unguardedText()
{
    return fill(tr("Nothing keeps two games from {path} at once there: its file system keeps no locks."),
                {{"path", shownName()}});
}

// "5 rings at 10110 after 3 moves", what a saved game holds.
std::string heldGameText(const GameRecord &record)
{
    const int rings = record.start.rings;
    const long moves = movesMade(record);
    return fill(tr("{rings} at {position} after {moves}"), {{"rings", ringsCounted(rings)},
                                                            {"position", positionText(currentPosition(record))},
                                                            {"moves", movesCounted(moves)}});
}

bool finished(const GameRecord &record)
{
    return currentPosition(record) == record.goal;
}

SaveState failed(std::string &message, const std::string &problem)
{
    message = fill(tr("Cannot save the game: {problem}"), {{"problem", problem}});
    return SaveState::writeFailed;
}

// "This game is not saved: ...", a sentence.
std::string notSaved(const std::string &problem)
{
    return fill(tr("This game is not saved: {problem}."), {{"problem", problem}});
}

// The refusal of a save that is a folder or a device.
std::string notAFile()
{
#ifdef _WIN32
    return CHINESE_RINGS_NAME ": " + fill(tr("{path} is not a file"), {{"path", shownName()}});
#else
    return CHINESE_RINGS_NAME ": " + fill(tr("{path} is not a regular file"), {{"path", shownName()}});
#endif
}

// The refusal of a save that --continue cannot take up, and why.
std::string cannotContinue(const std::string &problem)
{
    return CHINESE_RINGS_NAME ": " + fill(tr("cannot continue the game saved in {path}: {problem}"),
                                          {{"path", shownName()}, {"problem", problem}});
}

std::string unreadableText(const std::string &problem)
{
    return fill(tr("The saved game in {path} cannot be read ({problem}), so it is kept and this game is not saved."),
                {{"path", shownName()}, {"problem", problem}});
}

// The open save's text, or why it is no saved game (text too large, or not
// read at all, or more than the memory at hand holds); record and shape are
// what it holds.
std::string readSave(std::string &text, GameRecord &record, SavedShape &shape)
try {
    if (!readStore(text, largestSave)) {
        return fill(tr("it cannot be read: {problem}"), {{"problem", storeProblem()}});
    }
    if (text.size() > largestSave) {
        return tr("it is far too large for a saved game");
    }
    return text.empty() ? "" : readSavedText(text, record, shape);
} catch (const std::bad_alloc &) {
    std::string().swap(text);  // its memory given back
    return tr("there is not enough memory to read it");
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
        return failed(message, tr("its history is longer than a saved game may be"));
    }
    const std::string problem = replaceStore(text);
    return problem.empty() ? holdWritten(record, text) : failed(message, problem);
}

// The first change of a game that holds no save: it claims the save (unless
// another game holds it), then writes it whole, as a rewrite is written, so
// that a save not complete is never seen under its name. What is there is
// replaced, an empty file too, but not a save that cannot be read, nor one
// that may only be read.
SaveState startSave(const GameRecord &record, std::string &message)
{
    std::string missing;
    if (storeName(missing).empty()) {
        return failed(message, fill(tr("there is no folder for it ({missing})"), {{"missing", missing}}));
    }
    const std::string problem = readyStore();
    if (!problem.empty()) {
        return failed(message, problem);
    }
    const Claim claim = claimStore();
    if (claim == Claim::held || claim == Claim::failed) {
        message = claim == Claim::held ? heldText()
                                       : fill(tr("Cannot save the game: {problem}"), {{"problem", storeProblem()}});
        return claim == Claim::held ? SaveState::heldElsewhere : SaveState::writeFailed;
    }
    bool locked = false;
    const Stored found = openStore(locked, held.unwritable);
    SaveState state = SaveState::saved;
    std::string text;
    GameRecord there = {};
    SavedShape shape = {};
    if (found == Stored::save && !locked) {  // a game of an older release, which locks only the save
        message = heldText();
        state = SaveState::heldElsewhere;
    } else if (found == Stored::notRegular || found == Stored::failed) {
        state = failed(message, storeProblem());
    } else if (found == Stored::save && !held.unwritable.empty()) {
        state = failed(message, held.unwritable);
    } else if (const std::string damage = found == Stored::save ? readSave(text, there, shape) : ""; !damage.empty()) {
        message = unreadableText(damage);
        state = SaveState::keptDamaged;
    } else {
        state = writeJournal(record, message);
    }
    if (state != SaveState::saved) {
        releaseStore();
        held.unwritable.clear();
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

namespace {

// The save claimed (or not) by a new game, and why not where not.
Claim claimForNewGame(SaveClaim &claim)
{
    std::string missing;
    if (storeName(missing).empty()) {
        claim.state = SaveState::writeFailed;
        claim.message =
            fill(tr("This game is not saved: there is no folder for it ({missing})."), {{"missing", missing}});
        return Claim::failed;
    }
    const std::string problem = readyStore();
    const Claim claimed = problem.empty() ? claimStore() : Claim::failed;
    if (claimed == Claim::held || claimed == Claim::failed) {
        releaseStore();
        claim.state = claimed == Claim::held ? SaveState::heldElsewhere : SaveState::writeFailed;
        claim.message = claimed == Claim::held ? heldText() : notSaved(problem.empty() ? storeProblem() : problem);
    }
    return claimed;
}

// What the save that a new game has claimed holds; the claim let go of
// where the game may not write it.
void lookAtClaimed(SaveClaim &claim)
{
    bool locked = false;
    std::string unwritable;
    const Stored found = openStore(locked, unwritable);
    std::string text;
    GameRecord record = {};
    SavedShape shape = {};
    // A save that may only be read is never replaced, whatever it holds.
    if (found == Stored::notRegular || found == Stored::failed) {
        claim.state = SaveState::keptDamaged;
        claim.refusal = found == Stored::notRegular ? notAFile() : "";
        claim.message = found == Stored::failed ? unreadableText(storeProblem()) : "";
    } else if (found == Stored::save && !locked) {  // a game of an older release, which locks only the save
        claim.state = SaveState::heldElsewhere;
        claim.message = heldText();
    } else if (const std::string damage = found == Stored::save ? readSave(text, record, shape) : ""; !damage.empty()) {
        claim.state = SaveState::keptDamaged;
        claim.message = unreadableText(damage);
    } else if (found == Stored::save && !unwritable.empty()) {
        claim.state = SaveState::writeFailed;
        claim.message = notSaved(unwritable);
    }
    if (claim.state != SaveState::notYet) {
        releaseStore();
        return;
    }
    claim.inTheWay = !text.empty() && !finished(record);
    claim.message =
        claim.inTheWay
            ? fill(tr("A game left unfinished is saved: {program} -c takes it up. Your first move here replaces it."),
                   {{"program", CHINESE_RINGS_NAME}})
            : "";
}

}  // namespace

SaveClaim claimSave()
{
    SaveClaim claim = {SaveState::notYet, "", "", false};
    const Claim claimed = claimForNewGame(claim);
    if (claimed == Claim::held || claimed == Claim::failed) {
        return claim;
    }
    lookAtClaimed(claim);
    if (claim.state == SaveState::notYet && claimed == Claim::unguarded) {
        claim.message += (claim.message.empty() ? "" : " ") + unguardedText();
    }
    return claim;
}

SaveState lookAtSave(std::string &message, std::string &refusal)
{
    const SaveClaim claim = claimSave();
    releaseStore();
    message = claim.message;
    refusal = claim.refusal;
    return claim.state;
}

// An empty file, as an interrupted first save of an older release left one,
// is no saved game, and nor is a game that reached its goal. One held by
// another game is read all the same, to say what it holds.
std::string takeUpSave(GameRecord &record, std::string &notice)
{
    notice.clear();
    std::string none = CHINESE_RINGS_NAME ": " + std::string(tr("no game to continue"));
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
    if (found != Stored::save) {
        return found == Stored::notRegular ? notAFile() : cannotContinue(problem);
    }
    const Claim claimed = locked ? claimStore() : Claim::held;
    if (claimed == Claim::failed) {
        const std::string why = storeProblem();
        releaseStore();
        return cannotContinue(why);
    }
    std::string text;
    SavedShape shape = {};
    GameRecord there = {};
    const std::string damage = readSave(text, there, shape);
    if (claimed == Claim::held) {
        releaseStore();
        const std::string place = tr(storeHolderPlace());
        return CHINESE_RINGS_NAME ": " +
               (damage.empty() && !text.empty() && !finished(there)
                    ? fill(tr("the saved game ({game}) is open in {place}: leave it there to take it up here"),
                           {{"game", heldGameText(there)}, {"place", place}})
                    : fill(tr("no game to continue: a game in {place} holds the save"), {{"place", place}}));
    }
    if (!damage.empty() || text.empty() || finished(there)) {
        releaseStore();
        return damage.empty() ? none : cannotContinue(damage);
    }
    record = there;
    held.changes = shape.changes;
    held.size = text.size();
    held.writeWhole = shape.version != 3 || !shape.whole;
    notice = claimed == Claim::unguarded ? unguardedText() : "";
    return "";
}

namespace {

// A game solved that was taken up from a save that may only be read: the
// save is left as it is (it still holds the game as it was taken up), and
// that is said once.
SaveState solvedOverUnwritable(std::string &message)
{
    const std::string problem = removeStore();
    held.unwritable.clear();
    if (problem.empty()) {
        return SaveState::notYet;
    }
    message = fill(tr("The solved game stays in its save: {problem}"), {{"problem", problem}});
    return SaveState::writeFailed;
}

}  // namespace

// The solved game's last change is saved before the save is removed, so
// that a save that cannot be removed holds a finished game, which no one
// takes up.
SaveState keepChange(SaveState state, const GameRecord &record, Change change, std::string &message)
{
    if (state == SaveState::notYet && !finished(record)) {
        return startSave(record, message);
    }
    if (finished(record) && !held.unwritable.empty() &&
        (state == SaveState::saved || state == SaveState::writeFailed)) {
        return solvedOverUnwritable(message);
    }
    if (state != SaveState::saved) {
        return state;
    }
    state = appendChange(record, change, message);
    if (state != SaveState::saved || !finished(record)) {
        return state;
    }
    const std::string problem = removeStore();
    if (!problem.empty()) {
        message = fill(tr("The solved game stays in its save: {problem}"), {{"problem", problem}});
        return SaveState::writeFailed;
    }
    return SaveState::notYet;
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
    const Claim claim = claimStore();
    if ((claim == Claim::taken || claim == Claim::unguarded) && openStore(locked, unwritable) == Stored::save &&
        locked) {
        removeStore();
    }
    releaseStore();
}
