// The POSIX end's own parts, under console_posix.cpp (the platform calls),
// each in a file of its own, each using only those below it:
//   console_posix_signals.cpp  the handlers that record, and the one function that acts
//   console_posix_tty.cpp      the terminal's modes, who owns it, the restore
//   console_posix_writer.cpp   the descriptor that output goes to, and its writes
//   console_posix_terminfo.cpp what terminfo says the terminal can do
// Only the POSIX end's files include this.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

// The sequence that shows the cursor, which every way out writes where it
// was hidden.
constexpr char showCursor[] = "\033[?25h";

// The writer -------------------------------------------------------------------

// Opens standard output's way out: where it is a terminal, a descriptor of
// the program's own on it that never blocks, so that stdin's and stdout's
// file flags, which the shell shares, are never changed.
void openWriter();

// The descriptor output is written to.
int outputDescriptor();

// One write without waiting: the bytes written, or -1 with errno (EAGAIN
// when there is no room now).
ssize_t writeWithoutWaiting(const char *text, size_t size);

// Bytes that give the terminal back (never a screen): they wait for room a
// moment only, then restart output that Ctrl-S stopped, then give up.
void writeRestoring(const char *text);

// The fixed bytes, written without waiting at all: async-signal-safe.
void writeRestoringAtOnce(const char *text);

// The terminal -----------------------------------------------------------------

enum class Ownership { ours, background, gone };

// The terminal is ours to change when it is our controlling terminal and we
// are in its foreground.
Ownership terminalOwnership();

// Whether a write from here would stop the process: it is in the background
// of a terminal set to `stty tostop`.
bool writingWouldStop();

// Whether our modes are set now.
bool modesTaken();

// Sets our modes, saving the terminal's first: no echo, one key at a time
// (VMIN 1, VTIME 0, so that a shell left with them can still read), output
// processed so that '\n' starts a line.
void takeModes();

// Notes what a game's screen and a hidden cursor leave to be undone: the
// bytes leaving the screen, given once at open.
void setLeaveScreen(const char *bytes);
void noteScreenEntered();
bool screenEntered();
void noteCursorHidden(bool hidden);
bool cursorHidden();

// Gives the terminal back as it was found: its settings (without draining
// output), the shell's screen, the cursor; the keys typed meanwhile are
// dropped, so that the shell does not get them. The main path's.
void giveBackTerminal();

// The least of that, for a handler of a fault: the settings and the fixed
// bytes. Async-signal-safe.
void giveBackAfterFault();

// What the terminfo database says of TERM, looked up once (a run's frames
// need none of it); nothing where it has no entry or codes are not wanted.
struct Capabilities {
    int colours;
    bool alternateScreen;
};
const Capabilities &terminalCapabilities(bool codesWanted);

// The signals ------------------------------------------------------------------

// Catches the signals: those that end the process, stop it, continue it,
// and the resize. The handlers only record; the main path lets
// them in only where it waits (with signalsLetIn) and then calls
// actOnSignals.
void installHandlers(bool game);
bool handlersInstalled();

// The signal mask to wait with (pselect's), or nullptr before the handlers.
const sigset_t *signalsLetIn();

// Acts on what the handlers recorded, in one place: an ending signal gives
// the terminal back and ends the process as that signal (in a game the first
// request only notes itself); a stop gives the terminal back and stops; a
// continue or a stop counts as a hand-over; a resize is noted.
void actOnSignals();

// Runs the handlers of signals that came while they were blocked, then acts.
void letSignalsIn();

// How often the terminal has changed hands (a stop, a continue).
int handOvers();

// Whether a resize came since this was last asked (it is asked once).
bool takeResize();

// The signal that asked a game to end, or 0.
int endRequest();

// Ends the process as signalNumber does by default, whatever was blocked.
[[noreturn]] void endAs(int signalNumber);
