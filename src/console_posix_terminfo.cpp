// The POSIX end's look at the terminfo database (ncurses' libtinfo): how
// many colours the terminal has and whether it has an alternate screen. On
// its own because term.h defines macros (lines, columns) that other code uses
// as names. Built without terminfo, a terminal has neither.
#include <unistd.h>

#include <cstdint>

#include "console_posix.h"
#ifdef CHINESE_RINGS_TERMINFO
#include <term.h>
#endif

namespace {

bool looked;
Capabilities capabilities = {0, false};

#ifdef CHINESE_RINGS_TERMINFO
// tigetstr's answer, which is (char *)-1 for a name that is no string.
bool hasString(const char *name)
{
    const char *const value = tigetstr(const_cast<char *>(name));
    return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1 && value[0] != '\0';
}
#endif

}  // namespace

const Capabilities &terminalCapabilities(bool codesWanted)
{
    if (looked || !codesWanted) {
        return capabilities;
    }
    looked = true;
#ifdef CHINESE_RINGS_TERMINFO
    int found = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &found) == 0 /* OK */ && found == 1) {
        capabilities.colours = tigetnum(const_cast<char *>("colors"));
        capabilities.alternateScreen = hasString("smcup");
    }
#endif
    return capabilities;
}
