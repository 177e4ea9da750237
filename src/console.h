// The three console effects the animation needs, one implementation per
// platform: console_posix.cpp or console_windows.cpp, picked by CMake.
#pragma once

// Prepares the console for a run; main calls it once, before the first frame.
void openConsole();

// Empties the screen so the next frame stands alone on it.
void clearScreen();

// Puts everything written for the frame on the screen, then holds it 500 ms.
void holdFrame();

// Waits for one key press, then gives the console back as it was found.
void waitForKey();
