// Every sentence the game says, written once for every front end: the full
// screen lays them out, the game in lines says them, the page shows them.
// A Message is a sentence in its forms, longest first; each front end takes
// the first that has room.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game.h"
#include "save_choice.h"
#include "save_state.h"

using Message = std::vector<std::string>;

// "1 ring", "12 rings"; "1 move", "12 moves": a count said with its noun.
std::string ringsCounted(long count);
std::string movesCounted(long count);
// A change said as a sentence, as the rings are now: "Ring 3 on.", "Rings
// 1 and 2 off.".
std::string changeOnOff(const Game &game, uint32_t change);
// A position as the rings that are on: "all on", "all off", "ring 2 on",
// "rings 1, 3 and 4 on", "rings 1 to 9 and 11 on".
std::string ringsOnWords(Position position);
// The same as a sentence: "All off.", "Rings 1, 3 and 4 on.".
std::string ringsOnSentence(Position position);
// The game's aim: "take them all off", "bring them to 0110".
std::string goalWords(const Game &game);

// The rule in words, longest first.
Message ruleForms(const Game &game);
// The game's title: "Chinese rings, 7 rings: take them all off".
Message titleForms(const Game &game);
// "Moves: 12 (2 by the solve key)   To go: 73".
Message countForms(const Game &game);

// What happened, in words, for the message line; empty for a plain move.
// A change that reaches the goal says the solved line instead; eventWords
// says what happened all the same.
Message outcomeWords(const Game &game, const Outcome &outcome);
Message eventWords(const Game &game, const Outcome &outcome);
// A ring the game does not have, named as it was typed: by its key ("0 is
// ring 10's key; this game has rings 1 to 5") or by its number.
Message noSuchRingWords(const Game &game, int ring, bool byKey);

// "Solved 7 rings in 85 moves (83 by the solve key); the shortest way takes 85."
std::string solvedText(const Game &game);

// The leaving line of a game not solved, in its two parts: where it was
// left ("Left at 1011011 after 12 moves, 73 to go:") and the command that
// takes it up: --continue where it is saved, otherwise the shortest one that
// starts the same game again from there ("chinese-rings --play -n 4" for a
// game left before its first move).
std::string leftAtText(const Game &game);
// The same place said as the rings that are on, for the game in lines:
// "Left with rings 1, 3 and 4 on, after 1 move, 20 to go:".
std::string leftWithText(const Game &game);
// The solve key's pace (delay, in milliseconds) goes with it where it is
// not the default one.
std::string resumeCommand(const Game &game, bool saved, int delay);

// What a game taken up by --continue says first.
Message takenUpWords(const Game &game);

// What the save said of this game (at the start, or on a change), with the
// shorter forms that the smaller layouts show.
Message saveWords(SaveState save, const std::string &said);

// What a new game says first of the unfinished saved game that its first
// move replaces: said, and shorter forms that all still say so.
Message replacesWords(const std::string &said);

// What a new game that plays unsaved says first: by --no-save (none), or
// from a pipe, keeping the unfinished saved game in its way (spare).
Message unsavedWords(SaveChoice choice);

// The help's line on leaving: whether the game is kept for --continue.
std::string leavingHelpText(bool kept);

// What a game begun on the page says of a save that it may replace: there a
// reload, not --continue, takes it up.
Message pageReplacesWords();

// The full screen's labels and legends: under the goal, before the road,
// beside the marks under the rings (the second where ring 2 moves only with
// ring 1), and the short key list's lead.
const char *goalLabel();
const char *wayLabel();
std::string movableLegend(bool onlyWithRingOne);
const char *chosenLegend();
const char *keysHelpLead();

// Where the terminal is too small for the game: the least size it needs,
// and the shortest form.
std::string tooSmallText(int columns, int lines);
const char *tooSmallShortText();

// The help's paragraphs: how to go back, an example, what the marks mean
// (with the double move's where it is the rule), the mouse.
const char *helpBackText();
const char *helpExampleText();
std::string marksHelpText(bool withDouble);
std::string mouseHelpText();

// The road's marks: the start, the goal, where the rings are.
constexpr char wayStartMark[] = "S";
constexpr char wayGoalMark[] = "G";
constexpr char wayHereMark[] = "@";

// A ring's accessible name on the page: "Ring 3, on, may move", "Ring 2,
// off, moves only with ring 1".
std::string ringName(int ring, bool on, bool mayMove, bool onlyWithRingOne);

// The road's accessible name: "Way: 2 moves made, 19 to go".
std::string wayName(const Game &game);

// The page's word on the save, under the game: saved as it is played, or
// not and why (note: what was said), or nothing.
std::string pageSaveLine(SaveState save, const std::string &note);

// What the loop says of its own: while the solve key plays, once a key
// stopped it, and to a key that does nothing. Each is
// made when asked for, in the language chosen by then.
Message solvingWords();
Message stoppedWords();
Message unknownKeyWords();

// What is wrong with a game the page is asked for, by its address or by its
// choice of a new game.
enum class AskedProblem {
    none,
    ringCount,       // not a number of rings (value)
    tooManyRings,    // more than maxItems (value)
    position,        // a start or a goal not in 0s and 1s (value)
    positionLength,  // a start or a goal of another number of rings than the game's (rings)
    lengthsDiffer,   // a start and a goal of different lengths
    alreadyThere,    // the start is the goal
};
// The page's sentence for it: goal says which of the start and the goal.
std::string askedProblemText(AskedProblem problem, bool goal, const std::string &value, int rings);
// What follows it: the address's game is the usual one instead; the
// choice leaves the game in play as it is.
std::string addressRefusedText(const std::string &problem, int rings);
std::string choiceRefusedText(const std::string &problem);

// A game named by its size and rule: "9-ring game", "9-ring game with the
// double move".
std::string gameNoun(int rings, bool withDouble);
// The page's offer where its address asks for one game and another is saved:
// what it says, and its two choices' texts.
std::string linkInTheWayText(const std::string &linkGame, const std::string &savedGame);
std::string playLinkText(const std::string &linkGame, const std::string &savedGame);
std::string keepSavedText(const std::string &savedGame);

// At the goal: what a click on a ring says, and the page's offers of the
// next game, the same again and one ring more.
constexpr char solvedClickText[] = "Solved: no ring moves now. Play again, or take one ring more";
constexpr char playAgainText[] = "Play again";
constexpr char oneRingMoreText[] = "One ring more";
// The size choice beside the buttons: its label, the double move's, its button.
constexpr char ringsChoiceText[] = "Rings";
constexpr char doubleChoiceText[] = "Double move";
constexpr char newGameText[] = "New game";

// The marks beside a ring, as the full screen writes them under it: it may
// move now, it moves only with ring 1 (by d), it is the chosen one.
constexpr char movableMark[] = "+";
constexpr char togetherMark[] = "d";
constexpr char chosenRingMark[] = "*";
// The page's legend of its marks and the road's.
std::string pageLegendText(bool withDouble);

// The page where another tab plays the saved game: what it says as it shows
// that game as it stands, once the game was taken away from it, to a key,
// and its button.
constexpr char lookingText[] =
    "Another tab is playing this game: here it is as it stands, and Play it here takes it up";
constexpr char takenAwayText[] =
    "Another tab took this game up: here it is as it stands, and Play it here takes it back";
constexpr char lookingKeyText[] = "Another tab is playing this game: Play it here takes it up";
constexpr char playHereText[] = "Play it here";

// The page's way back from a file loaded over a game in play: "Back to your
// 4-ring game".
std::string backToText(const std::string &game);
