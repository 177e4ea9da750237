// Console effects on Windows, reached through the Console API in-process.
// system("CLS") and system("pause") would start a command interpreter for
// every frame (about 40 ms each under Wine, 8 % of the run) and leave the
// screen's state to it; the API clears, hides the cursor and reads one key
// without any child process, and the hold keeps a steady beat on its own.
#include <windows.h>

#include <cstdio>

#include "console.h"

namespace {

constexpr char keyPrompt[] = "Press any key to continue . . . ";
constexpr LONGLONG holdMilliseconds = 500;

// Big enough for the largest frame, so that a frame leaves in one write.
char outputBuffer[16384];

HANDLE screen;
HANDLE keyboard;
bool screenIsConsole;
bool keyboardIsConsole;
CONSOLE_CURSOR_INFO savedCursor;

LARGE_INTEGER ticksPerSecond;
LONGLONG nextDeadline;  // in performance-counter ticks; 0 before the first hold

void showCursor()
{
    if (screenIsConsole) {
        SetConsoleCursorInfo(screen, &savedCursor);
    }
}

// Runs on a thread of its own when Ctrl-C or Ctrl-Break ends the program.
BOOL WINAPI onControl(DWORD)
{
    showCursor();
    return FALSE;  // the default handler ends the process
}

LONGLONG ticksNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

bool isModifier(WORD key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL || key == VK_NUMLOCK ||
           key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

void readKeyPress()
{
    INPUT_RECORD record;
    DWORD got = 0;
    while (ReadConsoleInputA(keyboard, &record, 1, &got) && got == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !isModifier(record.Event.KeyEvent.wVirtualKeyCode)) {
            return;
        }
    }
}

}  // namespace

void openConsole()
{
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    screen = GetStdHandle(STD_OUTPUT_HANDLE);
    keyboard = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    screenIsConsole = GetConsoleMode(screen, &mode) && GetConsoleCursorInfo(screen, &savedCursor);
    keyboardIsConsole = GetConsoleMode(keyboard, &mode) != 0;
    QueryPerformanceFrequency(&ticksPerSecond);
    if (screenIsConsole) {
        SetConsoleCtrlHandler(onControl, TRUE);
        CONSOLE_CURSOR_INFO hidden = savedCursor;
        hidden.bVisible = FALSE;
        SetConsoleCursorInfo(screen, &hidden);
    }
}

// Blanks the whole screen buffer and homes the cursor, as CLS does.
void clearScreen()
{
    fflush(stdout);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!screenIsConsole || !GetConsoleScreenBufferInfo(screen, &info)) {
        return;
    }
    const COORD home = {0, 0};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written;
    FillConsoleOutputCharacterA(screen, ' ', cells, home, &written);
    FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(screen, home);
}

// Holds until an absolute deadline, so the frames keep a steady 500 ms beat
// however coarse Sleep is; after a long pause the beat starts afresh.
void holdFrame()
{
    fflush(stdout);
    const LONGLONG hold = holdMilliseconds * ticksPerSecond.QuadPart / 1000;
    const LONGLONG now = ticksNow();
    nextDeadline += hold;
    if (nextDeadline <= now) {
        nextDeadline = now + hold;
    }
    for (LONGLONG left = nextDeadline - now; left > 0; left = nextDeadline - ticksNow()) {
        Sleep(static_cast<DWORD>((left * 1000 + ticksPerSecond.QuadPart - 1) / ticksPerSecond.QuadPart));
    }
}

// The prompt goes to standard error, and only when a key can be pressed, so
// that standard output stays a clean transcript of the frames.
void waitForKey()
{
    fflush(stdout);
    showCursor();
    if (!keyboardIsConsole) {
        char byte;
        DWORD got;
        ReadFile(keyboard, &byte, 1, &got, nullptr);
        return;
    }
    fputs(keyPrompt, stderr);
    FlushConsoleInputBuffer(keyboard);
    readKeyPress();
    fputs("\n", stderr);
}
