// The console effects the animation and the game need: one core
// (console_core.cpp: the frame policy, the pace, the keys) over one end per
// platform (console_posix.cpp or console_windows.cpp, picked by CMake). The
// console alone decides when the terminal is ours to change and gives it back.
#pragma once

#include <cstddef>
#include <string>

#include "key_codes.h"
#include "screen_size.h"

// How long each frame stands.
struct FrameHold {
    bool untilKey;     // until a key is pressed (a quit key ends the run)
    int milliseconds;  // otherwise this long; 0 holds not at all
};

// Called first, before any file is opened. Standard input, output and
// error that were closed are opened on the null device, so that no file the
// program opens takes their place (and no output of its own lands in the
// saved game); which were closed is remembered. On Windows it also readies
// standard output and error: text for the console shown as the UTF-8 it is
// (the console's code page put back on every way out), a message left in
// one write.
void startConsole();

// Where standard output was closed at start, ends the program as a write
// there fails (the write error, status 1); a game calls it before anything
// of it is saved. Output written meanwhile fails the same way.
void endIfOutputClosed();

// Whether a person can answer: standard input and output are both the
// program's own terminal. Only then are keys read and the terminal changed.
bool consoleIsInteractive();

// Whether standard output can be cleared and redrawn in place, as a game's
// screen is.
bool consoleCanRedraw();

// Standard output's one channel: text handed here is buffered by the
// console and written by it, with the frames and the game's screens in
// order; nothing else writes to standard output.
void putText(const char *text, size_t size);
// text and a newline, as puts would.
void putLine(const char *text);

// Standard output's and standard error's text, UTF-8 as it is handed over,
// goes out in charset from now on (a locale's that is not UTF-8:
// "GB18030"), a character it cannot write as '?'; "" for UTF-8 as it is.
// POSIX only: Windows' console and the page take UTF-8.
void writeTextIn(const char *charset);

// A message for standard error (a refusal, a usage error), in one write,
// after what standard output has been given so far.
void putMessage(const char *text);

// Puts what is left of standard output out. If that fails, the program ends
// there with status 1, saying why on standard error (a reader that has gone
// needs no telling), as a frame that cannot be written does.
void finishOutput();

// Prepares the console for a run of frames; main calls it once, before the
// driver draws the first frame. (A game opens it with openGameScreen.)
void openConsole(FrameHold hold);

// Empties the screen so the next frame stands alone on it.
void clearScreen();

// Writes the frame's text (its header, rows and any line under them, in one
// piece or several) after the clear. A frame that stands on the screen when
// the terminal is taken back after a stop is drawn again from it.
void putFrame(const char *text, size_t size);

// Puts everything written for the frame on the screen, then holds it.
// Returns whether q or Esc asked, during a paced hold at a terminal, to
// leave the run there; other keys are not taken, and a resize draws the
// frame again. A frame held until a key returns false at once: the key is
// awaitStepKey's.
bool holdFrame();

// What a key does to a run step by step.
enum class StepKey {
    forward,  // Right, Space, Enter and any other key: the next move
    back,     // Left, Backspace, b: the move before
    quit,     // q or Esc, or the keyboard has gone
};

// Waits for the key that answers the frame on the screen. A resize, or
// taking the terminal back after a stop, draws the frame again meanwhile.
StepKey awaitStepKey();

// Puts the last frame out and gives the console back as it was found, with
// no wait: for a run left before its end.
void closeConsole();

// Puts the last frame on the screen, waits for one key press when a person
// can give one and a frame was shown, and gives the console back as it was
// found.
void waitForKey();

// Takes the whole screen for a game: the terminal's alternate screen where
// it has one, keys one at a time without echo, the cursor hidden. With
// clicks, the terminal is asked to report mouse clicks (SGR reports) while
// the screen is the game's, and told to stop on every way the terminal is
// given back; they come as keys that isClick picks out. Without clicks (and
// in a game in lines) a click the terminal reports anyway is no key.
void openGameScreen(bool clicks = false);

// How many columns the terminal gives text (one character, say), asked on
// the game's screen before its first drawing: text written at the top left
// and the cursor's place asked for, its answer waited for no longer than
// milliseconds. -1 where none came, or where the screen cannot be asked (no
// VT sequences, a game in lines). Keys typed meanwhile wait for readGameKey.
int terminalColumnsOf(const char *text, int milliseconds);

// A game in lines (--plain) at the terminal: its keys as readGameKey gives
// them, one at a time without echo, with the terminal given back on every
// way out as for a game's screen; but no screen of its own, the cursor left
// as it is, nothing cleared or placed, and no keyRedraw after a stop. Its
// lines go out as any output does. closeGameScreen ends it.
void openGameLines();

// A game in lines whose commands come from standard input (a pipe, a file,
// or a terminal where standard output is none): nothing of the terminal is
// changed, but a signal that asks the program to end is a request that the
// game sees, as at the terminal (readCommandLine and holdUntil stop at it);
// main then ends the program as that signal. closeGameScreen ends it.
void openGameCommands();

// What readCommandLine found.
enum class CommandRead {
    line,        // a line, in line
    tooLong,     // a line longer than longestCommandLine: dropped to its end, line left empty
    end,         // the end of input
    endRequest,  // a signal asked the program to end
};

// The next line of standard input, without its newline (the last one may
// have none), after what is written has been put out. However long the
// line, no more than longestCommandLine bytes of it are kept.
CommandRead readCommandLine(std::string &line);

// Draws screen (lines ended by '\n', none past the last) over the whole
// screen in one write.
void drawGameScreen(const char *screen);

// A moment on the console's monotonic clock, for readGameKey to wait until.
using ConsoleDeadline = long long;
constexpr ConsoleDeadline noDeadline = -1;
constexpr ConsoleDeadline noWait = -2;  // only a key that has come already

// The next beat milliseconds after previous (noDeadline: after now); if
// that has passed already, the beat starts afresh from now. Frames and the
// solve key's moves keep their beat this way, whatever drawing or a redraw
// costs in between.
ConsoleDeadline consoleBeatAfter(ConsoleDeadline previous, int milliseconds);

// The next key, or keyTimeout once deadline has passed (noDeadline: no
// limit). Keys typed in the meantime wait their turn; none is lost while
// the game has the terminal.
int readGameKey(ConsoleDeadline deadline);

// Holds until deadline, once what is written is out: the pace of a game in
// lines whose commands come from a pipe. Returns false, at once, when a
// signal has asked the program to end.
bool holdUntil(ConsoleDeadline deadline);

// Leaves the screen as it was before the game and gives the terminal back.
void closeGameScreen();

// Ends the program as the signal behind keyEndRequest would have ended it
// (on POSIX by that signal, so that the shell sees 128 + its number), once
// what is left of standard output has been put out.
[[noreturn]] void endAsSignalled();

// The terminal's size in characters, or zeros where it cannot be told.
ScreenSize terminalSize();

// Whether the terminal shows colours and the user has not turned them off
// (NO_COLOR set and not empty, or a TERM without colours).
bool consoleHasColours();
