#include "fake_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "console.h"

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
