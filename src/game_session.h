// The game's session, the same under every front end: how a game begins or
// is taken up, the one step that takes an order and saves the change before
// anything shows it, every key answered by the one key table (the help, the
// solve key's beats, the words of each change and the lines said, chosen
// for the session's front end), and the ending with its leaving line's
// parts; game_view.h makes what a front end shows of it. The loops stay in
// the front ends (they read keys, wait for the beats and draw). No console,
// no screen, no board.
#pragma once

#include <string>
#include <vector>

#include "game.h"
#include "game_keys.h"
#include "game_lines.h"
#include "game_words.h"
#include "position.h"
#include "run_end.h"
#include "save.h"
#include "save_choice.h"
#include "save_state.h"

// How the front ends show a game.
struct GameLook {
    int delay;    // milliseconds per move of the solve key
    bool colour;  // the rings that may move drawn in colour as well
    bool mouse;   // a click on a ring moves it, on a key of the key line acts as it
};

// A game being played: its value, what the save is to it, and what its
// front end shows beside it, kept here so that the words of every change
// are chosen once for the three front ends.
struct Session {
    Game game;
    SaveState save;
    KeyFront front = KeyFront::screen;
    LineInput input = LineInput::keys;   // in lines: keys at the terminal, or commands from a pipe
    Message message = {};                // the message line (the full screen, the page)
    std::vector<std::string> said = {};  // the lines said for the last change, as --plain says them
    long saidCount = 0;                  // how many times lines were said: the same lines again are news too
    bool help = false;                   // the help is up (the full screen, the page)
    bool solving = false;                // the solve key plays: a move each beat
    std::string saveNote = {};           // why this game is not saved, where it was said
};

// How a game begins: its session and what is said first (the save's news,
// or where a game taken up was left; empty for nothing). Where begins is
// false, the end it meets at once instead, with its line for standard
// output (too many rings, nothing to do) or for standard error (the save's
// refusal).
struct GameStart {
    bool begins;
    RunEnd end;
    Session session;
    Message said;
    std::string output;
    std::string error;
    bool replaces = false;  // the game's first change replaces an unfinished saved game, as said says
};

// The session of a game begun, shown by one front end (with, in lines,
// where its commands come from): its first words said.
Session beginShowing(const GameStart &start, KeyFront front, LineInput input = LineInput::keys);

// A new game of ringCount rings, from one position to another; more than
// maxItems rings are refused before the positions are looked at. What it
// may do with the save is choice's (SaveChoice): none leaves the save
// unread, spare plays unsaved where an unfinished saved game is in the way.
GameStart startNewGame(int ringCount, Position from, Position to, Rule rule, SaveChoice choice = SaveChoice::replace);

// The saved game taken up where it was left, under the rule it was begun
// with; none, or one that cannot be read (kept as it is), is refused.
GameStart startSavedGame();

// Whether a saved game waits to be taken up (the page takes it up on its
// own, as a reload does): one can be read, is not at its goal, and no
// other game holds it.
bool gameToTakeUp();

// A game from a file (a save loaded on the page) in place of this one,
// written whole to the save as this one was saving, and taken up where it
// was left.
GameStart startLoadedGame(const GameRecord &record, SaveState save);

// The save's text as it stands, for a copy: the session's game where it
// is saved, or what the save holds (a damaged one, kept as it is).
std::string storedText(const Session &session);

// The save that cannot be read given up, so that a new game may save.
void dropDamagedSave();

// Whether --continue takes the game up once it is left: it is saved, or
// saves from its first change on.
bool gameKept(const Session &session);

// What one order did, and what the save said of it (empty: nothing new).
struct Taken {
    Outcome outcome;
    std::string saveSaid;
};

// Takes the order; a change is saved before this returns, so before any
// front end shows it.
Taken takeAndSave(Session &session, Order order);

// What a key asks of a front end, by the key table of that front end.
enum class KeyAsk {
    nothing,  // no key (a timeout) or a redraw: nothing of the game changed
    unknown,  // no key of this game here
    leave,    // q, Esc, the end of the keys, or a signal's request
    help,
    state,  // where things stand, said again
    solve,  // the rest of the way at the solve key's beat: its first beat from now
    order,  // an order taken
    move,   // the solve key's move, at its beat: the next beat from this one
};

// A key (or, while the solve key plays, keyTimeout for a beat with no key)
// taken by the session for its front end: what it changes is shown by the
// session's message and lines, and what it asks of the loop is returned.
// While the help is up, any key but an ending one takes it away (a redraw
// keeps it); while the solve key plays, solveTurn says what a key does.
// command is the line that a key from a pipe came from, for its refusal.
KeyAsk answerKey(Session &session, int key, const std::string &command = "");

// The keys that end a game without being typed: the end of the keys, and a
// signal that asked the program to end.
bool endingKey(int key);

// While the solve key plays, what the key read by the next beat does:
// none came (keyTimeout), so the next move; an ending key leaves; a redraw
// goes on waiting; any other key stops the solve.
enum class SolveTurn { move, leave, wait, stop };
SolveTurn solveTurn(int key);

// The leaving line's parts: where the game was left and the command that
// takes it up (empty for a solved game, whose where is its solved line on
// the full screen, and empty too in lines, which said it as it was solved).
// The game in lines says where as the rings that are on, the full screen
// as the position's digits.
struct Leaving {
    std::string where;
    std::string command;
};
// The command keeps the solve key's pace (delay) where it is not the default.
Leaving leavingParts(const Session &session, KeyFront front, int delay);

// Ends the game: lets go of the save. The last key read tells how it ended.
RunEnd endGame(int lastKey);
