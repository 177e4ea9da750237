// Preloaded into the program by the save's cases (LD_PRELOAD), to make
// file calls fail as some systems do, or to watch them:
//   RINGS_FAULT_FLOCK=1     flock fails with ENOLCK, as where no locks are kept
//   RINGS_FAULT_UNLINK=NAME unlink of a path ending in /NAME fails with EACCES
//   RINGS_WATCH_FSYNC=FILE  the path of every file or folder synced is added to FILE
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Call> Call nextCall(const char *name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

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
        const std::string ending = std::string("/") + name;
        const std::string named = path;
        if (named.size() >= ending.size() && named.compare(named.size() - ending.size(), ending.size(), ending) == 0) {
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
        char path[4096] = {};
        const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(file)).c_str(), path, sizeof path - 1);
        FILE *log = fopen(watch, "a");
        if (log != nullptr) {
            fprintf(log, "%s\n", length > 0 ? path : "?");
            fclose(log);
        }
    }
    return nextCall<int (*)(int)>("fsync")(file);
}
