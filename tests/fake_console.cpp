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
#include "save_file.h"

namespace {

FILE *captureFile;
int savedStdout = -1;

long outputSoFar()
{
    fflush(stdout);
    struct stat info = {};
    if (captureFile == nullptr || fstat(fileno(captureFile), &info) != 0) {
        return -1;
    }
    return static_cast<long>(info.st_size);
}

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
    const std::string folder = emptyStateFolder();
    const std::string saved = savedGameIn(folder);
    remove(saved.c_str());
    remove(blockerIn(folder).c_str());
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

void record(ConsoleCall call)
{
    consoleLog().push_back({call, outputSoFar()});
}

}  // namespace

std::vector<ConsoleEvent> &consoleLog()
{
    static std::vector<ConsoleEvent> log;
    return log;
}

void beginCapture()
{
    fflush(stdout);
    captureFile = tmpfile();
    savedStdout = dup(STDOUT_FILENO);
    if (captureFile == nullptr || savedStdout < 0 || dup2(fileno(captureFile), STDOUT_FILENO) < 0) {
        throw std::runtime_error("cannot capture standard output");
    }
    consoleLog().clear();
}

std::string endCapture()
{
    fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::string output;
    rewind(captureFile);
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, captureFile)) > 0) {
        output.append(chunk, got);
    }
    fclose(captureFile);
    captureFile = nullptr;
    return output;
}

void clearScreen()
{
    record(ConsoleCall::clear);
}

void putFrame(const char *text, size_t size)
{
    fwrite(text, 1, size, stdout);
}

void holdFrame()
{
    record(ConsoleCall::hold);
}

GameConsole &gameConsole()
{
    static GameConsole console;
    return console;
}

void openGameScreen()
{
    gameConsole().open = true;
    ++gameConsole().openings;
}

void drawGameScreen(const char *screen)
{
    if (!gameConsole().open) {
        throw std::logic_error("drawn on a screen that is not open");
    }
    gameConsole().screens.emplace_back(screen);
    if (gameConsole().watchSave) {
        std::string text;
        FILE *file = fopen(savedGamePath().c_str(), "rb");
        for (int c = file != nullptr ? fgetc(file) : EOF; c != EOF; c = fgetc(file)) {
            text += static_cast<char>(c);
        }
        if (file != nullptr) {
            fclose(file);
        }
        gameConsole().savesAtDraws.push_back(text);
    }
}

ConsoleDeadline consoleBeatAfter(ConsoleDeadline previous, int milliseconds)
{
    const long long now = gameConsole().now;
    const long long next = (previous == noDeadline ? now : previous) + milliseconds;
    return next > now ? next : now + milliseconds;
}

int readGameKey(ConsoleDeadline deadline)
{
    GameConsole &console = gameConsole();
    console.deadlines.push_back(deadline);
    const int key = console.keys.empty() ? (deadline != noDeadline ? keyTimeout : keyEnd) : console.keys.front();
    if (!console.keys.empty()) {
        console.keys.erase(console.keys.begin());
    }
    if (key == keyTimeout && deadline != noDeadline) {
        console.now = std::max(console.now, deadline);
    }
    return key;
}

void closeGameScreen()
{
    gameConsole().open = false;
}

void endAsSignalled()
{
    throw std::logic_error("the program would end here");
}

TerminalSize terminalSize()
{
    return {gameConsole().columns, gameConsole().lines};
}

bool consoleHasColours()
{
    return false;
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
        std::string name = std::string(base != nullptr && base[0] == '/' ? base : P_tmpdir) + "/rings-test-XXXXXX";
        if (mkdtemp(&name[0]) == nullptr) {
            throw std::runtime_error("cannot make a folder for the saved game");
        }
        folder = name;
#endif
        atexit(removeStateFolder);
    }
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
    pointStateAt(blocker);
}
