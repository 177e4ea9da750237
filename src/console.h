// The console effects the animation needs, one implementation per platform:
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
