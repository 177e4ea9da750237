// Console effects on Windows, reached in-process. system("CLS") and
// system("pause") would start a command interpreter for every frame (about
// 40 ms each under Wine, 8 % of the run) and leave the console's modes to
// it. Here the clear goes into the frame's own write where the console takes
// VT sequences, with the Console API as the fallback; the cursor is hidden
// through the API; keys are read without echo; the hold keeps a steady beat
// on its own.
//
// As on POSIX, the console is changed only when standard input and output
// are both the console, and only from the first frame on; every way out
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
constexpr int keyEnd = -1;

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
CONSOLE_CURSOR_INFO savedCursor;
DWORD savedScreenMode;
DWORD savedKeyboardMode;

// Read by the control handler, which runs on a thread of its own.
volatile LONG consoleTaken;

LARGE_INTEGER ticksPerSecond;
LONGLONG nextDeadline;  // in performance-counter ticks; 0 before the first hold

// Puts modes and cursor back as they were found; safe from any thread.
void giveBackConsole()
{
    if (InterlockedExchange(&consoleTaken, 0) == 0) {
        return;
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
    const DWORD quiet =
        (savedKeyboardMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) | ENABLE_PROCESSED_INPUT;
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
    fflush(stdout);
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
