// Preloaded into the program by the save's cases (LD_PRELOAD), to make
// file calls fail as some systems do, or to watch them:
//   RINGS_FAULT_FLOCK=1     flock fails with ENOLCK, as where no locks are kept
//   RINGS_FAULT_UNLINK=NAME unlink of a path ending in /NAME fails with EACCES
//   RINGS_WATCH_FSYNC=FILE  the path of every file or folder synced is added to FILE
//   RINGS_RACE_MKDIR=1      mkdir makes the folder, then fails with EEXIST, as when another game made it
//                           between a look and the call
//   RINGS_HOLD_SAVE=FILE    the first save put in place (renamed to .../game, its claim long taken)
//                           makes FILE.reached first, then waits while FILE is there (ten seconds at
//                           most), so that a test can start a second game meanwhile
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

template <typename Call> Call nextCall(const char *name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// The path a file descriptor is open on, or "?".
std::string pathOf(int file)
{
    char path[4096] = {};
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(file)).c_str(), path, sizeof path - 1);
    return length > 0 ? path : "?";
}

bool endsWith(const std::string &text, const std::string &ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void holdAtSave(const char *path)
{
    static bool held = false;
    const char *hold = getenv("RINGS_HOLD_SAVE");
    if (hold == nullptr || held || !endsWith(path, "/game")) {
        return;
    }
    held = true;
    FILE *reached = fopen((std::string(hold) + ".reached").c_str(), "w");
    if (reached != nullptr) {
        fclose(reached);
    }
    const timespec pause = {0, 10 * 1000 * 1000};
    for (int waited = 0; waited < 1000 && access(hold, F_OK) == 0; ++waited) {
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

extern "C" int rename(const char *from, const char *to)
{
    holdAtSave(to);
    return nextCall<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int mkdir(const char *path, mode_t mode)
{
    const auto next = nextCall<int (*)(const char *, mode_t)>("mkdir");
    if (getenv("RINGS_RACE_MKDIR") != nullptr && next(path, mode) == 0) {
        errno = EEXIST;
        return -1;
    }
    return next(path, mode);
}

extern "C" int flock(int file, int operation)
{
    if (getenv("RINGS_FAULT_FLOCK") != nullptr) {
        errno = ENOLCK;
        return -1;
    }
    return nextCall<int (*)(int, int)>("flock")(file, operation);
}

extern "C" int unlink(const char *path)
{
    const char *name = getenv("RINGS_FAULT_UNLINK");
    if (name != nullptr) {
        if (endsWith(path, std::string("/") + name)) {
            errno = EACCES;
            return -1;
        }
    }
    return nextCall<int (*)(const char *)>("unlink")(path);
}

extern "C" int fsync(int file)
{
    const char *watch = getenv("RINGS_WATCH_FSYNC");
    if (watch != nullptr) {
        FILE *log = fopen(watch, "a");
        if (log != nullptr) {
            fprintf(log, "%s\n", pathOf(file).c_str());
            fclose(log);
        }
    }
    return nextCall<int (*)(int)>("fsync")(file);
}
