#include "save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shown_text.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <ctime>
#endif

namespace {

// The largest save read, and so the largest written: far more than any
// game's history needs, far less than would make reading it slow.
constexpr size_t largestSave = 64UL * 1024 * 1024;

constexpr char heldNotice[] = "Another " CHINESE_RINGS_NAME " is playing the saved game: this one is not saved";

// What opening a save that may be there found.
enum class Opened { file, none, notRegular, failed };

#ifdef _WIN32
using FileHandle = HANDLE;
const FileHandle noFile = INVALID_HANDLE_VALUE;
constexpr char separator = '\\';

std::wstring wide(const std::string &text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &result[0], length);
    result.resize(result.size() - 1);
    return result;
}

std::string narrow(const wchar_t *text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], length, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

std::string stateFolder(std::string &missing)
{
    const wchar_t *local = _wgetenv(L"LOCALAPPDATA");
    missing = "LOCALAPPDATA is not set";
    return local != nullptr && local[0] != L'\0' ? narrow(local) + "\\" CHINESE_RINGS_NAME : "";
}

std::string systemProblem()
{
    const DWORD error = GetLastError();
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string problem(text, length);
    problem.erase(problem.find_last_not_of(" .\r\n") + 1);
    return problem.empty() ? "error " + std::to_string(error) : problem;
}

bool makeFolder(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            SetLastError(ERROR_DIRECTORY);
        }
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    return CreateDirectoryW(wide(path).c_str(), nullptr) != 0;
}

// Shared for reading, writing and deleting, so that another game can see
// the lock, and a rename can replace the file while it is open.
FileHandle openFile(const std::string &path, DWORD disposition)
{
    return CreateFileW(wide(path).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

Opened openExisting(const std::string &path, FileHandle &file, std::string & /*unwritable*/)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Opened::notRegular;
    }
    file = openFile(path, OPEN_EXISTING);
    if (file == noFile) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::none : Opened::failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        file = noFile;
        return Opened::notRegular;
    }
    return Opened::file;
}

FileHandle createTemporary(const std::string &path)
{
    return openFile(path, CREATE_ALWAYS);
}

FileHandle openLockFile(const std::string &path)
{
    const FileHandle file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != noFile && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return noFile;
    }
    return file;
}

// A byte far past the end is locked, so that the lock keeps no one from
// reading the file.
bool lockFile(FileHandle file)
{
    OVERLAPPED where = {};
    where.Offset = 0xffffffff;
    where.OffsetHigh = 0x7fffffff;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0) {
        return true;
    }
    return GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING;
}

bool sameFile(FileHandle file, const std::string &path)
{
    const FileHandle other = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION mine = {};
    BY_HANDLE_FILE_INFORMATION theirs = {};
    const bool known = other != noFile && GetFileInformationByHandle(file, &mine) != 0 &&
                       GetFileInformationByHandle(other, &theirs) != 0;
    if (other != noFile) {
        CloseHandle(other);
    }
    return known && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
           mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

bool readSome(FileHandle file, char *into, size_t room, size_t &got)
{
    DWORD read = 0;
    const bool done = ReadFile(file, into, static_cast<DWORD>(room), &read, nullptr) != 0;
    got = read;
    return done;
}

bool writeText(FileHandle file, const std::string &text)
{
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
           written == text.size();
}

void syncFile(FileHandle file)
{
    FlushFileBuffers(file);
}

void closeFile(FileHandle file)
{
    CloseHandle(file);
}

// The file replaced is let go of first: Windows replaces no file that is
// open. The new one is locked already, so that the save is held again at
// once.
bool replaceFile(const std::string &from, const std::string &to, FileHandle &replaced)
{
    if (replaced != noFile) {
        CloseHandle(replaced);
        replaced = noFile;
    }
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeFile(const std::string &path)
{
    DeleteFileW(wide(path).c_str());
}

std::string realPathOf(const std::string &path)
{
    return path;
}

int processNumber()
{
    return _getpid();
}
#else
using FileHandle = int;
constexpr FileHandle noFile = -1;
constexpr char separator = '/';

// XDG_STATE_HOME counts only as an absolute path, as the XDG rules say.
std::string stateFolder(std::string &missing)
{
    const char *state = getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/" CHINESE_RINGS_NAME;
    }
    const char *home = getenv("HOME");
    missing = state != nullptr && state[0] != '\0' ? "XDG_STATE_HOME is not an absolute path and HOME is not set"
                                                   : "XDG_STATE_HOME and HOME are not set";
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/state/" CHINESE_RINGS_NAME : "";
}

std::string systemProblem()
{
    return strerror(errno);
}

bool makeFolder(const std::string &path)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) == 0) {
        errno = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(info.st_mode);
    }
    return mkdir(path.c_str(), 0700) == 0;
}

constexpr int openFlags = O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Opened without blocking, so that a FIFO cannot hold the game up, and
// looked at before and after: only a regular file is read. One that may
// only be read is read, and writing it fails with why it cannot be opened.
Opened openExisting(const std::string &path, FileHandle &file, std::string &unwritable)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Opened::none : Opened::failed;
    }
    if (!S_ISREG(info.st_mode)) {
        return Opened::notRegular;
    }
    file = open(path.c_str(), O_RDWR | openFlags);
    if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        unwritable = systemProblem();
        file = open(path.c_str(), O_RDONLY | openFlags);
    }
    if (file < 0) {
        return errno == ENOENT ? Opened::none : errno == EISDIR ? Opened::notRegular : Opened::failed;
    }
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        file = noFile;
        return Opened::notRegular;
    }
    return Opened::file;
}

FileHandle createTemporary(const std::string &path)
{
    return open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | openFlags, 0666);
}

// Made where it is missing; one that may only be read locks as well.
FileHandle openLockFile(const std::string &path)
{
    FileHandle file = open(path.c_str(), O_RDWR | O_CREAT | openFlags, 0666);
    if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        file = open(path.c_str(), O_RDONLY | openFlags);
    }
    struct stat info = {};
    if (file >= 0 && (fstat(file, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(file);
        return noFile;
    }
    return file;
}

// Where the file system keeps no locks, the game goes on without one.
bool lockFile(FileHandle file)
{
    return flock(file, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// The file opened is still the one the path names: not replaced by another
// game between the opening and the lock.
bool sameFile(FileHandle file, const std::string &path)
{
    struct stat mine = {};
    struct stat named = {};
    return fstat(file, &mine) == 0 && stat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
           mine.st_ino == named.st_ino;
}

bool readSome(FileHandle file, char *into, size_t room, size_t &got)
{
    ssize_t read = -1;
    do {
        read = ::read(file, into, room);
    } while (read < 0 && errno == EINTR);
    got = read > 0 ? static_cast<size_t>(read) : 0;
    return read >= 0;
}

// A SIGXFSZ that the write raised while the signal is blocked (the console
// blocks the signals it waits for) is taken here, so that it never arrives.
void dropFileSizeSignal()
{
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, SIGXFSZ);
        const timespec none = {0, 0};
        sigtimedwait(&only, nullptr, &none);
    }
}

// One write, with SIGXFSZ ignored meanwhile, so that a limit on the file's
// size is an error like any other rather than the end of the game. Were a
// write cut short, the rest is tried once more for the reason.
bool writeText(FileHandle file, const std::string &text)
{
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(file, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            errno = written == 0 ? ENOSPC : errno;
            break;
        }
        done += static_cast<size_t>(written);
    }
    const int error = errno;
    dropFileSizeSignal();
    sigaction(SIGXFSZ, &before, nullptr);
    errno = error;
    return done == text.size();
}

void syncFile(FileHandle file)
{
    fsync(file);
}

void closeFile(FileHandle file)
{
    close(file);
}

// The file replaced stays open, and so locked, until the caller lets it go.
bool replaceFile(const std::string &from, const std::string &to, FileHandle & /*replaced*/)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string &path)
{
    unlink(path.c_str());
}

// Where a symbolic link points, so that the link stays and its file is
// written: the file's own path, or the path itself where it names nothing
// yet, or where a link that points nowhere yet points.
std::string realPathOf(const std::string &path)
{
    std::string named = path;
    for (int links = 0; links < 40; ++links) {
        char *real = realpath(named.c_str(), nullptr);
        if (real != nullptr) {
            named = real;
            free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's buffer
            return named;
        }
        char target[PATH_MAX] = {};
        const ssize_t length = readlink(named.c_str(), target, sizeof target - 1);
        if (length <= 0) {
            return named;
        }
        const std::string to(target, static_cast<size_t>(length));
        if (to[0] == '/') {
            named = to;
        } else {
            named.erase(named.rfind('/') + 1);
            named += to;
        }
    }
    return named;
}

int processNumber()
{
    return static_cast<int>(getpid());
}
#endif

// The save that this game holds, and what the next write must know of it.
struct HeldSave {
    FileHandle lock;         // the lock file beside the save, locked: this game's claim on it
    FileHandle file;         // the save itself, locked as well
    std::string path;        // the file written: a link's target
    size_t changes;          // its lines after the header
    size_t size;             // its bytes
    bool writeWhole;         // the next change writes it whole: an older format, or a last line not whole
    std::string unwritable;  // why it may only be read, if so
};

HeldSave held = {noFile, noFile, "", 0, 0, false, ""};

std::string shownPath(const std::string &path)
{
    return escapedText(path);
}

// Makes the folder and every folder above it that is missing; a fault
// names the folder wanted.
std::string makeFolders(const std::string &folder)
{
    for (size_t end = folder.find(separator, 1);; end = folder.find(separator, end + 1)) {
        if (!makeFolder(folder.substr(0, end))) {
            return "cannot make " + shownPath(folder) + ": " + systemProblem();
        }
        if (end == std::string::npos) {
            return "";
        }
    }
}

// The whole file as it is, up to a byte more than the largest save.
bool readWhole(FileHandle file, std::string &text)
{
    text.clear();
    char chunk[65536];
    size_t got = 0;
    bool read = false;
    while ((read = readSome(file, chunk, sizeof chunk, got)) && got > 0 && text.size() <= largestSave) {
        text.append(chunk, got);
    }
    return read;
}

void letGo(FileHandle &file)
{
    if (file != noFile) {
        closeFile(file);
        file = noFile;
    }
}

// This game's claim on the save: the lock file beside it, locked. That file
// is never replaced, so no rename can move the lock, and the claim is taken
// before the save's first byte is written. Where no lock file can be made
// (a folder that may only be read), the save's own lock stands alone, as it
// did before there was a lock file.
bool claimSave(const std::string &path)
{
    if (held.lock != noFile) {
        return true;
    }
    held.lock = openLockFile(path + ".lock");
    if (held.lock != noFile && !lockFile(held.lock)) {
        letGo(held.lock);
        return false;
    }
    return true;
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
#ifdef _WIN32
        Sleep(10);
#else
        const timespec moment = {0, 10 * 1000 * 1000};
        nanosleep(&moment, nullptr);
#endif
    }
}
#else
void holdFirstSave() {}
#endif

// The save opened and locked: Opened::file with file held, or why not;
// locked is false where another game holds it.
Opened openAndLock(const std::string &path, FileHandle &file, bool &locked, std::string &unwritable)
{
    for (;;) {
        unwritable.clear();
        const Opened opened = openExisting(path, file, unwritable);
        if (opened != Opened::file) {
            return opened;
        }
        locked = lockFile(file);
        if (!locked || sameFile(file, path)) {
            return Opened::file;
        }
        letGo(file);  // replaced by the game that held it meanwhile: look again
    }
}

SaveState failed(std::string &message, const std::string &problem)
{
    message = "Cannot save the game: " + problem;
    return SaveState::writeFailed;
}

std::string unreadableText(const std::string &path, const std::string &problem)
{
    return "The saved game in " + shownPath(path) + " cannot be read (" + problem +
           "), so it is kept and this game is not saved.";
}

// The held file is the record's journal, text, written whole: its lines are
// the steps and the undos past them.
SaveState holdWritten(const GameRecord &record, const std::string &text)
{
    held.changes = record.steps.size() - 1 + (record.steps.size() - 1 - record.at);
    held.size = text.size();
    held.writeWhole = false;
    return SaveState::saved;
}

// The journal whole, to a temporary file locked before it is renamed over
// the save, so that this game holds the save throughout.
SaveState writeJournal(const GameRecord &record, std::string &message)
{
    const std::string text = savedText(record);
    if (text.size() > largestSave) {
        return failed(message, "its history is longer than a saved game may be");
    }
    const std::string temporary = held.path + "." + std::to_string(processNumber()) + ".new";
    FileHandle file = createTemporary(temporary);
    if (file == noFile) {
        return failed(message, "cannot write " + shownPath(temporary) + ": " + systemProblem());
    }
    lockFile(file);
    if (!writeText(file, text)) {
        const std::string problem = systemProblem();
        letGo(file);
        removeFile(temporary);
        return failed(message, problem);
    }
    syncFile(file);
    if (!replaceFile(temporary, held.path, held.file)) {
        const std::string problem = "cannot replace " + shownPath(held.path) + ": " + systemProblem();
        letGo(file);
        removeFile(temporary);
        return failed(message, problem);
    }
    letGo(held.file);
    held.file = file;
    return holdWritten(record, text);
}

// Why the file open at file is no save that may be replaced: empty for
// one that is a saved game or empty, else what is wrong with it.
std::string damageOf(FileHandle file)
{
    std::string text;
    GameRecord record = {};
    if (!readWhole(file, text)) {
        return "it cannot be read: " + systemProblem();
    }
    if (text.size() > largestSave) {
        return "it is far too large for a saved game";
    }
    return text.empty() ? "" : readSavedText(text, record);
}

// The first change of a game that holds no save: it claims the save (unless
// another game holds it), then writes it whole, as a rewrite is written, so
// that a save not complete is never seen under its name. What is there is
// replaced, an empty file too, but not a save that cannot be read.
SaveState startSave(const GameRecord &record, std::string &message)
{
    std::string missing;
    const std::string folder = stateFolder(missing);
    if (folder.empty()) {
        return failed(message, "there is no folder for it (" + missing + ")");
    }
    const std::string problem = makeFolders(folder);
    if (!problem.empty()) {
        return failed(message, problem);
    }
    held.path = realPathOf(folder + separator + "game");
    if (!claimSave(held.path)) {
        message = heldNotice;
        return SaveState::heldElsewhere;
    }
    holdFirstSave();
    bool locked = false;
    const Opened opened = openAndLock(held.path, held.file, locked, held.unwritable);
    SaveState state = SaveState::saved;
    if (opened == Opened::file && !locked) {  // a game of an older release, which locks only the save
        message = heldNotice;
        state = SaveState::heldElsewhere;
    } else if (opened == Opened::notRegular || opened == Opened::failed) {
        state = failed(message, opened == Opened::notRegular ? shownPath(held.path) + " is not a regular file"
                                                             : systemProblem());
    } else if (const std::string damage = opened == Opened::file ? damageOf(held.file) : ""; !damage.empty()) {
        message = unreadableText(folder + separator + "game", damage);
        state = SaveState::keptDamaged;
    } else {
        state = writeJournal(record, message);
    }
    if (state != SaveState::saved) {
        letGo(held.file);
        letGo(held.lock);
    }
    return state;
}

// A change of a game that holds its save: one line, or the journal whole
// where it has grown much longer than the game.
SaveState appendChange(const GameRecord &record, Change change, std::string &message)
{
    if (!held.unwritable.empty()) {
        return failed(message, "cannot write " + shownPath(held.path) + ": " + held.unwritable);
    }
    const std::string line = changeLine(record, change);
    const size_t reach = 2 * record.steps.size();
    if (held.writeWhole || held.changes > 2 * reach + 256 || held.size + line.size() > largestSave) {
        return writeJournal(record, message);
    }
    if (!writeText(held.file, line)) {
        return failed(message, systemProblem());
    }
    ++held.changes;
    held.size += line.size();
    return SaveState::saved;
}

void removeSave()
{
    removeFile(held.path);
    letGo(held.file);
    letGo(held.lock);
}

}  // namespace

std::string savedGamePath()
{
    std::string missing;
    const std::string folder = stateFolder(missing);
    return folder.empty() ? "" : folder + separator + "game";
}

SaveState lookAtSave(std::string &message, std::string &refusal)
{
    const std::string path = savedGamePath();
    if (path.empty()) {
        return SaveState::notYet;
    }
    const std::string real = realPathOf(path);
    FileHandle file = noFile;
    bool locked = false;
    std::string unwritable;
    const Opened opened = openAndLock(real, file, locked, unwritable);
    if (opened == Opened::notRegular) {
        refusal = CHINESE_RINGS_NAME ": " + shownPath(path) + " is not a regular file";
        return SaveState::keptDamaged;
    }
    if (opened == Opened::failed) {
        message = unreadableText(path, systemProblem());
        return SaveState::keptDamaged;
    }
    const bool claimed = claimSave(real);
    letGo(held.lock);
    if (!claimed || (opened == Opened::file && !locked)) {
        letGo(file);
        message = heldNotice;
        return SaveState::heldElsewhere;
    }
    if (opened == Opened::none) {
        return SaveState::notYet;
    }
    std::string text;
    const bool read = readWhole(file, text);
    letGo(file);
    GameRecord record = {};
    const std::string problem = !read                       ? "it cannot be read: " + systemProblem()
                                : text.size() > largestSave ? "it is far too large for a saved game"
                                : text.empty()              ? ""
                                                            : readSavedText(text, record);
    if (!problem.empty()) {
        message = unreadableText(path, problem);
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
    const std::string path = savedGamePath();
    const std::string none = CHINESE_RINGS_NAME ": no game to continue";
    if (path.empty()) {
        return none;
    }
    held.path = realPathOf(path);
    bool locked = false;
    const Opened opened = openAndLock(held.path, held.file, locked, held.unwritable);
    if (opened == Opened::none) {
        return none;
    }
    const std::string cannot = CHINESE_RINGS_NAME ": cannot continue the game saved in " + shownPath(path) + ": ";
    if (opened != Opened::file) {
        return opened == Opened::notRegular ? CHINESE_RINGS_NAME ": " + shownPath(path) + " is not a regular file"
                                            : cannot + systemProblem();
    }
    if (!locked || !claimSave(held.path)) {
        letGo(held.file);
        return CHINESE_RINGS_NAME ": the saved game is being played in another terminal";
    }
    std::string text;
    const bool read = readWhole(held.file, text);
    SavedShape shape = {};
    const std::string problem = !read                       ? "it cannot be read: " + systemProblem()
                                : text.size() > largestSave ? "it is far too large for a saved game"
                                : text.empty()              ? ""
                                                            : readSavedText(text, record, shape);
    if (!problem.empty() || text.empty()) {
        letGoOfSave();
        return text.empty() && read ? none : cannot + problem;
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
            removeSave();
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
    letGo(held.file);
    letGo(held.lock);
}
