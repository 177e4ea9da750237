// Console effects on Windows, reached in-process. system("CLS") and
// system("pause") would start a command interpreter for every frame (about
// 40 ms each under Wine, 8 % of the run) and leave the console's modes to
// it. Here the clear goes into the frame's own write where the console takes
// VT sequences, with the Console API as the fallback; the cursor is hidden
// through the API; keys are read without echo; the hold keeps a steady beat
// on its own. A game's keys come from the console's key events, and its
// screen is drawn through the API.
//
// As on POSIX, the console is changed only when standard input and output
// are both the console, and only from the first frame (or screen) on; every way out
// (the last key, q, a write error, Ctrl-C, Ctrl-Break, closing the window)
// puts its modes and cursor back.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace {

constexpr char clearSequence[] = "\033[H\033[2J";
constexpr char keyPrompt[] = "Press any key to continue . . . ";
constexpr char lineEnd[] = "\r\n";
// Under Wine, keys typed at the terminal below reach the console's input a
// moment after they are typed; pending input is drained until none has come
// for this long.
constexpr DWORD drainMilliseconds = 50;
constexpr int drainLimit = 4096;  // a key held down must not keep the prompt away

// Big enough for the largest frame, so that a frame leaves in one write.
char outputBuffer[16384];

FrameHold frameHold;
HANDLE screen;
HANDLE keyboard;
bool screenIsConsole;
bool interactive;      // standard input and output are both the console
bool virtualTerminal;  // the console takes VT sequences
bool frameShown;       // step by step: the frame on the screen waits for its key
bool anyFrame;         // a frame has been drawn: there is something to wait after
bool gameScreen;       // a game has the whole screen, and window events too
CONSOLE_CURSOR_INFO savedCursor;
DWORD savedScreenMode;
DWORD savedKeyboardMode;

// Read by the control handler, which runs on a thread of its own.
volatile LONG consoleTaken;
volatile LONG endRequest;  // Ctrl-C or Ctrl-Break asked a game to end
HANDLE endRequested;       // signalled then, to wake the game's wait for a key

LARGE_INTEGER ticksPerSecond;
LONGLONG nextDeadline;  // in performance-counter ticks; 0 before the first hold

void clearThroughApi();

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

void showCursor()
{
    if (consoleTaken != 0) {
        SetConsoleCursorInfo(screen, &savedCursor);
    }
}

// Everything for the screen has been flushed by the time this is called.
[[noreturn]] void endRun(int status)
{
    giveBackConsole();
    ExitProcess(static_cast<UINT>(status));
}

[[noreturn]] void endForWriteError(int error)
{
    if (error != EPIPE) {  // the reader has gone, which needs no telling
        fprintf(stderr, "chinese-rings: write error: %s\n", strerror(error));
    }
    endRun(1);
}

// A frame that cannot be written ends the run: there is no one to show it to.
void flushFrame()
{
    if (fflush(stdout) != 0) {
        endForWriteError(errno);
    }
}

// Text in one call, so that the console shows it whole.
void writeError(const char *text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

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

LONGLONG ticksNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Holds until an absolute deadline, so the frames keep a steady beat
// however coarse Sleep is; after a long pause the beat starts afresh.
void holdFor(int milliseconds)
{
    const LONGLONG hold = milliseconds * ticksPerSecond.QuadPart / 1000;
    const LONGLONG now = ticksNow();
    nextDeadline += hold;
    if (nextDeadline <= now) {
        nextDeadline = now + hold;
    }
    for (LONGLONG left = nextDeadline - now; left > 0; left = nextDeadline - ticksNow()) {
        Sleep(static_cast<DWORD>((left * 1000 + ticksPerSecond.QuadPart - 1) / ticksPerSecond.QuadPart));
    }
}

bool isModifier(WORD key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL || key == VK_NUMLOCK ||
           key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

// One key press: its character, 0 for a key without one (an arrow, a
// function key), keyEnd when the console's input has gone.
int readKeyPress()
{
    INPUT_RECORD record;
    DWORD got = 0;
    while (ReadConsoleInputA(keyboard, &record, 1, &got) && got == 1) {
        const KEY_EVENT_RECORD &key = record.Event.KeyEvent;
        if (record.EventType == KEY_EVENT && key.bKeyDown && !isModifier(key.wVirtualKeyCode)) {
            return static_cast<unsigned char>(key.uChar.AsciiChar);
        }
    }
    return keyEnd;
}

// Drops every input event that is pending or still on its way.
void drainInput()
{
    INPUT_RECORD record;
    DWORD got = 0;
    for (int i = 0; i < drainLimit && WaitForSingleObject(keyboard, drainMilliseconds) == WAIT_OBJECT_0; ++i) {
        if (!ReadConsoleInputA(keyboard, &record, 1, &got) || got == 0) {
            return;
        }
    }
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

void finishOutput()
{
    flushFrame();
}

void openConsole(FrameHold hold)
{
    frameHold = hold;
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    screen = GetStdHandle(STD_OUTPUT_HANDLE);
    keyboard = GetStdHandle(STD_INPUT_HANDLE);
    screenIsConsole = GetConsoleMode(screen, &savedScreenMode) != 0;
    interactive = screenIsConsole && GetConsoleMode(keyboard, &savedKeyboardMode) != 0;
    QueryPerformanceFrequency(&ticksPerSecond);
}

void clearScreen()
{
    if (frameHold.untilKey && frameShown) {
        const int key = readKeyPress();
        if (key == 'q' || key == 'Q' || key == keyEnd) {
            endRun(0);
        }
    }
    takeConsole();
    if (virtualTerminal) {
        fputs(clearSequence, stdout);
    } else if (screenIsConsole) {
        fflush(stdout);
        clearThroughApi();
    }
    anyFrame = true;
}

// Unheld frames leave as the buffer fills, not one write each; a failed
// write still ends the run at the frame after it.
void holdFrame()
{
    if (frameHold.untilKey) {
        flushFrame();
        frameShown = true;
    } else if (frameHold.milliseconds > 0) {
        flushFrame();
        holdFor(frameHold.milliseconds);
    } else if (ferror(stdout) != 0) {
        endForWriteError(errno);
    }
}

// The prompt goes to standard error, so that standard output stays a clean
// transcript of the frames. Run as a filter, there is no key to wait for.
void waitForKey()
{
    flushFrame();
    if (!interactive || !anyFrame) {
        return;
    }
    takeConsole();
    showCursor();
    drainInput();
    writeError(keyPrompt);
    readKeyPress();
    writeError(lineEnd);
    giveBackConsole();
}

void openGameScreen()
{
    gameScreen = true;
    endRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    openConsole({false, 0});
}

// Cleared through the API, then written. Wine's console draws a VT clear
// followed by lines it already shows out of place, and it keeps no
// alternate screen of its own: a game leaves its screen cleared.
void drawGameScreen(const char *text)
{
    takeConsole();
    fflush(stdout);
    clearThroughApi();
    fputs(text, stdout);
    flushFrame();
}

// A key press as a game's key: arrows, Enter and Esc by their virtual keys,
// the rest by the character they type.
int gameKeyOf(const KEY_EVENT_RECORD &key)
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
    default:
        break;
    }
    const auto typed = static_cast<unsigned char>(key.uChar.AsciiChar);
    return typed != 0 && typed < 0x80 ? typed : keyOther;
}

int readGameKey(int milliseconds)
{
    takeConsole();
    flushFrame();
    const LONGLONG deadline = ticksNow() + milliseconds * ticksPerSecond.QuadPart / 1000;
    for (;;) {
        DWORD wait = INFINITE;
        if (milliseconds >= 0) {
            const LONGLONG left = deadline - ticksNow();
            wait = left > 0 ? static_cast<DWORD>((left * 1000 + ticksPerSecond.QuadPart - 1) / ticksPerSecond.QuadPart)
                            : 0;
        }
        const HANDLE waitedOn[] = {keyboard, endRequested};
        const DWORD waited = WaitForMultipleObjects(endRequested != nullptr ? 2 : 1, waitedOn, FALSE, wait);
        if (waited == WAIT_TIMEOUT) {
            return keyTimeout;
        }
        if (endRequest != 0) {
            return keyEndRequest;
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
            return gameKeyOf(key);
        }
    }
}

void closeGameScreen()
{
    flushFrame();
    giveBackConsole();
}

void endAsSignalled()
{
    fflush(stdout);
    endRun(static_cast<int>(STATUS_CONTROL_C_EXIT));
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
