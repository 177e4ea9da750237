// The one set of key codes, with no console in them: what the console's
// reading gives (console.h) and what the game's key table maps (game_keys.h).
#pragma once

#include <cstddef>

// Keys come as the character they type (a digit, a letter,
// Space, Enter as '\n' on POSIX and '\r' on Windows, 27 for Esc, 18 for
// Ctrl-R; Alt with a key as that key) or as one of these. This is the one
// set of key codes: the game sees the first ones, the console's own files
// the last two as well.
constexpr int keyTimeout = -1;     // none came within the time asked for
constexpr int keyEnd = -2;         // the keyboard has gone (end of input, hang-up)
constexpr int keyRedraw = -3;      // the screen must be drawn again: resized, or back after a stop
constexpr int keyEndRequest = -4;  // a signal asked the program to end (Ctrl-C, SIGTERM, a hang-up, ...):
                                   // the game says goodbye, then main calls endAsSignalled; a second such
                                   // signal ends the program at once, as it always does outside a game
constexpr int keyLeft = 0x100;
constexpr int keyRight = 0x101;
constexpr int keyUp = 0x102;
constexpr int keyDown = 0x103;
constexpr int keyOther = 0x104;  // any other key or escape sequence, as one key
constexpr int keyF1 = 0x105;
constexpr int keyEscape = 27;
constexpr int keyInterrupted = -5;  // console only: a signal came first, or the terminal changed hands
constexpr int keyNothing = -6;      // console only: bytes read whole that are no key (a mouse report, ...)
// Console only: the terminal's report of the cursor's place, its column
// (from 1) as keyPlace + column; the console asks for it, and drops one it
// did not ask for.
constexpr int keyPlace = -0x100000;
constexpr int placeColumns = 0xffff;  // the most columns a report gives; more are taken as this many
constexpr bool isPlace(int key)
{
    return key > keyPlace && key <= keyPlace + placeColumns;
}
static_assert(!isPlace(keyTimeout) && !isPlace(keyEnd) && !isPlace(keyRedraw) && !isPlace(keyEndRequest) &&
                  !isPlace(-5) && !isPlace(-6),
              "a place report is no other key");
static_assert(keyTimeout != keyEnd && keyTimeout != keyRedraw && keyTimeout != keyEndRequest &&
                  keyTimeout != keyInterrupted && keyTimeout != keyNothing && keyEnd != keyRedraw &&
                  keyEnd != keyEndRequest && keyEnd != keyInterrupted && keyEnd != keyNothing &&
                  keyRedraw != keyEndRequest && keyRedraw != keyInterrupted && keyRedraw != keyNothing &&
                  keyEndRequest != keyInterrupted && keyEndRequest != keyNothing && keyInterrupted != keyNothing,
              "every key code names one thing");
static_assert(keyNothing < 0 && keyEndRequest < 0 && keyInterrupted < 0 && keyLeft > 0xff,
              "no key code is a character");

// The keys that leave a run at a terminal or a game: q (also with Caps
// Lock) and Esc.
constexpr bool isQuitKey(int key)
{
    return key == 'q' || key == 'Q' || key == keyEscape;
}

// The keys that take a step back: Left, Backspace (DEL or Ctrl-H, as
// terminals send it) and b.
constexpr bool isBackKey(int key)
{
    return key == keyLeft || key == 127 || key == 8 || key == 'b' || key == 'B';
}
// A click of the first button, at a line and column counted from 0.
constexpr int keyClick = 0x10000;
constexpr int clickColumns = 0x400;
constexpr bool isClick(int key)
{
    return key >= keyClick;
}
constexpr int clickLine(int key)
{
    return (key - keyClick) / clickColumns;
}
constexpr int clickColumn(int key)
{
    return (key - keyClick) % clickColumns;
}

// The longest line of commands taken, in bytes without its newline.
constexpr size_t longestCommandLine = 256;
