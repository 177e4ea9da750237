// The file calls of save_file.h on POSIX: open, flock, rename, realpath.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "catalogue.h"
#include "save_file.h"

const FileHandle noFile = -1;
const char separator = '/';
const char gamePlace[] = N_("another terminal");

namespace {

constexpr int openFlags = O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

int lastError = 0;              // the error of the last call here that failed, taken as it failed
constexpr int notRegular = -1;  // a lastError of ours: what was opened is not a regular file

// Keeps the error that made a call fail: false, for the call to return.
bool failedWith(int error)
{
    lastError = error;
    return false;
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

}  // namespace

// XDG_STATE_HOME counts only as an absolute path, as the XDG rules say.
std::string stateFolder(std::string &missing)
{
    const char *state = getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/" CHINESE_RINGS_NAME;
    }
    const char *home = getenv("HOME");
    missing = state != nullptr && state[0] != '\0' ? tr("XDG_STATE_HOME is not an absolute path and HOME is not set")
                                                   : tr("XDG_STATE_HOME and HOME are not set");
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/state/" CHINESE_RINGS_NAME : "";
}

std::string systemProblem()
{
    return lastError == notRegular ? tr("it is not a regular file") : strerror(lastError);
}

bool makeFolder(const std::string &path)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) || failedWith(ENOTDIR);
    }
    if (mkdir(path.c_str(), 0700) == 0) {
        return true;
    }
    // Another game may make it between the look and the call: a folder there is as good.
    const int error = errno;
    return (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) || failedWith(error);
}

// Opened without blocking, so that a FIFO cannot hold the game up, and
// looked at before and after: only a regular file is read. One that may
// only be read is read, and writing it fails with why it cannot be opened.
Opened openExisting(const std::string &path, FileHandle &file, std::string &unwritable)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) {
        failedWith(errno);
        return lastError == ENOENT || lastError == ENOTDIR ? Opened::none : Opened::failed;
    }
    if (!S_ISREG(info.st_mode)) {
        return Opened::notRegular;
    }
    if (markedReadOnly(path)) {
        unwritable = systemProblem();
        file = open(path.c_str(), O_RDONLY | openFlags);
    } else {
        file = open(path.c_str(), O_RDWR | openFlags);
        if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            unwritable = strerror(errno);
            file = open(path.c_str(), O_RDONLY | openFlags);
        }
    }
    if (file < 0) {
        failedWith(errno);
        return lastError == ENOENT ? Opened::none : lastError == EISDIR ? Opened::notRegular : Opened::failed;
    }
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        file = noFile;
        return Opened::notRegular;
    }
    return Opened::file;
}

bool markedReadOnly(const std::string &path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0 &&
           !failedWith(EACCES);
}

FileHandle createTemporary(const std::string &path)
{
    const FileHandle file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | openFlags, 0666);
    if (file < 0) {
        failedWith(errno);
    }
    return file;
}

// Made where it is missing; one that may only be read locks as well. What
// is not a regular file (a link to a device, a FIFO) is no lock file.
FileHandle openLockFile(const std::string &path)
{
    FileHandle file = open(path.c_str(), O_RDWR | O_CREAT | openFlags, 0666);
    if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        const int error = errno;
        file = open(path.c_str(), O_RDONLY | openFlags);
        errno = file < 0 && errno == ENOENT ? error : errno;
    }
    if (file < 0) {
        failedWith(errno);
        return noFile;
    }
    struct stat info = {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        failedWith(notRegular);
        close(file);
        return noFile;
    }
    return file;
}

Locked lockFile(FileHandle file)
{
    if (flock(file, LOCK_EX | LOCK_NB) == 0) {
        return Locked::taken;
    }
    failedWith(errno);
    if (lastError == EWOULDBLOCK) {
        return Locked::held;
    }
    return lastError == ENOLCK || lastError == EOPNOTSUPP || lastError == ENOSYS ? Locked::notKept : Locked::failed;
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
    return read >= 0 || failedWith(errno);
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
    return done == text.size() || failedWith(error);
}

bool syncFile(FileHandle file)
{
    return fsync(file) == 0 || failedWith(errno);
}

// A close interrupted by a signal has closed the file all the same (Linux,
// and POSIX leaves it open to say): it is not tried again.
bool closeFile(FileHandle file)
{
    return close(file) == 0 || errno == EINTR || failedWith(errno);
}

// The file replaced stays open, and so locked, until the caller lets it go.
bool replaceFile(const std::string &from, const std::string &to, FileHandle & /*replaced*/)
{
    return rename(from.c_str(), to.c_str()) == 0 || failedWith(errno);
}

bool removeFile(const std::string &path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT || failedWith(errno);
}

// A rename is an entry of the folder: until the folder is written, a power
// cut may bring the old entry back.
bool syncFolder(const std::string &folder)
{
    const int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) {
        return failedWith(errno);
    }
    const bool synced = fsync(file) == 0 || errno == EINVAL || failedWith(errno);  // EINVAL: no folder sync there
    close(file);
    return synced;
}

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *const listing = opendir(folder.c_str());
    if (listing == nullptr) {
        failedWith(errno);
        return names;
    }
    // One thread reads this listing, and readdir_r is deprecated for readdir.
    // cppcheck-suppress readdirCalled
    while (const dirent *entry = readdir(listing)) {
        names.emplace_back(entry->d_name);
    }
    closedir(listing);
    return names;
}

// Signal 0 only asks whether the process is there; one of another user's
// that is there answers EPERM.
bool processEnded(int number)
{
    return number > 0 && kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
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