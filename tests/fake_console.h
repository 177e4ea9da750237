// A stand-in for the platform's end of the console (console_platform.h),
// under the real core: a clock that moves only when it is waited on, keys
// from a script, and a byte sink for standard output. It neither clears nor
// sleeps nor reads a keyboard. It keeps a log of the clears, holds and
// give-backs the core asks for, each with the number of bytes that had
// reached the sink or the core's buffer by then, and every game screen drawn.
#pragma once

#include <string>
#include <vector>

enum class ConsoleCall { clear, hold, giveBack };

struct ConsoleEvent {
    ConsoleCall call;
    long outputSize;
};

std::vector<ConsoleEvent> &consoleLog();

void beginCapture();
std::string endCapture();

// Runs body with a run's console opened (frames held 1 ms, so that each is
// written and held), the sink emptied, no person at it and every write
// succeeding; returns what reached the sink.
// consoleLog() is emptied first, and its sizes count from the start of it.
template <typename Body> std::string captureOutput(Body body)
{
    beginCapture();
    body();
    return endCapture();
}

// Keys of the script that are no key: the terminal is given away and taken
// back (a stop and fg), which the core sees as keyInterrupted; an ending
// signal, which the core sees through platformEndRequested.
constexpr int scriptStop = -100;
constexpr int scriptEndSignal = -101;

struct GameConsole {
    std::vector<int> keys;             // what the platform's keyboard gives, in order
    std::vector<std::string> screens;  // every screen drawn
    std::vector<long long> deadlines;  // what each key was asked for by, in ms on the stand-in's clock
    long long now = 0;                 // the stand-in's clock, in milliseconds: a timeout or a hold moves it on
    bool open = false;                 // between openGameScreen (or openGameLines) and closeGameScreen
    bool cursorShown = false;          // what the core last asked for when it took the terminal for keys
    bool clicks = false;               // asked for by openGameScreen
    int openings = 0;
    int columns = 80;  // what terminalSize gives
    int lines = 24;
    bool interactive = false;               // a person at a terminal: frames are kept, the prompt shown
    bool placesText = false;                // the screen takes VT sequences: it can be asked where its cursor is
    int writeError = 0;                     // the errno every write fails with, or 0
    std::string messages;                   // what went to standard error
    int timesTaken = 1;                     // a scriptStop adds one
    int endedWith = -1;                     // platformEnd's status, once called
    bool watchSave = false;                 // keep what the saved game's file held at each drawing
    std::vector<std::string> savesAtDraws;  // the file as each screen was drawn ("" where there was none)
    std::vector<std::string> input;         // what each read of standard input gives; then its end
    int endSignalAtRead = -1;               // the read (from 0) at which an ending signal comes instead
    int reads = 0;                          // reads of standard input so far
    size_t longestRead = 0;                 // the most bytes a read was given room for
};

// Emptied by the test before a game. Once the script is used up, a key
// asked for by a deadline never comes (keyTimeout), and one asked for
// without a limit finds the keyboard gone (keyEnd). A keyTimeout moves the
// clock to the deadline.
GameConsole &gameConsole();

// What platformEnd and platformEndAsRequested throw: the program would end here.
struct ProgramEnd {
    int status;  // -1 for an end as the signal
};

// What has reached the sink so far.
const std::string &sinkBytes();

// A folder of the test's own for the saved game, named by XDG_STATE_HOME
// (LOCALAPPDATA on Windows), so that no test touches the real one. Made on
// the first call; every call empties it.
std::string emptyStateFolder();

// The saved game's file as the save's end names it, or an empty text when
// there is no place for it.
std::string savedGamePath();

// Points the saved game's folder where none can be made, under a file,
// until emptyStateFolder is called again.
void breakStateFolder();
