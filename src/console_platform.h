// What each platform's end of the console gives the core (console_core.cpp):
// console_posix.cpp and console_windows.cpp each implement all of it, and
// the unit tests put a stand-in of their own under the real core. Only the
// console's own files include this.
//
// The core owns the one output buffer. The calls that put sequences of
// their own on the screen (a clear, the cursor, the alternate screen) add
// them to the buffer they are given, so that they leave with the frame;
// platformWrite is the one way out to standard output.
#pragma once

#include <string>

#include "console.h"

enum class ConsoleUse {
    frames,
    game,      // a game on a screen of its own
    lines,     // a game in lines: its keys, and nothing of the screen changed
    commands,  // a game in lines read from standard input: the terminal not changed at all
};
enum class Cursor { hidden, shown };

// How the prompt's line ends on this platform.
extern const char *const promptLineEnd;

// Called once, first of all (startConsole). Returns whether standard
// output was closed at start.
bool platformStart();

void platformOpen(ConsoleUse use);

// After platformOpen for a game: mouse clicks reported while the game's
// screen is up, and turned off wherever it is left. Where the terminal
// cannot report them, nothing changes.
void platformReportClicks();
bool platformInteractive();

// Takes the terminal if it is ours now (nothing changes otherwise), with the
// cursor so; what that writes goes to out. If the terminal changed hands
// since out was begun, what is in out is dropped first. Returns whether the
// terminal is ours.
bool platformTakeIfOurs(Cursor cursor, std::string &out);

// Waits until the terminal is ours (in the background it stops, as any
// reader there is stopped), then takes it, as platformTakeIfOurs. Returns
// false, without waiting, once an ending request is pending.
bool platformTakeOrWait(Cursor cursor, std::string &out);

// How often the terminal has been taken, counting each time it is taken back.
int platformTimesTaken();

// Empties the screen for the next frame, in the frame's own write where the
// terminal allows.
void platformClearForFrame(std::string &out);

// Puts a game's screen (lines ended by '\n') into out, over the old one.
void platformPutScreen(const char *screen, std::string &out);

// Whether the screen takes VT sequences that place text, so that a game's
// screen can be changed in place by what differs.
bool platformPlacesText();

// A key, keyTimeout at deadline (noWait: unless one has come already),
// keyRedraw after a resize, keyEnd when the
// keyboard has gone, or keyInterrupted (a signal came first, or the
// terminal changed hands: look at it again).
int platformReadKey(ConsoleDeadline deadline);

// Waits for standard input (a game's commands) and reads what has come,
// at most room bytes of it: their count, 0 at the end of input (or when it
// cannot be read), or -1 once an ending request is pending.
long platformReadInput(char *into, size_t room);

// Drops the keys typed so far, so that they do not answer a prompt.
void platformDropTypedKeys();

ConsoleDeadline platformNow();  // nanoseconds on a monotonic clock

// Holds until deadline (or an ending request), taking the terminal whenever
// it becomes ours.
void platformSleepUntil(ConsoleDeadline deadline);

// Writes size bytes of text to standard output: 0, or the errno that failed.
// What cannot be written because the terminal changed hands meanwhile, or
// because the program is to end and output is stopped, is dropped.
int platformWrite(const char *text, size_t size);

// Text for standard error, such as the prompt, in one write.
void platformWriteMessage(const char *text);

// What is written from now on converted from UTF-8 into charset ("" for
// none), where the platform's end writes bytes.
void platformWriteIn(const char *charset);

// Gives the terminal back as it was found.
void platformGiveBack();

// Whether, during a game, a signal (Ctrl-C on Windows) has asked the program
// to end; the game then leaves as q does and main ends it as that signal.
bool platformEndRequested();

// Gives the terminal back and ends the program as the request did.
[[noreturn]] void platformEndAsRequested();

// Gives the terminal back and ends the process with status.
[[noreturn]] void platformEnd(int status);
