// The game in lines (--plain), with no console: one line for each change,
// each standing on its own, in plain words with numbers as digits (ASCII in
// English; the console writes another language in the locale's set), for
// a screen reader, a braille display or a script. The words and the counts
// are the full screen's wherever they are the same.
#pragma once

#include <string>
#include <vector>

#include "game.h"

// Where the commands come from: keys at the terminal, or one command a
// line from a pipe or a file.
enum class LineInput { keys, commands };

// "5 rings, all on; goal: all off; 21 moves to go."
std::string puzzleLine(const Game &game);
std::string ruleLine(const Game &game);
// What a game in lines says first, short enough to hear before the first
// move: the puzzle, the rule in short, and the key (or the command) that
// lists the others.
std::vector<std::string> openingLines(const Game &game, LineInput input);
// Where things stand: "Rings 1, 2, 4 and 5 on. Goal: all off. 1 move made,
// 20 to go."
std::string stateLine(const Game &game);
// What a command did: "Ring 3 off. Now rings 1, 2, 4 and 5 on. 20 to go.";
// the move that solves the game names the keys (from a pipe, the commands)
// that still work, those that leave only where the game can be left
// (leavable).
std::string outcomeLine(const Game &game, const Outcome &outcome, bool leavable = true,
                        LineInput input = LineInput::keys);
// The rule, then one line for each key of the key table.
std::vector<std::string> helpLines(const Game &game, LineInput input, bool gameKept = true);
// To a key, or a command, that does nothing: command is the line as read.
std::string refusalLine(LineInput input, const std::string &command);
// To a line of commands longer than longestCommandLine, dropped whole.
std::string tooLongLine();

// A text as a sentence of its own: ending with a full stop.
std::string sentence(const std::string &text);

// The key that a line of commands stands for: a ring's key or number, a
// key of the key table, or a word of it; 0 for a blank line or a comment
// (#), keyOther for one that is no command.
int keyOfCommand(const std::string &line);
// Whether a line of commands names a ring by its number of two digits
// ("10"), which keyOfCommand gives as that ring's key.
bool commandIsNumber(const std::string &line);
