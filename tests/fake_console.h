// A stand-in for the console that the board and the game call: it neither
// clears nor sleeps nor reads a keyboard. For the board it keeps a log of
// what it was asked to do, each call with the number of bytes that had
// reached standard output by then; for the game it gives keys from a script
// and keeps every screen drawn.
#pragma once

#include <string>
#include <vector>

enum class ConsoleCall { clear, hold };

struct ConsoleEvent {
    ConsoleCall call;
    long outputSize;
};

std::vector<ConsoleEvent> &consoleLog();

void beginCapture();
std::string endCapture();

// Runs body with standard output caught in a file; returns what it wrote.
// consoleLog() is emptied first, and its sizes count from the start of it.
template <typename Body> std::string captureOutput(Body body)
{
    beginCapture();
    body();
    return endCapture();
}

struct GameConsole {
    std::vector<int> keys;             // what readGameKey gives, in order
    std::vector<std::string> screens;  // every screen drawn
    std::vector<long long> deadlines;  // what each readGameKey was given, on the stand-in's clock
    long long now = 0;                 // the stand-in's clock, in milliseconds: a timeout moves it on
    bool open = false;                 // between openGameScreen and closeGameScreen
    int openings = 0;
    int columns = 80;  // what terminalSize gives
    int lines = 24;
    bool watchSave = false;                 // keep what the saved game's file held at each drawing
    std::vector<std::string> savesAtDraws;  // the file as each screen was drawn ("" where there was none)
};

// Emptied by the test before a game. Once the script is used up, a key
// asked for by a deadline never comes (keyTimeout), and one asked for
// without a limit finds the keyboard gone (keyEnd). A keyTimeout moves the
// clock to the deadline.
GameConsole &gameConsole();

// A folder of the test's own for the saved game, named by XDG_STATE_HOME
// (LOCALAPPDATA on Windows), so that no test touches the real one. Made on
// the first call; every call empties it.
std::string emptyStateFolder();

// Points the saved game's folder where none can be made, under a file,
// until emptyStateFolder is called again.
void breakStateFolder();
