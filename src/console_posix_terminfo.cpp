// The POSIX end's look at the terminfo database (ncurses' libtinfo): how
// many colours the terminal has and whether it has an alternate screen.
// Only a game asks, so the library is opened then, with dlopen, and not
// mapped at every start: a run, --help and --version load nothing for it.
// Without the library a terminal has neither, as one without an entry.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>

#include "console_posix.h"

namespace {

bool looked;
Capabilities capabilities = {0, false};

// The three terminfo calls used, as X/Open Curses declares them (ncurses'
// term.h has const char * where it has char *: the same call).
using SetuptermCall = int (*)(char *, int, int *);
using TigetnumCall = int (*)(char *);
using TigetstrCall = char *(*)(char *);

// The library's names: ncurses' terminfo library first, then ncurses, which
// has its calls inside (built in one piece) or brings that library in; the
// same for ncurses 5 after.
#ifdef __APPLE__
constexpr const char *libraryNames[] = {"libncurses.dylib"};
#else
constexpr const char *libraryNames[] = {"libtinfo.so.6", "libncursesw.so.6", "libncurses.so.6", "libtinfo.so.5",
                                        "libncurses.so.5"};
#endif

// The first of those that opens, left open: the entry it reads stays in it.
void *openLibrary()
{
    for (const char *const name : libraryNames) {
        void *const library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            return library;
        }
    }
    return nullptr;
}

// tigetstr's answer, which is (char *)-1 for a name that is no string.
bool hasString(TigetstrCall tigetstr, const char *name)
{
    const char *const value = tigetstr(const_cast<char *>(name));
    return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1 && value[0] != '\0';
}

}  // namespace

const Capabilities &terminalCapabilities(bool codesWanted)
{
    if (looked || !codesWanted) {
        return capabilities;
    }
    looked = true;
    void *const library = openLibrary();
    if (library == nullptr) {
        return capabilities;
    }
    // POSIX has the object pointer dlsym answers convertible to the function's.
    const auto setupterm = reinterpret_cast<SetuptermCall>(dlsym(library, "setupterm"));
    const auto tigetnum = reinterpret_cast<TigetnumCall>(dlsym(library, "tigetnum"));
    const auto tigetstr = reinterpret_cast<TigetstrCall>(dlsym(library, "tigetstr"));
    if (setupterm == nullptr || tigetnum == nullptr || tigetstr == nullptr) {
        return capabilities;
    }
    int found = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &found) == 0 /* OK */ && found == 1) {
        capabilities.colours = tigetnum(const_cast<char *>("colors"));
        capabilities.alternateScreen = hasString(tigetstr, "smcup");
    }
    return capabilities;
}
