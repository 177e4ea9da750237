#include <cstdio>
#include <new>
#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>
#endif

#include "board.h"
#include "catalogue.h"
#include "console.h"
#include "driver.h"
#include "game_session.h"
#include "language.h"
#include "options.h"
#include "play.h"
#include "play_plain.h"

// The exit status for what became of a run or a game.
static int statusOf(RunEnd end)
{
    return end == RunEnd::refused || end == RunEnd::failed ? 1 : 0;
}

// The game begun (or its refusal said), then played on the full screen or in lines.
static RunEnd playTheGame(const Options &options)
{
    const GameStart start = options.action == Action::resume
                                ? startSavedGame()
                                : startNewGame(options.rings, options.from, options.to, options.rule, options.save);
    if (!start.begins) {
        return sayRefusal(start);
    }
    const GameLook look = {options.delay, consoleHasColours(), options.mouse};
    return options.plain ? playInLines(start, look) : playOnScreen(start, look);
}

static int run(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv, {consoleIsInteractive(), consoleCanRedraw()});
    if (options.action == Action::badUsage) {
        putMessage(options.text.c_str());
        return 2;
    }
    endIfOutputClosed();
    if (options.action == Action::help || options.action == Action::version) {
        putText(options.text.data(), options.text.size());
        finishOutput();
        return 0;
    }
    if (options.action == Action::play || options.action == Action::resume) {
        const RunEnd end = playTheGame(options);
        if (end == RunEnd::signalled) {
            endAsSignalled();
        }
        finishOutput();
        return statusOf(end);
    }
    openConsole({options.step, options.delay});
    watchRuns({options.step, options.delay});
    startChosenRun(options.rings, options.up, options.walk, options.from, options.to, options.rule);
    runEnd == RunEnd::left ? finishOutput() : waitForKey();
    return statusOf(runEnd);
}

// Memory that runs out ends the program in words, status 1, the terminal
// given back first. A save too large for it is refused by name before
// this, where it is read.
static int runInMemory(int argc, char *argv[])
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        closeGameScreen();
        putMessage(CHINESE_RINGS_NAME ": ");  // no string built: there is no memory for one
        putMessage(tr("out of memory"));
        putMessage("\n");
        return 1;
    }
}

#ifdef _WIN32
static std::string utf8Of(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(size > 1 ? static_cast<size_t>(size) : 1, '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &converted[0], size, nullptr, nullptr);
    }
    converted.resize(converted.size() - 1);
    return converted;
}

// The command line as it was typed: Windows holds it in UTF-16, and the
// options read UTF-8, as they do on POSIX. A narrow main would get it in the
// code page, with lookalikes put in by best fit (a full-width 3 as 3) and
// the rest as '?'. wmain rather than CommandLineToArgvW: the C runtime splits
// the line by the same rules as for main, and shell32.dll stays out. A
// manifest asking for the UTF-8 code page would do it only from Windows 10
// 1903 on.
// The user's UI languages, most wanted first: "zh-CN", "en-US".
static std::vector<std::string> uiLanguages()
{
    ULONG count = 0;
    ULONG size = 0;
    std::vector<std::string> names;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) == 0 || size == 0) {
        return names;
    }
    std::vector<wchar_t> list(size);
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &size) == 0) {
        return names;
    }
    for (const wchar_t *name = list.data(); *name != L'\0'; name += wcslen(name) + 1) {
        names.push_back(utf8Of(name));
    }
    return names;
}

int wmain(int argc, wchar_t *wideArgv[])
{
    startConsole();
    chooseEnvironmentLanguage(uiLanguages());
    std::vector<std::string> arguments(static_cast<size_t>(argc));
    std::transform(wideArgv, wideArgv + argc, arguments.begin(), utf8Of);
    std::vector<char *> argv(arguments.size() + 1, nullptr);
    std::transform(arguments.begin(), arguments.end(), argv.begin(),
                   [](std::string &argument) { return &argument[0]; });
    return runInMemory(argc, argv.data());
}
#else
int main(int argc, char *argv[])
{
    startConsole();
    chooseEnvironmentLanguage();
    writeTextIn(chosenCharset());
    return runInMemory(argc, argv);
}
#endif
