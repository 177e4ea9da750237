// The words that name the program's surroundings as each platform's users
// name them, in one table for every message that says them: a terminal on
// POSIX, the console on Windows. Literals, so that a message may be one.
#pragma once

#ifdef _WIN32
#define A_TERMINAL "the console"
#define THE_TERMINAL "the console"
#define THE_TERMINAL_WINDOW "the console"
#define NOT_A_FILE "is not a file"  // a folder, a device
#define IN_LINES_WHERE ""           // nothing decides it but --plain
#else
#define A_TERMINAL "a terminal"
#define THE_TERMINAL "the terminal"
#define THE_TERMINAL_WINDOW "the terminal"
#define NOT_A_FILE "is not a regular file"
#define IN_LINES_WHERE " A game plays in lines where TERM is dumb or unset."
#endif
