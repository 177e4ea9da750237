// The saved game in a file (save_store.h): $XDG_STATE_HOME/chinese-rings/game
// (~/.local/state/chinese-rings/game by default), %LOCALAPPDATA%\chinese-rings\game
// on Windows, with the lock file game.lock beside it. A save that is a
// symbolic link is read and written where the link points.
#include <string>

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
};

StoreFile store = {noFile, noFile, "", ""};

std::string shownPath(const std::string &path)
{
    return escapedText(path);
}

void letGo(FileHandle &file)
{
    if (file != noFile) {
        closeFile(file);
        file = noFile;
    }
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
            return "cannot make " + shownPath(folder) + ": " + systemProblem();
        }
        if (end == std::string::npos) {
            return "";
        }
    }
}

// The lock file is never replaced, so no rename moves the lock. Where none
// can be made (a folder that may only be read), the save's own lock stands
// alone, as it did before there was a lock file.
bool claimStore()
{
    if (store.lock != noFile || savePath().empty()) {
        return true;
    }
    store.lock = openLockFile(savePath() + ".lock");
    if (store.lock != noFile && !lockFile(store.lock)) {
        letGo(store.lock);
        return false;
    }
    return true;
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
            store.problem =
                opened == Opened::notRegular ? shownPath(savePath()) + " is not a regular file" : systemProblem();
            return opened == Opened::none         ? Stored::none
                   : opened == Opened::notRegular ? Stored::notRegular
                                                  : Stored::failed;
        }
        locked = lockFile(store.file);
        if (!locked || sameFile(store.file, savePath())) {
            if (!unwritable.empty()) {
                unwritable.insert(0, "cannot write " + shownPath(savePath()) + ": ");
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

// To a temporary file in the same folder, locked before it is renamed over
// the save, so that this game holds the save throughout.
std::string replaceStore(const std::string &text)
{
    const std::string temporary = savePath() + "." + std::to_string(processNumber()) + ".new";
    FileHandle file = createTemporary(temporary);
    if (file == noFile) {
        return "cannot write " + shownPath(temporary) + ": " + systemProblem();
    }
    lockFile(file);
    if (!writeText(file, text)) {
        std::string problem = systemProblem();
        letGo(file);
        removeFile(temporary);
        return problem;
    }
    syncFile(file);
    if (!replaceFile(temporary, savePath(), store.file)) {
        std::string problem = "cannot replace " + shownPath(savePath()) + ": " + systemProblem();
        letGo(file);
        removeFile(temporary);
        return problem;
    }
    letGo(store.file);
    store.file = file;
    return "";
}

void removeStore()
{
    removeFile(savePath());
    letGo(store.file);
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
}

std::string storeProblem()
{
    return store.problem;
}
