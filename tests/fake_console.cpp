/*
 * Answers the core's platform calls from one shared GameConsole record, a byte sink and an event
 * log, so that a run or a game plays out with no terminal and no real waiting. Keys and input come
 * from scripts in that record and time is its `now` field, while writes, screens and messages are
 * kept there or in the sink for a test to compare. The saved game is directed through the
 * environment to a temporary folder, made once per process and removed at exit.
 */
#include "fake_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#ifdef _WIN32
#include <direct.h>
#include <process.h>
#include <windows.h>
#endif

#include "console.h"
#include "console_platform.h"
#include "save_store.h"
#include "saved_game.h"

namespace {

std::string sink;   // what reached standard output
bool endRequested;  // a scripted ending signal came
constexpr long long nanosecondsPerMillisecond = 1000000;

std::string savedGameIn(const std::string &folder)
{
    const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
    return folder + separator + "chinese-rings" + separator + "game";
}

std::string blockerIn(const std::string &folder)
{
    return folder + (folder.find('\\') != std::string::npos ? "\\" : "/") + "not-a-folder";
}

void removeStateFolder()
{
    // The folder is already made when this runs, so the call only points the environment back at
    // it and deletes the saved game.
    const std::string folder = emptyStateFolder();
    const std::string saved = savedGameIn(folder);
    remove(saved.c_str());
    remove(blockerIn(folder).c_str());
    // Dropping five characters cuts off "/game", which leaves the chinese-rings folder. The files
    // go first and the outer folder last, because rmdir removes only an empty folder.
    rmdir(saved.substr(0, saved.size() - 5).c_str());
    rmdir(folder.c_str());
}

void pointStateAt(const std::string &folder)
{
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", folder.c_str());
#else
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
#endif
}

void record(ConsoleCall call, size_t buffered)
{
    // With 100 bytes in the sink and 20 still in the core's buffer, the event is logged at 120.
    consoleLog().push_back({call, static_cast<long>(sink.size() + buffered)});
}

}  // namespace

const char *const promptLineEnd = "\n";

std::vector<ConsoleEvent> &consoleLog()
{
    static std::vector<ConsoleEvent> log;
    return log;
}

const std::string &sinkBytes()
{
    return sink;
}

void beginCapture()
{
    gameConsole().interactive = false;  // a person and a failing sink only where a test sets them after this
    gameConsole().writeError = 0;
    sink.clear();
    consoleLog().clear();
    openConsole({false, 1});
}

std::string endCapture()
{
    // Has to come before the sink is read, since output may still be waiting in the core's buffer.
    finishOutput();
    return sink;
}

GameConsole &gameConsole()
{
    static GameConsole console;
    return console;
}

bool consoleIsInteractive()
{
    return gameConsole().interactive;
}

bool consoleCanRedraw()
{
    return gameConsole().interactive;
}

bool platformStart()
{
    return false;
}

void platformOpen(ConsoleUse use)
{
    // An ending signal scripted for an earlier run must not end this one.
    endRequested = false;
    if (use == ConsoleUse::game) {
        gameConsole().clicks = false;
        ++gameConsole().openings;
    }
    gameConsole().open = use != ConsoleUse::frames;
}

void platformReportClicks()
{
    gameConsole().clicks = true;
}

bool platformInteractive()
{
    return gameConsole().interactive;
}

bool platformTakeIfOurs(Cursor /*cursor*/, std::string & /*out*/)
{
    return gameConsole().interactive;
}

bool platformTakeOrWait(Cursor cursor, std::string & /*out*/)
{
    gameConsole().cursorShown = cursor == Cursor::shown;
    return !endRequested;
}

int platformTimesTaken()
{
    return gameConsole().timesTaken;
}

// cppcheck-suppress constParameter ; the platform's own ends add to it
void platformClearForFrame(std::string &out)
{
    record(ConsoleCall::clear, out.size());
}

void platformPutScreen(const char *screen, std::string & /*out*/)
{
    if (!gameConsole().open) {
        throw std::logic_error("drawn on a screen that is not open");
    }
    gameConsole().screens.emplace_back(screen);
    if (gameConsole().watchSave) {
        std::string text;
        FILE *file = fopen(savedGamePath().c_str(), "rb");
        // With no file the loop never starts, and an empty text is still added, so each watched
        // drawing has its entry.
        for (int c = file != nullptr ? fgetc(file) : EOF; c != EOF; c = fgetc(file)) {
            text += static_cast<char>(c);
        }
        if (file != nullptr) {
            fclose(file);
        }
        gameConsole().savesAtDraws.push_back(text);
    }
}

bool platformPlacesText()
{
    return gameConsole().placesText;
}

int platformReadKey(ConsoleDeadline deadline)
{
    GameConsole &console = gameConsole();
    // A negative deadline is kept as it came, since dividing would turn -1 into 0; 2500000000 ns
    // is logged as 2500.
    console.deadlines.push_back(deadline < 0 ? deadline : deadline / nanosecondsPerMillisecond);
    const int key = console.keys.empty() ? (deadline != noDeadline ? keyTimeout : keyEnd) : console.keys.front();
    if (!console.keys.empty()) {
        console.keys.erase(console.keys.begin());
    }
    // Holds for a scripted keyTimeout as well as for a script that has run out. The clock never
    // moves back, even for a deadline already past.
    if (key == keyTimeout && deadline >= 0) {
        console.now = std::max(console.now, deadline / nanosecondsPerMillisecond);
    }
    if (key == scriptStop) {
        ++console.timesTaken;
        return keyInterrupted;
    }
    if (key == keyEndRequest) {
        endRequested = true;
        return keyInterrupted;
    }
    return key;
}

long platformReadInput(char *into, size_t room)
{
    GameConsole &console = gameConsole();
    console.longestRead = std::max(console.longestRead, room);
    // Reads are numbered from 0 by the value before the increment: endSignalAtRead 2 lets two
    // reads through and fails the third. The default -1 matches none. Once an end is requested,
    // every later read fails too, uncounted.
    if (endRequested || console.reads++ == console.endSignalAtRead) {
        endRequested = true;
        return -1;
    }
    if (console.input.empty()) {
        return 0;
    }
    std::string &next = console.input.front();
    // A read never joins two scripted texts, and a long one is handed out in pieces: "abcdef" with
    // room for 4 gives "abcd", then "ef".
    const size_t size = std::min(room, next.size());
    next.copy(into, size);
    next.erase(0, size);
    if (next.empty()) {
        console.input.erase(console.input.begin());
    }
    return static_cast<long>(size);
}

void platformDropTypedKeys() {}

ConsoleDeadline platformNow()
{
    return gameConsole().now * nanosecondsPerMillisecond;
}

void platformSleepUntil(ConsoleDeadline deadline)
{
    record(ConsoleCall::hold, 0);
    gameConsole().now = std::max(gameConsole().now, deadline / nanosecondsPerMillisecond);
}

int platformWrite(const char *text, size_t size)
{
    // A failing write leaves the sink untouched.
    if (gameConsole().writeError != 0) {
        return gameConsole().writeError;
    }
    sink.append(text, size);
    return 0;
}

void platformWriteMessage(const char *text)
{
    gameConsole().messages += text;
}

void platformWriteIn(const char * /*charset*/) {}

void platformGiveBack()
{
    record(ConsoleCall::giveBack, 0);
    gameConsole().open = false;
}

bool platformEndRequested()
{
    return endRequested;
}

void platformEndAsRequested()
{
    // Throwing keeps control from returning to the core, as a real end would, and takes it back to
    // the test.
    throw ProgramEnd{-1};
}

void platformEnd(int status)
{
    gameConsole().endedWith = status;
    throw ProgramEnd{status};
}

ScreenSize terminalSize()
{
    return {gameConsole().columns, gameConsole().lines};
}

bool consoleHasColours()
{
    return false;
}

std::string savedGamePath()
{
    std::string missing;
    return storeName(missing);
}

std::string emptyStateFolder()
{
    static std::string folder;
    if (folder.empty()) {
#ifdef _WIN32
        char base[MAX_PATH + 1] = {};
        GetTempPathA(sizeof base, base);
        folder = std::string(base) + "rings-test-" + std::to_string(_getpid());
        _mkdir(folder.c_str());
#else
        const char *base = getenv("TMPDIR");
        // TMPDIR counts only as an absolute path. mkdtemp writes the folder's final name over the
        // X's, so it needs the string's own buffer.
        std::string name = std::string(base != nullptr && base[0] == '/' ? base : P_tmpdir) + "/rings-test-XXXXXX";
        if (mkdtemp(&name[0]) == nullptr) {
            throw std::runtime_error("cannot make a folder for the saved game");
        }
        folder = name;
#endif
        // Registered after the static string is constructed, so the handler runs before that
        // string is destroyed.
        atexit(removeStateFolder);
    }
    // Done on every call, because breakStateFolder may have pointed the environment elsewhere
    // since.
    pointStateAt(folder);
    remove(savedGameIn(folder).c_str());
    return folder;
}

void breakStateFolder()
{
    const std::string blocker = blockerIn(emptyStateFolder());
    FILE *file = fopen(blocker.c_str(), "w");
    if (file != nullptr) {
        fclose(file);
    }
    // Must follow emptyStateFolder, which sets the environment to the usable folder.
    pointStateAt(blocker);
}
