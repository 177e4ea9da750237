// What each platform's end of the console gives the core (console_core.cpp):
// console_posix.cpp and console_windows.cpp each implement all of it. Only
// the console's own files include this.
#pragma once

#include "console.h"

// What platformReadKey gives besides a key: a signal came first (POSIX), or
// the terminal was given away and taken back; look at the terminal again.
constexpr int keyInterrupted = -4;

enum class ConsoleUse {
    frames,
    game,   // a game on a screen of its own
    lines,  // a game in lines: its keys, and nothing of the screen changed
};
enum class Cursor { hidden, shown };

// How the prompt's line ends on this platform.
extern const char *const promptLineEnd;

void platformOpen(ConsoleUse use);

// After platformOpen for a game: mouse clicks reported while the game's
// screen is up, and turned off wherever it is left. Where the terminal
// cannot report them, nothing changes.
void platformReportClicks();
bool platformInteractive();

// Takes the terminal if it is ours now (nothing changes otherwise), with the
// cursor so. Returns whether it is ours.
bool platformTakeIfOurs(Cursor cursor);

// Waits until the terminal is ours (in the background it stops, as any
// reader there is stopped), then takes it.
void platformTakeOrWait(Cursor cursor);

// How often the terminal has been taken, counting each time it is taken back.
int platformTimesTaken();

// Empties the screen for the next frame, in the frame's own write where the
// terminal allows.
void platformClearForFrame();

// Puts a game's screen (lines ended by '\n') into the output, over the old one.
void platformPutScreen(const char *screen);

// Whether the screen takes VT sequences that place text, so that a game's
// screen can be changed in place by what differs.
bool platformPlacesText();

// A key, keyTimeout at deadline, keyRedraw after a resize, keyEnd when the
// keyboard has gone, or keyInterrupted.
int platformReadKey(ConsoleDeadline deadline);

// Drops the keys typed so far, so that they do not answer a prompt.
void platformDropTypedKeys();

ConsoleDeadline platformNow();  // nanoseconds on a monotonic clock

// Holds until deadline, taking the terminal whenever it becomes ours.
void platformSleepUntil(ConsoleDeadline deadline);

// Puts out what is buffered for the screen: 0, or the errno that failed.
int platformFlush();

// The errno of an output that has failed since the start, or 0.
int platformOutputError();

// Text for standard error, such as the prompt, in one write.
void platformWriteMessage(const char *text);

// Gives the terminal back as it was found.
void platformGiveBack();

// Whether, during a game, a signal (Ctrl-C on Windows) has asked the program
// to end; the game then leaves as q does and main ends it as that signal.
bool platformEndRequested();

// Gives the terminal back and ends the program as the request did.
[[noreturn]] void platformEndAsRequested();

// Gives the terminal back and ends the process with status.
[[noreturn]] void platformEnd(int status);
