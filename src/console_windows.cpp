// The console's end on Windows, reached in-process. system("CLS") and
// system("pause") would start a command interpreter for every frame (about
// 40 ms each under Wine, 8 % of the run) and leave the console's modes to
// it. Here the clear goes into the frame's own write where the console takes
// VT sequences, with the Console API as the fallback; the cursor is hidden
// through the API; keys are read without echo, as the console's key events.
// A game has a screen buffer of its own, changed through the API where it
// differs, so that the user's buffer and its scrollback stay as they were.
//
// As on POSIX, the console is changed only when standard input and output
// are both the console, and only from the first frame (or screen) on; every
// way out (the last key, q, a write error, Ctrl-C, Ctrl-Break, closing the
// window) puts its modes, cursor, code page and screen buffer back. A game
// with clicks reads the console's mouse events while its own buffer is
// shown, with quick-edit's selection off then, so that a click is not taken
// for the start of one.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "console_keys.h"
#include "console_platform.h"
#include "console_screen.h"
#include "text_width.h"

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
// MinGW's fprintf hands an unbuffered stream one character at a time.
char messageBuffer[4096];

HANDLE screen;  // the user's screen buffer, standard output
HANDLE keyboard;
HANDLE gameBuffer;  // the game's own screen buffer, while it is the one shown
HANDLE userBuffer;  // then the user's, to be shown again
bool screenIsConsole;
bool interactive;      // standard input and output are both the console
bool virtualTerminal;  // the console takes VT sequences
bool gameScreen;       // a game has the whole screen, and window events too
bool gameKeys;         // a game, on its screen or in lines: Ctrl-C asks it to leave
int timesTaken;
bool clicksWanted;      // the game takes clicks (platformReportClicks)
bool clicksOn;          // mouse events are read, quick-edit off: the game's buffer is shown
unsigned mouseButtons;  // the buttons down, as the last mouse event left them
CONSOLE_CURSOR_INFO savedCursor;
DWORD savedScreenMode;
DWORD savedKeyboardMode;
UINT savedCodePage;                   // the console's output code page, while it is UTF-8 instead
std::vector<std::string> shownLines;  // the game's screen as its buffer shows it
bool drawWhole = true;                // the game's buffer is new or resized
WORD plainAttributes;                 // the game's buffer's colours where the screen has none
wchar_t savedTitle[1024];             // the window's title, while the game's buffer shows another
bool titleSaved;

// The console has one owner at a time. The main thread takes it and gives it
// back under this lock; the control handler, on a thread of its own, takes
// the lock to give it back and ends the process still holding it, so that
// the main thread cannot take the console again in between.
SRWLOCK ownerLock = SRWLOCK_INIT;
bool taken;  // under ownerLock

// Also read by the control handler.
bool messagesToConsole;    // standard error is the console: its lines end in '\n' alone
volatile LONG lineOpen;    // a message that ends no line (the prompt) is the last thing shown
volatile LONG endRequest;  // Ctrl-C or Ctrl-Break asked a game to end
HANDLE endRequested;       // signalled then, to wake the game's wait for a key

int writeFailed;  // the errno of the first write to standard output that failed

// Blanks the whole of buffer and homes its cursor, as CLS does.
void clearThroughApi(HANDLE buffer)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(buffer, &info)) {
        return;
    }
    const COORD home = {0, 0};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written;
    FillConsoleOutputCharacterW(buffer, L' ', cells, home, &written);
    FillConsoleOutputAttribute(buffer, info.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(buffer, home);
}

std::wstring utf16Of(const std::string &text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<size_t>(size > 0 ? size : 0), L' ');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &converted[0], size);
    }
    return converted;
}

void writeStandardError(const char *text, size_t size)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(size), &written, nullptr);
}

void restoreCodePage()
{
    if (savedCodePage != 0) {
        SetConsoleOutputCP(savedCodePage);
        savedCodePage = 0;
    }
}

// What stdio holds is written first, in the code page it was meant for
// (atexit's functions run before the C runtime flushes).
void putBackCodePage()
{
    if (savedCodePage == 0) {
        return;
    }
    fflush(stdout);
    fflush(stderr);
    restoreCodePage();
}

void closeIfOpen(HANDLE handle)
{
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
        CloseHandle(handle);
    }
}

void hideCursor(HANDLE buffer)
{
    CONSOLE_CURSOR_INFO hidden = savedCursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(buffer, &hidden);
}

// A buffer for the game, as large as the user's window and no larger (no
// scrollback), shown in place of the user's; nullptr where the console has
// none to give. The user's buffer is held by a handle of its own: under Wine
// standard output follows whichever buffer is shown.
HANDLE openGameBuffer()
{
    userBuffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (userBuffer == INVALID_HANDLE_VALUE || buffer == INVALID_HANDLE_VALUE ||
        !GetConsoleScreenBufferInfo(userBuffer, &info) || !SetConsoleActiveScreenBuffer(buffer)) {
        closeIfOpen(buffer);
        closeIfOpen(userBuffer);
        userBuffer = nullptr;
        return nullptr;
    }
    // Its size and its window both set to the user's window, in the order
    // that the larger of the two allows.
    const COORD size = {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                        static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
    const SMALL_RECT window = {0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    if (!SetConsoleScreenBufferSize(buffer, size)) {
        SetConsoleWindowInfo(buffer, TRUE, &window);
        SetConsoleScreenBufferSize(buffer, size);
    }
    SetConsoleWindowInfo(buffer, TRUE, &window);
    GetConsoleScreenBufferInfo(buffer, &info);  // where that fails, the user's colours stay in info
    plainAttributes = info.wAttributes;
    return buffer;
}

// The window's title names the program and the game while the game's buffer
// is up; the user's comes back with the user's buffer.
void titleGame()
{
    SetLastError(ERROR_SUCCESS);
    titleSaved =
        GetConsoleTitleW(savedTitle, sizeof savedTitle / sizeof savedTitle[0]) != 0 || GetLastError() == ERROR_SUCCESS;
    if (titleSaved) {
        SetConsoleTitleW(L"Chinese rings - " CHINESE_RINGS_NAME);
    }
}

void titleBack()
{
    if (titleSaved) {
        SetConsoleTitleW(savedTitle);
        titleSaved = false;
    }
}

// Without echo and without line input, so that keys typed during the run
// are neither shown nor lined up; Ctrl-C still ends the program. A game
// shows its own buffer; frames go on the user's.
void takeLocked()
{
    taken = true;
    ++timesTaken;
    GetConsoleCursorInfo(screen, &savedCursor);
    const DWORD quiet = (savedKeyboardMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) |
                        ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    SetConsoleMode(keyboard, quiet);
    // Under Wine the terminal below stops echoing only once the input has
    // been waited on; on Windows this costs nothing.
    WaitForSingleObject(keyboard, 0);
    gameBuffer = gameScreen ? openGameBuffer() : nullptr;
    drawWhole = true;
    if (gameBuffer != nullptr) {
        if (clicksWanted) {
            // ENABLE_EXTENDED_FLAGS, without which quick-edit stays as it is.
            const DWORD clicks =
                (quiet | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS) & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE);
            clicksOn = SetConsoleMode(keyboard, clicks) != 0;
            mouseButtons = 0;
        }
        hideCursor(gameBuffer);
        titleGame();
        return;
    }
    // '\n' starts a line of its own: the console gets stdio's bytes as they are.
    const DWORD framed = (savedScreenMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &
                         ~static_cast<DWORD>(DISABLE_NEWLINE_AUTO_RETURN);
    virtualTerminal = SetConsoleMode(screen, framed) != 0;
    // The cursor goes through the API in both modes: Wine's console takes
    // the clear as a VT sequence but not the cursor's.
    hideCursor(screen);
}

// The user's buffer shown again (a game's drawn on it, where there was no
// buffer of its own, is cleared), the modes and cursor as they were found.
void giveBackLocked()
{
    if (!taken) {
        return;
    }
    taken = false;
    // Quick-edit as it was: the mode read back holds its flag, but the
    // console changes it only with ENABLE_EXTENDED_FLAGS.
    SetConsoleMode(keyboard, savedKeyboardMode | (clicksOn ? ENABLE_EXTENDED_FLAGS : 0));
    clicksOn = false;
    if (gameBuffer != nullptr) {
        SetConsoleActiveScreenBuffer(userBuffer);
        titleBack();
        CloseHandle(gameBuffer);
        CloseHandle(userBuffer);
        gameBuffer = nullptr;
        userBuffer = nullptr;
        return;
    }
    if (gameScreen) {
        clearThroughApi(screen);
    }
    SetConsoleMode(screen, savedScreenMode);
    SetConsoleCursorInfo(screen, &savedCursor);
}

void giveBackConsole()
{
    AcquireSRWLockExclusive(&ownerLock);
    giveBackLocked();
    ReleaseSRWLockExclusive(&ownerLock);
}

// Ctrl-C, Ctrl-Break and the window's close button end the program. Ended
// by a key, it ends with the status Windows gives that (Wine's own default
// would give 0, as if the run had been seen to its end), the prompt's line
// ended.
BOOL WINAPI onControl(DWORD event)
{
    const bool asked = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    if (asked && gameKeys && endRequested != nullptr && InterlockedExchange(&endRequest, 1) == 0) {
        SetEvent(endRequested);  // the game leaves the way q does; a second Ctrl-C ends it at once
        return TRUE;
    }
    AcquireSRWLockExclusive(&ownerLock);  // kept: the process ends with it
    giveBackLocked();
    if (InterlockedExchange(&lineOpen, 0) != 0) {
        writeStandardError(promptLineEnd, strlen(promptLineEnd));
    }
    restoreCodePage();
    if (asked) {
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    return FALSE;  // the default handler ends the process
}

// The errno of the write that failed. A pipe whose reader has gone fails
// with ERROR_NO_DATA or ERROR_PIPE_NOT_CONNECTED, which the C runtime calls
// EINVAL; it is EPIPE here, as on POSIX, so that it ends the run quietly.
int writeError()
{
    const unsigned long error = _doserrno;
    if (error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE) {
        return EPIPE;
    }
    return errno != 0 ? errno : EIO;
}

// A colour of the game's screen (an SGR sequence's parameters) as the
// console's attributes, from those on before it: 1 the intense foreground,
// 30 to 37 the foreground's colour (ANSI's red and blue bits are the
// console's blue and red), 39 the plain foreground, 0 or none plain again.
WORD attributesOf(const std::string &parameters, WORD before)
{
    WORD attributes = before;
    int value = 0;
    for (size_t at = 0; at <= parameters.size(); ++at) {
        if (at < parameters.size() && parameters[at] >= '0' && parameters[at] <= '9') {
            value = value * 10 + (parameters[at] - '0');
            continue;
        }
        const WORD colourBits = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
        if (value == 0) {
            attributes = plainAttributes;
        } else if (value == 1) {
            attributes |= FOREGROUND_INTENSITY;
        } else if (value >= 30 && value <= 37) {
            const int ansi = value - 30;
            attributes =
                static_cast<WORD>((attributes & ~colourBits) | ((ansi & 1) != 0 ? FOREGROUND_RED : 0) |
                                  ((ansi & 2) != 0 ? FOREGROUND_GREEN : 0) | ((ansi & 4) != 0 ? FOREGROUND_BLUE : 0));
        } else if (value == 39) {
            attributes = static_cast<WORD>((attributes & ~colourBits) | (plainAttributes & colourBits));
        }
        value = 0;
    }
    return attributes;
}

// A change's text as the characters to write and each column's attributes:
// its colours (SGR sequences, from plain) become attributes, which every
// console takes through the API; a wide character's two cells take its
// attributes both, a combining mark's none.
void splitColours(const std::string &text, std::wstring &characters, std::vector<WORD> &attributes)
{
    WORD now = plainAttributes;
    size_t at = 0;
    while (at < text.size()) {
        const size_t sequence = text.find("\033[", at);
        const size_t end = sequence == std::string::npos ? std::string::npos : text.find('m', sequence);
        const std::string run = text.substr(at, (end == std::string::npos ? text.size() : sequence) - at);
        characters += utf16Of(run);
        attributes.insert(attributes.end(), textColumns(run), now);
        if (end == std::string::npos) {
            break;
        }
        now = attributesOf(text.substr(sequence + 2, end - sequence - 2), now);
        at = end + 1;
    }
}

// The screen's text without its colours, for a console that takes neither
// VT sequences nor a buffer of the game's own.
std::string withoutColours(const char *text)
{
    std::string plain;
    for (const char *at = text; *at != '\0'; ++at) {
        if (at[0] == '\033' && at[1] == '[') {
            const char *const end = std::strchr(at, 'm');
            if (end != nullptr) {
                at = end;
                continue;
            }
        }
        plain += *at;
    }
    return plain;
}

// Changes the game's buffer by console_screen's changes of what it shows:
// each change's text at its place, in its colours, blanks over what was
// longer before.
void changeGameBuffer(const char *text)
{
    std::vector<std::string> lines = screenLines(text);
    if (drawWhole) {
        clearThroughApi(gameBuffer);
        shownLines.clear();
        drawWhole = false;
    }
    for (const ScreenChange &change : changesOf(shownLines, lines)) {
        std::wstring wide;
        std::vector<WORD> attributes;
        splitColours(change.text, wide, attributes);
        wide.append(change.blanks, L' ');
        attributes.insert(attributes.end(), change.blanks, plainAttributes);
        const COORD place = {static_cast<SHORT>(change.column), static_cast<SHORT>(change.line)};
        DWORD written;
        WriteConsoleOutputCharacterW(gameBuffer, wide.data(), static_cast<DWORD>(wide.size()), place, &written);
        WriteConsoleOutputAttribute(gameBuffer, attributes.data(), static_cast<DWORD>(attributes.size()), place,
                                    &written);
    }
    shownLines = std::move(lines);
}

LONGLONG ticksNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The counter's rate, fixed at boot: asked once, whenever the clock is first
// read, so that the clock works with the console opened or not.
LONGLONG ticksPerSecond()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0) {
        QueryPerformanceFrequency(&frequency);
    }
    return frequency.QuadPart;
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

static_assert(mouseFirstButton == FROM_LEFT_1ST_BUTTON_PRESSED && mouseDoubleClick == DOUBLE_CLICK &&
                  mouseModifiers ==
                      (SHIFT_PRESSED | LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED),
              "a mouse event's flags as the console gives them");

// Taken with the console (takeLocked), where the game's own buffer is shown.
void platformReportClicks()
{
    clicksWanted = true;
}

void platformOpen(ConsoleUse use)
{
    gameScreen = use == ConsoleUse::game;
    clicksWanted = false;
    // A game's commands from standard input are read by a blocking read,
    // which Ctrl-C does not wake: there Ctrl-C ends the program at once.
    gameKeys = use == ConsoleUse::game || use == ConsoleUse::lines;
    if (gameKeys) {
        endRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    if (use == ConsoleUse::commands) {
        _setmode(_fileno(stdin), _O_BINARY);
    }
    screen = GetStdHandle(STD_OUTPUT_HANDLE);
    keyboard = GetStdHandle(STD_INPUT_HANDLE);
    screenIsConsole = GetConsoleMode(screen, &savedScreenMode) != 0;
    interactive = screenIsConsole && GetConsoleMode(keyboard, &savedKeyboardMode) != 0;
}

bool platformInteractive()
{
    return interactive;
}

bool platformTakeIfOurs(Cursor cursor, std::string & /*out*/)
{
    if (!interactive) {
        return false;
    }
    AcquireSRWLockExclusive(&ownerLock);
    if (!taken) {
        takeLocked();
    }
    if (cursor == Cursor::shown) {
        SetConsoleCursorInfo(gameBuffer != nullptr ? gameBuffer : screen, &savedCursor);
    }
    ReleaseSRWLockExclusive(&ownerLock);
    return true;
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

// What the core has buffered goes out before the API changes the screen.
void writeBefore(std::string &out)
{
    if (!out.empty()) {
        platformWrite(out.data(), out.size());
        out.clear();
    }
}

}  // namespace

void platformClearForFrame(std::string &out)
{
    if (virtualTerminal) {
        out += clearSequence;
    } else if (screenIsConsole) {
        writeBefore(out);
        clearThroughApi(screen);
    }
}

// In the game's own buffer, by the lines that changed. Where the console
// gives no buffer, cleared through the API, then written: Wine's console
// draws a VT clear followed by lines it already shows out of place.
void platformPutScreen(const char *text, std::string &out)
{
    writeBefore(out);
    AcquireSRWLockExclusive(&ownerLock);  // the buffer stays open while it is drawn
    const bool ownBuffer = gameBuffer != nullptr;
    if (ownBuffer) {
        changeGameBuffer(text);
    }
    ReleaseSRWLockExclusive(&ownerLock);
    if (!ownBuffer) {
        clearThroughApi(screen);
        out += virtualTerminal ? std::string(text) : withoutColours(text);
    }
}

// The game's buffer is changed through the API (platformPutScreen), which
// places text on every console; Wine's console draws text placed by VT
// sequences out of place.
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
            drawWhole = true;
            return keyRedraw;
        }
        if (record.EventType == MOUSE_EVENT && clicksOn) {
            const MOUSE_EVENT_RECORD &mouse = record.Event.MouseEvent;
            const int click = keyOfMouseEvent({mouse.dwButtonState, mouse.dwControlKeyState, mouse.dwEventFlags,
                                               mouse.dwMousePosition.X, mouse.dwMousePosition.Y},
                                              mouseButtons);
            if (click != keyNothing) {
                return click;
            }
        }
        const KEY_EVENT_RECORD &key = record.Event.KeyEvent;
        if (record.EventType == KEY_EVENT && key.bKeyDown && !isModifier(key.wVirtualKeyCode)) {
            return keyOf(key);
        }
    }
}

// Through the C runtime's descriptor, in binary mode (platformOpen): the
// core takes CRLF line ends and UTF-16 as they are, where text mode would
// end the input at a byte 0x1a, one of a UTF-16 character's.
long platformReadInput(char *into, size_t room)
{
    if (endRequest != 0) {
        return -1;
    }
    const int got = _read(_fileno(stdin), into, static_cast<unsigned int>(room));
    return got > 0 ? got : 0;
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
    const LONGLONG perSecond = ticksPerSecond();
    return ticks / perSecond * oneSecond + ticks % perSecond * oneSecond / perSecond;
}

// However coarse Sleep is, to the deadline itself.
void platformSleepUntil(ConsoleDeadline deadline)
{
    for (LONGLONG left = deadline - platformNow(); left > 0 && endRequest == 0; left = deadline - platformNow()) {
        const auto milliseconds = static_cast<DWORD>((left + 999999) / 1000000);
        if (endRequested != nullptr) {
            WaitForSingleObject(endRequested, milliseconds);  // woken by Ctrl-C
        } else {
            Sleep(milliseconds);
        }
    }
}

// Through stdio, which keeps CRLF for a pipe or a file; its buffer is as
// large as the core's (openWindowsOutput), so that what the core hands over
// leaves in one write. The first failure is kept and given for every write
// after it, so that one made before the API drew (writeBefore) is told too.
int platformWrite(const char *text, size_t size)
{
    if (writeFailed == 0) {
        const bool written = fwrite(text, 1, size, stdout) == size;
        writeFailed = fflush(stdout) != 0 || !written || ferror(stdout) != 0 ? writeError() : 0;
    }
    return writeFailed;
}

// Text in one call, so that the console shows it whole, after what stdio
// holds for standard error; into a file or a pipe with CR LF line ends, as
// the C runtime writes text there.
// The console is given UTF-8 (its output code page is set so at start).
void platformWriteIn(const char * /*charset*/) {}

void platformWriteMessage(const char *text)
{
    fflush(stderr);
    const size_t size = strlen(text);
    const std::string lines = messagesToConsole ? std::string(text, size) : withReturns(text, size, false);
    writeStandardError(lines.data(), lines.size());
    if (size > 0) {
        InterlockedExchange(&lineOpen, text[size - 1] != '\n' ? 1 : 0);
    }
}

void platformGiveBack()
{
    giveBackConsole();
}

void platformEnd(int status)
{
    giveBackConsole();
    fflush(stderr);
    putBackCodePage();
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

// Whether stream is the console; if so, its bytes go to it as they are (no
// CRLF: the console starts a new line at '\n'), for the console to read as
// UTF-8. In text mode Wine's C runtime would hand the console each byte as
// a character of its own.
bool sendsRawToConsole(FILE *stream, DWORD handleNumber)
{
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(handleNumber), &mode)) {
        return false;
    }
    _setmode(_fileno(stream), _O_BINARY);
    return true;
}

// A standard handle that is missing, or not open any more.
bool handleClosed(DWORD handleNumber)
{
    const HANDLE handle = GetStdHandle(handleNumber);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return true;
    }
    SetLastError(NO_ERROR);
    return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR;
}

// Windows gives no handle a standard one's number, so a closed one is only
// remembered: standard output's writes then fail as on POSIX.
bool platformStart()
{
    const bool outputClosed = handleClosed(STD_OUTPUT_HANDLE);
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    setvbuf(stderr, messageBuffer, _IOFBF, sizeof messageBuffer);
    const bool console = sendsRawToConsole(stdout, STD_OUTPUT_HANDLE);
    messagesToConsole = sendsRawToConsole(stderr, STD_ERROR_HANDLE);
    if (messagesToConsole || console) {
        const UINT codePage = GetConsoleOutputCP();
        if (codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            savedCodePage = codePage;
            atexit(putBackCodePage);
        }
    }
    SetConsoleCtrlHandler(onControl, TRUE);
    return outputClosed;
}

// The window onto the screen buffer shown, which is what a person sees.
ScreenSize terminalSize()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(gameBuffer != nullptr ? gameBuffer : GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        return {0, 0};
    }
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

// Colours wherever the console redraws, unless the user has turned them
// off: the game's buffer takes them as attributes (every console since
// Windows NT, and Wine's), the user's buffer as VT sequences (Windows 10 and
// later), and a console with neither gets the screen without them.
bool consoleHasColours()
{
    const wchar_t *const noColour = _wgetenv(L"NO_COLOR");
    return (noColour == nullptr || noColour[0] == L'\0') && consoleCanRedraw();
}
