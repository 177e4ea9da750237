// The console's end on Windows, reached in-process. system("CLS") and
// system("pause") would start a command interpreter for every frame (about
// 40 ms each under Wine, 8 % of the run) and leave the console's modes to
// it. Here the clear goes into the frame's own write where the console takes
// VT sequences, with the Console API as the fallback; the cursor is hidden
// through the API; keys are read without echo, as the console's key events;
// a game's screen is drawn through the API.
//
// As on POSIX, the console is changed only when standard input and output
// are both the console, and only from the first frame (or screen) on; every
// way out (the last key, q, a write error, Ctrl-C, Ctrl-Break, closing the
// window) puts its modes and cursor back.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "console_platform.h"

const char *const promptLineEnd = "\r\n";

namespace {

constexpr char clearSequence[] = "\033[H\033[2J";
// Under Wine, keys typed at the terminal below reach the console's input a
// moment after they are typed; pending input is drained until none has come
// for this long.
constexpr DWORD drainMilliseconds = 50;
constexpr int drainLimit = 4096;  // a key held down must not keep the prompt away
constexpr LONGLONG oneSecond = 1000000000LL;

// Big enough for the largest frame, so that a frame leaves in one write.
char outputBuffer[16384];

HANDLE screen;
HANDLE keyboard;
bool screenIsConsole;
bool interactive;      // standard input and output are both the console
bool virtualTerminal;  // the console takes VT sequences
bool gameScreen;       // a game has the whole screen, and window events too
int timesTaken;
CONSOLE_CURSOR_INFO savedCursor;
DWORD savedScreenMode;
DWORD savedKeyboardMode;

// Read by the control handler, which runs on a thread of its own.
volatile LONG consoleTaken;
volatile LONG endRequest;  // Ctrl-C or Ctrl-Break asked a game to end
HANDLE endRequested;       // signalled then, to wake the game's wait for a key

LARGE_INTEGER ticksPerSecond;

// Blanks the whole screen buffer and homes the cursor, as CLS does, where
// the console takes no VT sequences.
void clearThroughApi()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        return;
    }
    const COORD home = {0, 0};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written;
    FillConsoleOutputCharacterA(screen, ' ', cells, home, &written);
    FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(screen, home);
}

// Puts modes and cursor back as they were found, and leaves a game's screen
// cleared; safe from any thread.
void giveBackConsole()
{
    if (InterlockedExchange(&consoleTaken, 0) == 0) {
        return;
    }
    if (gameScreen) {
        clearThroughApi();
    }
    SetConsoleMode(keyboard, savedKeyboardMode);
    SetConsoleMode(screen, savedScreenMode);
    SetConsoleCursorInfo(screen, &savedCursor);
}

// Ctrl-C, Ctrl-Break and the window's close button end the program. Ended
// by a key, it ends with the status Windows gives that (Wine's own default
// would give 0, as if the run had been seen to its end).
BOOL WINAPI onControl(DWORD event)
{
    const bool asked = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    if (asked && gameScreen && endRequested != nullptr && InterlockedExchange(&endRequest, 1) == 0) {
        SetEvent(endRequested);  // the game leaves the way q does; a second Ctrl-C ends it at once
        return TRUE;
    }
    giveBackConsole();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    return FALSE;  // the default handler ends the process
}

// Without echo and without line input, so that keys typed during the run
// are neither shown nor lined up; Ctrl-C still ends the program.
void takeConsole()
{
    if (!interactive || consoleTaken != 0) {
        return;
    }
    GetConsoleCursorInfo(screen, &savedCursor);
    InterlockedExchange(&consoleTaken, 1);
    ++timesTaken;
    SetConsoleCtrlHandler(onControl, TRUE);
    const DWORD quiet = (savedKeyboardMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) |
                        ENABLE_PROCESSED_INPUT | (gameScreen ? ENABLE_WINDOW_INPUT : 0);
    SetConsoleMode(keyboard, quiet);
    // Under Wine the terminal below stops echoing only once the input has
    // been waited on; on Windows this costs nothing.
    WaitForSingleObject(keyboard, 0);
    virtualTerminal =
        SetConsoleMode(screen, savedScreenMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    // The cursor goes through the API in both modes: Wine's console takes
    // the clear as a VT sequence but not the cursor's.
    CONSOLE_CURSOR_INFO hidden = savedCursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(screen, &hidden);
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

// A key press as a key: arrows, Enter, Esc and F1 by their virtual keys, the
// rest by the character they type.
int keyOf(const KEY_EVENT_RECORD &key)
{
    switch (key.wVirtualKeyCode) {
    case VK_LEFT:
        return keyLeft;
    case VK_RIGHT:
        return keyRight;
    case VK_UP:
        return keyUp;
    case VK_DOWN:
        return keyDown;
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return '\033';
    case VK_F1:
        return keyF1;
    default:
        break;
    }
    const auto typed = static_cast<unsigned char>(key.uChar.AsciiChar);
    return typed != 0 && typed < 0x80 ? typed : keyOther;
}

DWORD millisecondsUntil(ConsoleDeadline deadline)
{
    if (deadline == noDeadline) {
        return INFINITE;
    }
    const LONGLONG left = deadline - platformNow();
    return left > 0 ? static_cast<DWORD>((left + 999999) / 1000000) : 0;
}

}  // namespace

bool consoleIsInteractive()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// The console redraws through VT sequences or, failing those, the API.
bool consoleCanRedraw()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// The console's own mouse stays as it is: its selection and its menu.
void platformReportClicks() {}

void platformOpen(ConsoleUse use)
{
    gameScreen = use == ConsoleUse::game;
    if (gameScreen) {
        endRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);  // the core's bytes leave in one piece
    screen = GetStdHandle(STD_OUTPUT_HANDLE);
    keyboard = GetStdHandle(STD_INPUT_HANDLE);
    screenIsConsole = GetConsoleMode(screen, &savedScreenMode) != 0;
    interactive = screenIsConsole && GetConsoleMode(keyboard, &savedKeyboardMode) != 0;
    QueryPerformanceFrequency(&ticksPerSecond);
}

bool platformInteractive()
{
    return interactive;
}

bool platformTakeIfOurs(Cursor cursor, std::string & /*out*/)
{
    takeConsole();
    if (cursor == Cursor::shown && consoleTaken != 0) {
        SetConsoleCursorInfo(screen, &savedCursor);
    }
    return interactive;
}

// The console has no background to wait in.
bool platformTakeOrWait(Cursor cursor, std::string &out)
{
    platformTakeIfOurs(cursor, out);
    return endRequest == 0;
}

int platformTimesTaken()
{
    return timesTaken;
}

namespace {

// What the core has buffered goes out before the API clears the screen.
void writeBefore(std::string &out)
{
    platformWrite(out.data(), out.size());
    out.clear();
}

}  // namespace

void platformClearForFrame(std::string &out)
{
    if (virtualTerminal) {
        out += clearSequence;
    } else if (screenIsConsole) {
        writeBefore(out);
        clearThroughApi();
    }
}

// Cleared through the API, then written. Wine's console draws a VT clear
// followed by lines it already shows out of place, and it keeps no
// alternate screen of its own: a game leaves its screen cleared.
void platformPutScreen(const char *text, std::string &out)
{
    writeBefore(out);
    clearThroughApi();
    out += text;
}

// Wine's console draws text placed by VT sequences out of place, so the
// game's screen is drawn whole through the API every time.
bool platformPlacesText()
{
    return false;
}

int platformReadKey(ConsoleDeadline deadline)
{
    if (deadline == noWait) {
        deadline = platformNow();
    }
    for (;;) {
        const HANDLE waitedOn[] = {keyboard, endRequested};
        const DWORD waited =
            WaitForMultipleObjects(endRequested != nullptr ? 2 : 1, waitedOn, FALSE, millisecondsUntil(deadline));
        if (waited == WAIT_TIMEOUT) {
            return keyTimeout;
        }
        if (endRequest != 0) {
            return keyInterrupted;
        }
        INPUT_RECORD record;
        DWORD got = 0;
        if (waited != WAIT_OBJECT_0 || !ReadConsoleInputA(keyboard, &record, 1, &got) || got != 1) {
            return keyEnd;
        }
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            return keyRedraw;
        }
        const KEY_EVENT_RECORD &key = record.Event.KeyEvent;
        if (record.EventType == KEY_EVENT && key.bKeyDown && !isModifier(key.wVirtualKeyCode)) {
            return keyOf(key);
        }
    }
}

// Drops every input event that is pending or still on its way.
void platformDropTypedKeys()
{
    INPUT_RECORD record;
    DWORD got = 0;
    for (int i = 0; i < drainLimit && WaitForSingleObject(keyboard, drainMilliseconds) == WAIT_OBJECT_0; ++i) {
        if (!ReadConsoleInputA(keyboard, &record, 1, &got) || got == 0) {
            return;
        }
    }
}

ConsoleDeadline platformNow()
{
    const LONGLONG ticks = ticksNow();
    const LONGLONG perSecond = ticksPerSecond.QuadPart;
    return ticks / perSecond * oneSecond + ticks % perSecond * oneSecond / perSecond;
}

// However coarse Sleep is, to the deadline itself.
void platformSleepUntil(ConsoleDeadline deadline)
{
    for (LONGLONG left = deadline - platformNow(); left > 0; left = deadline - platformNow()) {
        Sleep(static_cast<DWORD>((left + 999999) / 1000000));
    }
}

int platformWrite(const char *text, size_t size)
{
    const bool written = fwrite(text, 1, size, stdout) == size;
    return fflush(stdout) != 0 || !written ? (errno != 0 ? errno : EIO) : 0;
}

// Text in one call, so that the console shows it whole.
void platformWriteMessage(const char *text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

void platformGiveBack()
{
    giveBackConsole();
}

void platformEnd(int status)
{
    giveBackConsole();
    ExitProcess(static_cast<UINT>(status));
}

bool platformEndRequested()
{
    return endRequest != 0;
}

void platformEndAsRequested()
{
    platformEnd(static_cast<int>(STATUS_CONTROL_C_EXIT));
}

// The window onto the screen buffer, which is what a person sees.
TerminalSize terminalSize()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        return {0, 0};
    }
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

// The game's screen is drawn as plain text on Windows, where a console
// without VT sequences would show colour codes as text.
bool consoleHasColours()
{
    return false;
}
