// The saved game in a file (save_store.h): $XDG_STATE_HOME/chinese-rings/game
// (~/.local/state/chinese-rings/game by default), %LOCALAPPDATA%\chinese-rings\game
// on Windows, with the lock file game.lock beside it. A save that is a
// symbolic link is read and written where the link points.
#include <string>

#include "catalogue.h"
#include "save_file.h"
#include "save_store.h"
#include "shown_text.h"

namespace {

// The file open, the claim held, and the path both go by.
struct StoreFile {
    FileHandle lock;   // the lock file beside the save, locked: this game's claim on it
    FileHandle file;   // the save itself, locked as well
    std::string path;  // the file written: a link's target
    std::string problem;
    bool unguarded;  // the claim was asked for where no locks are kept
};

StoreFile store = {noFile, noFile, "", "", false};

std::string shownPath(const std::string &path)
{
    return escapedText(path);
}

// What the system said went wrong with a file, after what could not be
// done to it: sentence names them "{path}" and "{problem}".
std::string cannot(const char *sentence, const std::string &path, const std::string &problem)
{
    return fill(tr(sentence), {{"path", shownPath(path)}, {"problem", problem}});
}

// A save that is a folder or a device.
std::string notAFile(const std::string &path)
{
#ifdef _WIN32
    return fill(tr("{path} is not a file"), {{"path", path}});
#else
    return fill(tr("{path} is not a regular file"), {{"path", path}});
#endif
}

void letGo(FileHandle &file)
{
    if (file != noFile) {
        closeFile(file);
        file = noFile;
    }
}

// The folder a path is in, and its name there.
std::string folderOf(const std::string &path)
{
    return path.substr(0, path.rfind(separator));
}

std::string nameOf(const std::string &path)
{
    return path.substr(path.rfind(separator) + 1);
}

// The file's path, a link followed, found once for the game.
const std::string &savePath()
{
    if (store.path.empty()) {
        std::string missing;
        const std::string name = storeName(missing);
        store.path = name.empty() ? "" : realPathOf(name);
    }
    return store.path;
}

}  // namespace

std::string storeName(std::string &missing)
{
    const std::string folder = stateFolder(missing);
    return folder.empty() ? "" : folder + separator + "game";
}

// The folder and every folder above it that is missing; a fault names the
// folder wanted.
std::string readyStore()
{
    std::string missing;
    const std::string folder = stateFolder(missing);
    for (size_t end = folder.find(separator, 1);; end = folder.find(separator, end + 1)) {
        if (!makeFolder(folder.substr(0, end))) {
            return cannot(N_("cannot make {path}: {problem}"), folder, systemProblem());
        }
        if (end == std::string::npos) {
            return "";
        }
    }
}

namespace {

// The process that a temporary file of the save is named for ("game.123.new"
// is 123's), or 0 for a file that is none.
int writerOf(const std::string &name, const std::string &saveName)
{
    const std::string begin = saveName + ".";
    const std::string end = ".new";
    if (name.size() <= begin.size() + end.size() || name.size() > begin.size() + end.size() + 9 ||
        name.compare(0, begin.size(), begin) != 0 || name.compare(name.size() - end.size(), end.size(), end) != 0) {
        return 0;
    }
    int number = 0;
    for (size_t at = begin.size(); at < name.size() - end.size(); ++at) {
        if (name[at] < '0' || name[at] > '9') {
            return 0;
        }
        number = number * 10 + (name[at] - '0');
    }
    return number;
}

// The temporary files that games killed while they wrote the save whole
// left behind; one of a game still running is its own to finish.
void removeTemporariesOfEndedGames()
{
    const std::string folder = folderOf(savePath());
    for (const std::string &name : namesIn(folder)) {
        const int writer = writerOf(name, nameOf(savePath()));
        if (writer != 0 && writer != processNumber() && processEnded(writer)) {
            std::string path = folder;
            path += separator;
            removeFile(path + name);
        }
    }
}

}  // namespace

// The lock file is never replaced, so no rename moves the lock. A lock file
// that cannot be opened or locked is a claim that failed, never one taken
// in silence; only a file system that keeps no locks lets the save be
// written unguarded.
Claim claimStore()
{
    if (store.lock != noFile) {
        return Claim::taken;
    }
    if (store.unguarded) {
        return Claim::unguarded;
    }
    if (savePath().empty()) {
        std::string missing;
        storeName(missing);
        store.problem = fill(tr("there is no folder for it ({missing})"), {{"missing", missing}});
        return Claim::failed;
    }
    const std::string lockPath = savePath() + ".lock";
    store.lock = openLockFile(lockPath);
    const Locked locked = store.lock == noFile ? Locked::failed : lockFile(store.lock);
    if (locked != Locked::taken) {
        store.problem = cannot(N_("cannot lock {path}: {problem}"), lockPath, systemProblem());
        letGo(store.lock);
    }
    switch (locked) {
    case Locked::taken:
        removeTemporariesOfEndedGames();
        return Claim::taken;
    case Locked::held:
        return Claim::held;
    case Locked::notKept:
        store.unguarded = true;
        return Claim::unguarded;
    case Locked::failed:
        break;
    }
    return Claim::failed;
}

const char *storeHolderPlace()
{
    return gamePlace;
}

// A file replaced by the game that held it between the opening and the
// lock is looked at again.
Stored openStore(bool &locked, std::string &unwritable)
{
    letGo(store.file);
    locked = false;
    for (;;) {
        unwritable.clear();
        const Opened opened = savePath().empty() ? Opened::none : openExisting(savePath(), store.file, unwritable);
        if (opened != Opened::file) {
            store.problem = opened == Opened::notRegular ? notAFile(shownPath(savePath())) : systemProblem();
            return opened == Opened::none         ? Stored::none
                   : opened == Opened::notRegular ? Stored::notRegular
                                                  : Stored::failed;
        }
        locked = lockFile(store.file) != Locked::held;
        if (!locked || sameFile(store.file, savePath())) {
            if (!unwritable.empty()) {
                unwritable = cannot(N_("cannot write {path}: {problem}"), savePath(), unwritable);
            }
            return Stored::save;
        }
        letGo(store.file);
    }
}

bool readStore(std::string &text, size_t limit)
{
    text.clear();
    char chunk[65536];
    size_t got = 0;
    bool read = false;
    while ((read = readSome(store.file, chunk, sizeof chunk, got)) && got > 0 && text.size() <= limit) {
        text.append(chunk, got);
    }
    store.problem = read ? "" : systemProblem();
    return read;
}

std::string appendToStore(const std::string &line)
{
    return writeText(store.file, line) ? "" : systemProblem();
}

namespace {

// The temporary file given up: closed and removed; problem is what is said.
std::string giveUp(FileHandle &file, const std::string &temporary, const std::string &problem)
{
    letGo(file);
    removeFile(temporary);
    return problem;
}

}  // namespace

// To a temporary file in the same folder, locked before it is renamed over
// the save, so that this game holds the save throughout; on the disk, and
// the folder's entry for it too, before this returns, so that a power cut
// brings back neither the old save nor part of the new one.
std::string replaceStore(const std::string &text)
{
    if (markedReadOnly(savePath())) {
        return cannot(N_("cannot replace {path}: {problem}"), savePath(), systemProblem());
    }
    const std::string temporary = savePath() + "." + std::to_string(processNumber()) + ".new";
    FileHandle file = createTemporary(temporary);
    if (file == noFile) {
        return cannot(N_("cannot write {path}: {problem}"), temporary, systemProblem());
    }
    const Locked locked = lockFile(file);
    if (locked == Locked::held || locked == Locked::failed) {
        return giveUp(file, temporary, cannot(N_("cannot lock {path}: {problem}"), temporary, systemProblem()));
    }
    if (!writeText(file, text) || !syncFile(file)) {
        return giveUp(file, temporary, systemProblem());
    }
    if (!replaceFile(temporary, savePath(), store.file)) {
        return giveUp(file, temporary, cannot(N_("cannot replace {path}: {problem}"), savePath(), systemProblem()));
    }
    letGo(store.file);
    store.file = file;
    if (!syncFolder(folderOf(savePath()))) {
        return cannot(N_("cannot write the folder {path}: {problem}"), folderOf(savePath()), systemProblem());
    }
    return "";
}

// A save made read-only stays, as it would on Windows, on POSIX too.
std::string removeStore()
{
    if (markedReadOnly(savePath())) {
        letGo(store.file);
        return cannot(N_("cannot remove {path}: {problem}"), savePath(), systemProblem());
    }
    const bool removed = removeFile(savePath());
    letGo(store.file);
    return removed ? "" : cannot(N_("cannot remove {path}: {problem}"), savePath(), systemProblem());
}

void closeStore()
{
    letGo(store.file);
}

void releaseStore()
{
    letGo(store.file);
    letGo(store.lock);
    store.path.clear();
    store.unguarded = false;
}

std::string storeProblem()
{
    return store.problem;
}
