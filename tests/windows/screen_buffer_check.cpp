// The game's screen buffer, seen from inside the process under a console:
// the user's buffer shows the same text and the same cursor after a game as
// before it, and nothing of the game; the game's own buffer is the one shown
// while it runs, changed line by line. A game with clicks reads the
// console's mouse events as clicks, with quick-edit off only while its
// buffer is shown; without clicks quick-edit stays as the user had it. Run
// in a console (wine_console.py
// runs it in a tmux pane under Wine); prints "passed" or what differs.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "key_codes.h"

namespace {

// Said at the end: anything written during the game would go to a buffer.
std::string failures;

void check(bool condition, const std::string &what)
{
    if (!condition) {
        failures += "FAILED: " + what + "\n";
    }
}

HANDLE shownBuffer()
{
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

std::string narrow(const std::wstring &text)
{
    std::string converted;
    for (const wchar_t c : text) {
        converted += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return converted;
}

std::wstring rowOf(HANDLE buffer, int row, int columns)
{
    std::wstring line(static_cast<size_t>(columns), L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(buffer, &line[0], static_cast<DWORD>(columns), {0, static_cast<SHORT>(row)}, &read);
    line.resize(read);
    return line;
}

// The first rows of buffer, as ReadConsoleOutputCharacterW gives them.
std::vector<std::wstring> rowsOf(HANDLE buffer, int rows, int columns)
{
    std::vector<std::wstring> text;
    for (int row = 0; row < rows; ++row) {
        text.push_back(rowOf(buffer, row, columns));
    }
    return text;
}

std::wstring padded(const std::wstring &text, int columns)
{
    return text + std::wstring(static_cast<size_t>(columns) - text.size(), L' ');
}

// The next key, past the resizes that a new buffer reports; keyTimeout
// where none comes within seconds.
int nextKey()
{
    const ConsoleDeadline deadline = consoleBeatAfter(noDeadline, 5000);
    int key = keyRedraw;
    while (key == keyRedraw) {
        key = readGameKey(deadline);
    }
    return key;
}

// A press and release of the first button at column and line, then a key,
// put in the console's input as the console would.
void clickAt(HANDLE keyboard, SHORT column, SHORT line)
{
    INPUT_RECORD records[3] = {};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = MOUSE_EVENT;
        records[i].Event.MouseEvent.dwMousePosition = {column, line};
        records[i].Event.MouseEvent.dwButtonState = i == 0 ? FROM_LEFT_1ST_BUTTON_PRESSED : 0;
    }
    records[2].EventType = KEY_EVENT;
    records[2].Event.KeyEvent.bKeyDown = TRUE;
    records[2].Event.KeyEvent.wRepeatCount = 1;
    records[2].Event.KeyEvent.uChar.UnicodeChar = L'x';
    DWORD written = 0;
    WriteConsoleInputW(keyboard, records, 3, &written);
}

DWORD modeOf(HANDLE keyboard)
{
    DWORD mode = 0;
    GetConsoleMode(keyboard, &mode);
    return mode;
}

// With clicks, a click is read as one while the game's buffer is shown,
// quick-edit off meanwhile; without, the mouse is not read and quick-edit is
// left on. Either way the user's mode is put back.
void checkClicks()
{
    const HANDLE keyboard = GetStdHandle(STD_INPUT_HANDLE);
    const DWORD quickEdit = ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    SetConsoleMode(keyboard, modeOf(keyboard) | quickEdit);
    const DWORD users = modeOf(keyboard);
    for (const bool clicks : {true, false}) {
        const std::string game = clicks ? "a game with clicks" : "a game without clicks";
        openGameScreen(clicks);
        drawGameScreen("OOO\n123\n");
        const DWORD during = modeOf(keyboard);
        const bool quickEditOff = (during & ENABLE_QUICK_EDIT_MODE) == 0;
        check(clicks ? quickEditOff && (during & ENABLE_MOUSE_INPUT) != 0 : !quickEditOff,
              game + ": the console's input mode while it is shown is " + std::to_string(during));
        clickAt(keyboard, 4, 2);
        const int key = nextKey();
        const int wanted = clicks ? keyClick + 2 * clickColumns + 4 : 'x';
        check(key == wanted, game + ": a click at column 4 of line 2 read as " + std::to_string(key) + ", not " +
                                 std::to_string(wanted));
        if (clicks) {
            check(nextKey() == 'x', game + ": the key after the click not read");
        }
        closeGameScreen();
        check(modeOf(keyboard) == users, game + ": the console's input mode after it is " +
                                             std::to_string(modeOf(keyboard)) + ", not " + std::to_string(users));
    }
}

}  // namespace

int main()
{
    startConsole();
    const HANDLE user = shownBuffer();
    const wchar_t own[] = L"the user's own lines\r\nДанные, kept\r\nand a prompt> ";
    DWORD written = 0;
    WriteConsoleW(user, own, static_cast<DWORD>(wcslen(own)), &written, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO before;
    CONSOLE_CURSOR_INFO cursorBefore;
    GetConsoleScreenBufferInfo(user, &before);
    GetConsoleCursorInfo(user, &cursorBefore);
    const int columns = before.dwSize.X;
    const int rows = before.dwCursorPosition.Y + 1;
    const std::vector<std::wstring> textBefore = rowsOf(user, rows, columns);

    openGameScreen();
    drawGameScreen("Game, first line\nsecond line, long\nthird");
    const HANDLE game = shownBuffer();
    check(rowOf(game, 0, columns) == padded(L"Game, first line", columns),
          "the game's screen is not the one shown: '" + narrow(rowOf(game, 0, columns)) + "'");
    check(rowsOf(user, rows, columns) == textBefore, "the user's buffer changed while the game was drawn");
    drawGameScreen("Game, first line\nsecond\nthird, now longer");
    check(rowOf(game, 1, columns) == padded(L"second", columns) &&
              rowOf(game, 2, columns) == padded(L"third, now longer", columns),
          "the changed lines are not as drawn: '" + narrow(rowOf(game, 1, columns)) + "', '" +
              narrow(rowOf(game, 2, columns)) + "'");
    CloseHandle(game);
    closeGameScreen();

    const HANDLE shown = shownBuffer();
    CONSOLE_SCREEN_BUFFER_INFO after;
    CONSOLE_CURSOR_INFO cursorAfter;
    GetConsoleScreenBufferInfo(shown, &after);
    GetConsoleCursorInfo(shown, &cursorAfter);
    const std::vector<std::wstring> textAfter = rowsOf(shown, rows, columns);
    check(textAfter == textBefore, "the user's buffer is not shown as it was: first row '" +
                                       narrow(textAfter.empty() ? L"" : textAfter[0]) + "'");
    check(after.dwCursorPosition.X == before.dwCursorPosition.X &&
              after.dwCursorPosition.Y == before.dwCursorPosition.Y,
          "the cursor moved from " + std::to_string(before.dwCursorPosition.X) + "," +
              std::to_string(before.dwCursorPosition.Y) + " to " + std::to_string(after.dwCursorPosition.X) + "," +
              std::to_string(after.dwCursorPosition.Y));
    check(cursorAfter.bVisible == cursorBefore.bVisible && cursorAfter.dwSize == cursorBefore.dwSize,
          "the cursor is not shown as it was");
    check(after.dwSize.X == before.dwSize.X && after.dwSize.Y == before.dwSize.Y,
          "the user's buffer changed size (its scrollback)");
    checkClicks();
    printf("\n%sscreen buffer check %s\n", failures.c_str(), failures.empty() ? "passed" : "FAILED");
    fflush(stdout);
    return failures.empty() ? 0 : 1;
}
