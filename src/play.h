// The puzzle played by a person at the terminal on a screen of its own:
// rings moved by their keys and clicks under the rule, hints, undo and
// redo, and the rest solved on request, through the game's session; the
// screen laid out to fit the terminal.
#pragma once

#include <string>

#include "game_session.h"
#include "run_end.h"

// Plays the game begun (start.begins) until it is left or solved. On
// leaving it prints one line saying how the game ended and how to pick it
// up again. Ended by a signal, it says so with RunEnd::signalled once the
// line is out.
RunEnd playOnScreen(const GameStart &start, GameLook look);

// How the large rings are drawn: in box-drawing characters, in ASCII, or
// as the terminal answers when asked how wide it draws a box-drawing
// character (one column: boxes; two, or no answer: ASCII).
enum class BoxChoice { boxes, ascii, ask };

// The choice by CHINESE_RINGS_BOXES (null where unset: "unicode" boxes,
// "ascii" ASCII, anything else as unset) and the locale's name (LC_ALL,
// LC_CTYPE or LANG, the first set, "" for none): ASCII where its
// characters are not UTF-8; asked in a Chinese, Japanese or Korean one,
// whose terminals often draw box drawing two columns wide; boxes otherwise.
BoxChoice boxChoiceOf(const char *variable, const std::string &locale);

// A start that does not begin, said as the program says it: its line on
// standard output or on standard error; the end it meets.
RunEnd sayRefusal(const GameStart &start);
