// The console effects the animation and the game need, one implementation per platform:
// console_posix.cpp or console_windows.cpp, picked by CMake. The console
// layer alone decides when the terminal is ours to change and gives it back.
#pragma once

// How long each frame stands.
struct FrameHold {
    bool untilKey;     // until a key is pressed (q ends the run)
    int milliseconds;  // otherwise this long; 0 holds not at all
};

// Whether a person can answer: standard input and output are both the
// program's own terminal. Only then are keys read and the terminal changed.
bool consoleIsInteractive();

// Whether standard output can be cleared and redrawn in place, as a game's
// screen is.
bool consoleCanRedraw();

// Puts what is left of standard output out. If that fails, the program ends
// there with status 1, saying why on standard error (a reader that has gone
// needs no telling), as a frame that cannot be written does.
void finishOutput();

// Prepares the console for a run; main calls it once, before the first frame.
void openConsole(FrameHold hold);

// Empties the screen so the next frame stands alone on it.
void clearScreen();

// Puts everything written for the frame on the screen, then holds it.
void holdFrame();

// Puts the last frame on the screen, waits for one key press when a person
// can give one and a frame was shown, and gives the console back as it was
// found.
void waitForKey();

// A game's screen. Keys come as the character they type (a digit, a letter,
// Space, '\r' for Enter, 27 for Esc, 18 for Ctrl-R) or as one of these.
constexpr int keyTimeout = -1;  // none came within the time asked for
constexpr int keyEnd = -2;      // the keyboard has gone (end of input, hang-up)
constexpr int keyRedraw = -3;   // the screen must be drawn again: resized, or back after a stop
constexpr int keyLeft = 0x100;
constexpr int keyRight = 0x101;
constexpr int keyUp = 0x102;
constexpr int keyDown = 0x103;
constexpr int keyOther = 0x104;  // any other key or escape sequence, as one key
// A signal asked the program to end (Ctrl-C, SIGTERM, a hang-up, ...): the
// game says goodbye, then main calls endAsSignalled. A second such signal
// ends the program at once, as it always does outside a game.
constexpr int keyEndRequest = -5;

// Takes the whole screen for a game: the terminal's alternate screen where
// it has one, keys one at a time without echo, the cursor hidden.
void openGameScreen();

// Draws screen (lines ended by '\n', none past the last) over the whole
// screen in one write.
void drawGameScreen(const char *screen);

// The next key within milliseconds, or with no limit for a negative time.
// Keys typed in the meantime wait their turn; none is lost.
int readGameKey(int milliseconds);

// Leaves the screen as it was before the game and gives the terminal back.
void closeGameScreen();

// Ends the program as the signal behind keyEndRequest would have ended it
// (on POSIX by that signal, so that the shell sees 128 + its number), once
// what is left of standard output has been put out.
[[noreturn]] void endAsSignalled();

// The terminal's size in characters, or zeros where it cannot be told.
struct TerminalSize {
    int columns;
    int lines;
};
TerminalSize terminalSize();

// Whether the terminal shows colours and the user has not turned them off
// (NO_COLOR set and not empty, or a TERM without colours).
bool consoleHasColours();
