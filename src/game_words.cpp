/*
 * Puts the state of a game, and what came of a key or a click, into sentences. A text with places
 * in it is picked whole through tr or trCount, and fill puts named fields into the places; small
 * phrases, such as a count with its noun, become fields of larger sentences. Nothing is stored
 * here: each call reads the game as it then stands, so the words for a change have to be asked for
 * after the change is made. outcomeWords takes an outcome first and hands it on to eventWords
 * unless the change reached the goal. The page's sentences on refused addresses, links and its
 * legend are joined from English pieces instead, without tr.
 */
#include "game_words.h"

#include <string>

#include "catalogue.h"
#include "command_line.h"
#include "game_keys.h"
#include "platform_words.h"
#include "shown_text.h"

namespace {

// Plain digits with no grouping marks, whatever the locale, since std::to_string adds none.
std::string number(long count)
{
    return std::to_string(count);
}

// The sentence for a change of ring 1 alone or another (one), or of rings 1 and 2 together (both), as the rings
// are now: on or off.
std::string changeSentence(const Game &game, uint32_t change, const char *oneOn, const char *oneOff, const char *bothOn,
                           const char *bothOff)
{
    // Bit 0 of change stands for ring 1, so a change of 4 has its lowest bit at 2 and names ring
    // 3. The state is read from the game after the change: a ring just taken off is found off.
    const bool on = ringIsOn(current(game), lowestBit(change) + 1);
    // 3 is bits 0 and 1, rings 1 and 2 moved together. They go on or off as a pair, so the state
    // of ring 1 speaks for both. Any other change is told by its lowest ring alone, so one that
    // moved several rings must not come here.
    const char *const text = change == 3 ? (on ? bothOn : bothOff) : (on ? oneOn : oneOff);
    return fill(text, {{"ring", number(lowestBit(change) + 1)}});
}

// A direction of 1 puts a ring on; any other value is told as taking it off.
std::string hintText(RingMove move)
{
    // The double move is settled first: it has a key of its own, d, and its words need neither
    // move.ring nor the table of ring keys.
    if (move.both) {
        return move.direction == 1 ? tr("Hint: put rings 1 and 2 on (key d)")
                                   : tr("Hint: take rings 1 and 2 off (key d)");
    }
    // The table starts at ring 1, hence the - 1. move.ring has to be at least 1 here, or the read
    // falls before the table.
    const std::vector<Field> fields = {{"ring", number(move.ring)}, {"key", std::string(1, ringKeys[move.ring - 1])}};
    // Up to ring 9 the ring's number is also its key, so naming the ring is enough. From ring 10
    // on the two differ (ring 10 has key 0), so the hint names the key as well.
    if (move.ring >= 10) {
        return fill(move.direction == 1 ? tr("Hint: put ring {ring} on (key {key})")
                                        : tr("Hint: take ring {ring} off (key {key})"),
                    fields);
    }
    return fill(move.direction == 1 ? tr("Hint: put ring {ring} on") : tr("Hint: take ring {ring} off"), fields);
}

}  // namespace

// The count is used twice: trCount picks the singular or the plural text by it, then fill writes
// it in. The result goes whole into longer sentences as their {rings}, which then need no plural
// forms of their own.
std::string ringsCounted(long count)
{
    return fill(trCount("{count} ring", "{count} rings", count), {{"count", number(count)}});
}

// Works as ringsCounted does, and serves as the {moves} of the solved and the leaving lines. Where
// a sentence has its own noun, as in countForms, the bare number goes in instead, or the noun
// would be said twice.
std::string movesCounted(long count)
{
    return fill(trCount("{count} move", "{count} moves", count), {{"count", number(count)}});
}

std::string changeOnOff(const Game &game, uint32_t change)
{
    return changeSentence(game, change, tr("Ring {ring} on."), tr("Ring {ring} off."), tr("Rings 1 and 2 on."),
                          tr("Rings 1 and 2 off."));
}

// Tells the event alone, even at the goal. An empty Message means there is nothing to say, so a
// caller must be ready for one without a first form.
Message eventWords(const Game &game, const Outcome &outcome)
{
    // One list serves all the cases, each text using the fields it has places for. {togo} is
    // counted from where the rings are now, after the event, and {refusal} comes already worded in
    // the outcome.
    const std::vector<Field> fields = {{"ring", number(outcome.ring)},
                                       {"togo", number(toGo(game))},
                                       {"rings", ringsCounted(ringCount(game))},
                                       {"refusal", outcome.refusal}};
    // The switch has no default, so a compiler that warns of unhandled enumerators points here
    // when an Event is added. Without that warning a new event would silently give the empty
    // Message at the end.
    switch (outcome.event) {
    case Event::nothing:
    case Event::moved:
        return {};
    case Event::movedAway:
        // The shortest form gives up the number of moves to go but still says that the move led
        // away.
        return {fill(tr("That takes you further from the goal: {togo} to go"), fields),
                fill(tr("Further from the goal: {togo} to go"), fields), tr("Further away")};
    case Event::noSuchRing:
        // The ring is taken as typed by its key, so for ring 10 and up the words explain which key
        // stands for which ring.
        return noSuchRingWords(game, outcome.ring, true);
    case Event::ringRefused:
        return {fill(tr("Ring {ring} cannot move: {refusal}"), fields), fill(tr("Ring {ring} cannot move"), fields),
                fill(tr("Not ring {ring}"), fields)};
    case Event::doubleNeeded:
        return {tr("Rings 1 and 2 move together only in a game started with --double"), tr("That needs --double")};
    case Event::noRingTwo:
        return {tr("There is no ring 2 in a game of 1 ring"), tr("No ring 2")};
    case Event::doubleRefused:
        return {tr("Rings 1 and 2 cannot move together: one is on and the other off"), tr("Rings 1 and 2 differ")};
    case Event::chosen:
        return {fill(tr("Ring {ring} chosen: Space or Enter moves it"), fields),
                fill(tr("Ring {ring} chosen"), fields)};
    case Event::hint:
        // A hint has one form only, so a front end short of room has no shorter one to turn to.
        return {hintText(outcome.hint)};
    case Event::undone:
        // The rings are read after the undo, so the words tell the state that came back: undoing
        // the move that took ring 3 off finds it on and says that it is back on.
        return {changeSentence(game, outcome.change, tr("Undone: ring {ring} is back on"),
                               tr("Undone: ring {ring} is back off"), tr("Undone: rings 1 and 2 are back on"),
                               tr("Undone: rings 1 and 2 are back off")),
                tr("Undone")};
    case Event::undoneRestart:
        // A restart can change many rings at once, and changeSentence would name only the lowest
        // of them, so the restart is told as such.
        return {tr("Undone: the restart; the moves before it are back"), tr("Undone: the restart"), tr("Undone")};
    case Event::nothingToUndo:
        return {tr("Nothing to undo")};
    case Event::redone:
        return {changeSentence(game, outcome.change, tr("Redone: ring {ring} on again"),
                               tr("Redone: ring {ring} off again"), tr("Redone: rings 1 and 2 on again"),
                               tr("Redone: rings 1 and 2 off again")),
                tr("Redone")};
    case Event::redoneRestart:
        return {tr("Redone: back at the start"), tr("Redone")};
    case Event::nothingToRedo:
        return {tr("Nothing to redo")};
    case Event::restarted:
        return {tr("Back at the start: u undoes the restart"), tr("Back at the start"), tr("Restarted")};
    case Event::alreadyAtStart:
        return {tr("Already at the start"), tr("At the start")};
    case Event::solveStep:
        return solvingWords();
    }
    return {};
}

// ring is a number from 1 up that the game does not have, whether it was typed as a number or
// through a key.
Message noSuchRingWords(const Game &game, int ring, bool byKey)
{
    const int rings = ringCount(game);
    // The key is looked up even when byKey is false, so ring must have an entry in ringKeys either
    // way. For {has}, a position with all the game's rings on is named, which in a game of 5 gives
    // "rings 1 to 5".
    const std::vector<Field> fields = {{"ring", number(ring)},
                                       {"key", std::string(1, ringKeys[ring - 1])},
                                       {"rings", ringsCounted(rings)},
                                       {"has", ringsNamed(allOn(rings).on)}};
    // The keys of rings 10 to 12 are not their numbers: the key typed is named, and the ring it stands for.
    if (byKey && ring >= 10) {
        return {fill(tr("{key} is ring {ring}'s key; this game has {has}"), fields),
                fill(tr("No ring {ring}"), fields)};
    }
    return {fill(tr("There is no ring {ring} in a game of {rings}"), fields), fill(tr("No ring {ring}"), fields)};
}

Message pageReplacesWords()
{
    // All three forms keep the warning that a move replaces the saved game; what the shorter ones
    // give up is how to take that game up.
    return {tr("A game left unfinished is saved: a reload takes it up. Your first move here replaces it."),
            tr("A move here replaces the saved game"), tr("A move replaces the saved game")};
}

Message solvingWords()
{
    return {tr("Solving: any key stops"), tr("Solving")};
}

Message stoppedWords()
{
    return {tr("Stopped: the rings are yours again"), tr("Stopped")};
}

Message unknownKeyWords()
{
    return {tr("That key does nothing here: ? or F1 shows the keys"), tr("? or F1 shows the keys"), tr("?: the keys")};
}

// The two ends have words of their own, and only a position between them is listed ring by ring.
std::string ringsOnWords(Position position)
{
    if (position == allOn(position.rings)) {
        return tr("all on");
    }
    if (position == allOff(position.rings)) {
        return tr("all off");
    }
    // The number of rings on chooses between "ring" and "rings", while the list itself is the
    // field. For 1011, rings 1, 3 and 4 are on, the mask is 1 + 4 + 8 = 13, its bit count is 3,
    // and the plural is taken.
    return fill(trCount("ring {rings} on", "rings {rings} on", bitCount(position.on)),
                {{"rings", ringList(position.on)}});
}

// The sentence has texts of its own instead of a capital and a stop added to ringsOnWords, so a
// translation can word each as its language needs. A new case has to be added to both functions.
std::string ringsOnSentence(Position position)
{
    if (position == allOn(position.rings)) {
        return tr("All on.");
    }
    if (position == allOff(position.rings)) {
        return tr("All off.");
    }
    return fill(trCount("Ring {rings} on.", "Rings {rings} on.", bitCount(position.on)),
                {{"rings", ringList(position.on)}});
}

// The goal is compared with all off and all on for its own number of rings. Any other goal is
// given as digits, one a ring with ring 1 first.
std::string goalWords(const Game &game)
{
    const Position goal = game.record.goal;
    if (goal == allOff(goal.rings)) {
        return tr("take them all off");
    }
    if (goal == allOn(goal.rings)) {
        return tr("put them all on");
    }
    return fill(tr("bring them to {position}"), {{"position", positionText(goal)}});
}

// The double move changes the rule itself, so each rule has its full set of forms, and every form
// for the double move still mentions it.
Message ruleForms(const Game &game)
{
    if (withDouble(game)) {
        return {tr("Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring "
                   "before that is off. Rings 1 and 2 may also move together, both on or both off."),
                tr("Ring 1 moves freely; any other only when the one just before it is on and all before that are "
                   "off. Rings 1 and 2 may also move together."),
                tr("Ring 1 moves freely; others need the ring before on and all before that off. Rings 1 and 2 may "
                   "also move together.")};
    }
    return {tr("Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring "
               "before that is off."),
            tr("Ring 1 moves freely; any other only when the one just before it is on and all before that are off."),
            tr("Ring 1 moves freely; others need the ring before on and all before that off.")};
}

// The two lists differ in length: four forms with the double move, of which the last leaves out
// the aim, and two without it, which both keep the aim. A caller should go by the list's size and
// not by a fixed index.
Message titleForms(const Game &game)
{
    const std::vector<Field> fields = {{"rings", ringsCounted(ringCount(game))}, {"aim", goalWords(game)}};
    if (withDouble(game)) {
        return {fill(tr("Chinese rings, {rings} with the double move: {aim}"), fields),
                fill(tr("{rings} with the double move: {aim}"), fields),
                fill(tr("{rings}, double move: {aim}"), fields), fill(tr("{rings}, double move"), fields)};
    }
    return {fill(tr("Chinese rings, {rings}: {aim}"), fields), fill(tr("{rings}: {aim}"), fields)};
}

Message countForms(const Game &game)
{
    // This is the part of the moves that the solve key played, already counted in {moves}. At 0
    // the bracket is left out altogether, so a game played by hand never shows "(0 by the solve
    // key)".
    const long bySolveKey = solveKeyMoves(game.record);
    const std::vector<Field> fields = {
        {"moves", number(movesMade(game.record))}, {"solve", number(bySolveKey)}, {"togo", number(toGo(game))}};
    if (bySolveKey > 0) {
        return {fill(tr("Moves: {moves} ({solve} by the solve key)   To go: {togo}"), fields),
                fill(tr("Moves: {moves} ({solve} by s)  To go: {togo}"), fields)};
    }
    return {fill(tr("Moves: {moves}   To go: {togo}"), fields), fill(tr("Moves: {moves}  To go: {togo}"), fields)};
}

// {moves} and {rings} come with their nouns, while {shortest} is a bare number. With 85 moves of
// which 83 were by the solve key, 2 were made by hand; the last number is the shortest way's
// length, to compare the 85 with.
std::string solvedText(const Game &game)
{
    const long bySolveKey = solveKeyMoves(game.record);
    const std::vector<Field> fields = {{"rings", ringsCounted(ringCount(game))},
                                       {"moves", movesCounted(movesMade(game.record))},
                                       {"solve", number(bySolveKey)},
                                       {"shortest", number(shortestWay(game))}};
    return fill(bySolveKey > 0 ? tr("Solved {rings} in {moves} ({solve} by the solve key); the shortest way takes "
                                    "{shortest}.")
                               : tr("Solved {rings} in {moves}; the shortest way takes {shortest}."),
                fields);
}

Message takenUpWords(const Game &game)
{
    // A game may be taken up when it is already at its goal. It then gets the solved line, since
    // there is nothing left to go on with.
    if (solved(game)) {
        return {solvedText(game), tr("Solved")};
    }
    const long moves = movesMade(game.record);
    return {fill(trCount("Taken up where it was left: {count} move made",
                         "Taken up where it was left: {count} moves made", moves),
                 {{"count", number(moves)}}),
            tr("Taken up where it was left")};
}

// Ends in a colon because the command from resumeCommand follows it. The position is the current
// one, the same that the command starts from when the game is not saved.
std::string leftAtText(const Game &game)
{
    const long bySolveKey = solveKeyMoves(game.record);
    const std::vector<Field> fields = {{"position", positionText(current(game))},
                                       {"moves", movesCounted(movesMade(game.record))},
                                       {"solve", number(bySolveKey)},
                                       {"togo", number(toGo(game))}};
    return fill(bySolveKey > 0 ? tr("Left at {position} after {moves} ({solve} by the solve key), {togo} to go:")
                               : tr("Left at {position} after {moves}, {togo} to go:"),
                fields);
}

// Differs from leftAtText only in how it names the place, so a change to the counts or to the
// solve key's bracket belongs in both.
std::string leftWithText(const Game &game)
{
    const long bySolveKey = solveKeyMoves(game.record);
    const std::vector<Field> fields = {{"where", ringsOnWords(current(game))},
                                       {"moves", movesCounted(movesMade(game.record))},
                                       {"solve", number(bySolveKey)},
                                       {"togo", number(toGo(game))}};
    return fill(bySolveKey > 0 ? tr("Left with {where}, after {moves} ({solve} by the solve key), {togo} to go:")
                               : tr("Left with {where}, after {moves}, {togo} to go:"),
                fields);
}

std::string resumeCommand(const Game &game, bool saved, int delay)
{
    if (saved) {
        // The command needs no position, goal or rule, as the save supplies them; only a pace
        // other than the default is added, so a delay of 200 that is not the default ends the line
        // with " -d 200". The brackets around the choice matter: + binds tighter than ?:.
        return CHINESE_RINGS_NAME " --continue" + (delay != defaultDelay ? " -d " + std::to_string(delay) : "");
    }
    // The current position goes in as the start, so the new game begins where this one was left.
    // The moves made so far are not passed on.
    return commandLineOf({true, current(game), game.record.goal, game.record.rule, false, delay});
}

std::string movableLegend(bool onlyWithRingOne)
{
    return onlyWithRingOne ? tr("+ may move now, d only with ring 1 (key d)") : tr("+ may move now");
}

const char *goalLabel()
{
    return tr("Goal");
}

const char *wayLabel()
{
    // The space at the end is part of the text, and a translation has to keep it: it parts the
    // label from the road after it.
    return tr("Way: ");
}

const char *chosenLegend()
{
    return tr("* chosen: Space moves it");
}

const char *keysHelpLead()
{
    return tr("Keys: ");
}

std::string tooSmallText(int columns, int lines)
{
#ifdef _WIN32
    // The two systems differ by one word, yet each has its whole sentence, because the whole text
    // is what tr is given. Only one of them is compiled in, and both need the same two places for
    // the fill below.
    const char *const text = tr("Too small: make the console at least {columns}x{lines}");
#else
    const char *const text = tr("Too small: make the terminal at least {columns}x{lines}");
#endif
    return fill(text, {{"columns", number(columns)}, {"lines", number(lines)}});
}

const char *tooSmallShortText()
{
    return tr("Too small");
}

const char *helpBackText()
{
    return tr("Help: any key goes back to the game.");
}

const char *helpExampleText()
{
    // The example has to agree with the rule. In 1011 ring 3 is on and ring 2 is off, so only ring
    // 1 holds ring 4 back; key 1 gives 0011, and ring 4 may then come off, giving 0010.
    return tr(
        "The top row is on the bar and the bottom row off: 1011 has rings 1, 3 and 4 on top. From there ring 4 "
        "cannot move: ring 3 is on, but ring 1 must be off. Take ring 1 off with key 1, and ring 4 may come off.");
}

std::string marksHelpText(bool withDouble)
{
    // The mark d is explained only under the rule that can show it. The rest is the same in both
    // texts, so a change to a mark has to be made in each.
    return withDouble
               ? tr("Under the rings + marks a ring that may move now and * the chosen one; d marks ring 2 where "
                    "it moves only with ring 1, by key d. Arrows mark the rings that moved last. Way: S is the "
                    "start, G the goal, @ where the rings are, = the way from the start to here.")
               : tr("Under the rings + marks a ring that may move now and * the chosen one. Arrows mark the "
                    "rings that moved last. Way: S is the start, G the goal, @ where the rings are, = the way "
                    "from the start to here.");
}

std::string mouseHelpText()
{
    // The program's name is a field, so the text and its translations need no change if the name
    // does.
    return fill(
        tr("A click on a ring or on its key moves it, and a click on a key in the key line acts as that key; to "
           "select text with the mouse instead, start with {program} --no-mouse."),
        {{"program", CHINESE_RINGS_NAME}});
}

std::string ringName(int ring, bool on, bool mayMove, bool onlyWithRingOne)
{
    const std::vector<Field> fields = {{"ring", number(ring)}};
    // mayMove is asked first and wins if both flags are set, so "only with ring 1" is said just of
    // a ring that cannot move alone. With neither flag the name tells on or off and nothing more.
    if (mayMove) {
        return fill(on ? tr("Ring {ring}, on, may move") : tr("Ring {ring}, off, may move"), fields);
    }
    if (onlyWithRingOne) {
        return fill(on ? tr("Ring {ring}, on, moves only with ring 1") : tr("Ring {ring}, off, moves only with ring 1"),
                    fields);
    }
    return fill(on ? tr("Ring {ring}, on") : tr("Ring {ring}, off"), fields);
}

std::string wayName(const Game &game)
{
    const long moves = movesMade(game.record);
    return fill(trCount("Way: {count} moves made, {togo} to go", "Way: {count} moves made, {togo} to go", moves),
                {{"count", number(moves)}, {"togo", number(toGo(game))}});
}

// The note counts only while the game is not saved; once it is, an old note is passed over. An
// unsaved game without a note gives an empty line.
std::string pageSaveLine(SaveState save, const std::string &note)
{
    if (save == SaveState::saved) {
        return tr("Saved in this browser as you play.");
    }
    return note.empty() ? "" : fill(tr("Not saved: {reason}"), {{"reason", note}});
}

Message outcomeWords(const Game &game, const Outcome &outcome)
{
    // Being at the goal is not enough: the outcome must also have changed a ring. A refused key or
    // a hint at the goal has a change of 0 and gets its own words, so the solved line is not said
    // again for it. A redo that reaches the goal says the solved line too.
    if (solved(game) && outcome.change != 0) {
        const long moves = movesMade(game.record);
        return {solvedText(game),
                fill(trCount("Solved in {count} move", "Solved in {count} moves", moves), {{"count", number(moves)}}),
                tr("Solved")};
    }
    return eventWords(game, outcome);
}

// What the save said of this game (at the start, or on a change), with the
// shorter forms that the smaller layouts show.
Message saveWords(SaveState save, const std::string &said)
{
    // In every case the longest form is what was said, passed through as it came; the state only
    // chooses the shorter ones.
    switch (save) {
    case SaveState::keptDamaged:
        return {said, tr("The saved game cannot be read: it is kept, and this game is not saved."),
                tr("Not saved: see -c")};
    case SaveState::heldElsewhere:
        return {said, tr("Another game holds the save: this one is not saved"), tr("Not saved")};
    case SaveState::writeFailed:
        return {said, tr("Cannot save the game")};
    case SaveState::unsaved:
        return {said, tr("Not saved")};
    // Neither state means a failure to save, so what was said is about two games at once, and both
    // share the words after the switch.
    case SaveState::notYet:
    case SaveState::saved:
        break;
    }
    return {said, tr("Two games at once are not guarded against here"), tr("Not guarded")};
}

// Every form says that the move replaces the saved game: a smaller layout
// drops the rule, the legends and the road before it drops that.
Message replacesWords(const std::string &said)
{
    return {said, tr("A game is saved: -c takes it up; a move here replaces it."),
            tr("A move here replaces the saved game"), tr("A move replaces the saved game")};
}

Message unsavedWords(SaveChoice choice)
{
    // Only none is tested, and every other choice gets the words for a game from a pipe. Ask for
    // these words only when the game really plays unsaved.
    if (choice == SaveChoice::none) {
        return {tr("This game is not saved (--no-save): a saved game is neither read nor replaced."),
                tr("Not saved (--no-save)"), tr("Not saved")};
    }
    return {tr("A game left unfinished is saved, and kept as it is: this game from a pipe is not saved. --save lets "
               "it replace that one."),
            tr("Not saved: a saved game is kept; see --save"), tr("Not saved")};
}

std::string leavingHelpText(bool kept)
{
    return kept ? fill(tr("q or Esc leaves. The game is kept: {program} --continue (or -c) takes it up again."),
                       {{"program", CHINESE_RINGS_NAME}})
                : tr("q or Esc leaves. This game is not saved: the line it leaves gives the command that starts it "
                     "again from there.");
}

// The sentence comes without a stop at its end, because addressRefusedText and choiceRefusedText
// go on from it with ". " and more. goal matters only for the two problems that name a position,
// and rings only for a wrong length.
std::string askedProblemText(AskedProblem problem, bool goal, const std::string &value, int rings)
{
    // The value is cut before it is escaped, so the cut cannot fall inside an escape, and the
    // shown text may be longer than 24. A value of 24 is shown whole; one of 30 shows its first 24
    // and the ellipsis.
    const std::string shown =
        "\u201c" + escapedText(value.substr(0, 24)) + (value.size() > 24 ? "\u2026" : "") + "\u201d";
    const std::string which = goal ? "goal" : "start";
    switch (problem) {
    case AskedProblem::none:
        break;
    case AskedProblem::ringCount:
        // An empty value gets a sentence of its own, since quoting it would show only a pair of
        // quotation marks.
        return value.empty() ? "The number of rings is missing: a game has 1 to " + std::to_string(maxItems)
                             : "A game has 1 to " + std::to_string(maxItems) + " rings, and " + shown +
                                   " is not a number of them";
    case AskedProblem::tooManyRings:
        return "A game has at most " + std::to_string(maxItems) + " rings, not " + shown;
    case AskedProblem::position:
        return "The " + which + " " + shown + " is not a position: one digit a ring, 1 for on and 0 for off";
    // The value's length is taken as its number of rings, which holds only once it is known to be
    // one digit a ring. A start of 0110 in a game of 5 gives 4 rings against 5.
    case AskedProblem::positionLength:
        return "The " + which + " " + shown + " has " + ringsCounted(static_cast<long>(value.size())) +
               ", but the game has " + std::to_string(rings);
    case AskedProblem::lengthsDiffer:
        return "The start and the goal have different numbers of rings";
    case AskedProblem::alreadyThere:
        return "The start is the goal: there is nothing to do";
    }
    // Reached for none, so no problem gives an empty text.
    return "";
}

std::string addressRefusedText(const std::string &problem, int rings)
{
    // Adds the stop after the problem itself; a problem that already ended in one would show two.
    return problem + ". Here is a game of " + ringsCounted(rings) + " instead";
}

std::string choiceRefusedText(const std::string &problem)
{
    return problem + ". The game in play goes on";
}

// The number stands before "-ring", which stays singular for any count, so no plural form is
// needed. The result is the linkGame or savedGame that the offers below are built from.
std::string gameNoun(int rings, bool withDouble)
{
    return std::to_string(rings) + "-ring game" + (withDouble ? " with the double move" : "");
}

// Both games are plain strings of one type, so swapping them would compile and turn the offer
// round: the link's game comes first, the saved one second, here and in playLinkText.
std::string linkInTheWayText(const std::string &linkGame, const std::string &savedGame)
{
    return "The link asks for a " + linkGame + ", and your " + savedGame + " is saved here.";
}

std::string playLinkText(const std::string &linkGame, const std::string &savedGame)
{
    return "Play the " + linkGame + " from the link (your " + savedGame + " stays saved until its first move)";
}

std::string keepSavedText(const std::string &savedGame)
{
    return "Go on with your " + savedGame;
}

std::string pageLegendText(bool withDouble)
{
    // The marks come from the same constants as the header declares for them, so the legend
    // follows if one changes. The first is made a std::string because two character arrays cannot
    // be joined with +. The part on d appears only with the double move.
    return std::string(movableMark) + " may move now" +
           (withDouble ? std::string(", ") + togetherMark + " moves only with ring 1 (key d)" : "") + ", " +
           chosenRingMark + " chosen: Space or Enter moves it; an arrow marks the ring that moved last. On the way, " +
           wayStartMark + " is the start and " + wayGoalMark + " the goal.";
}

std::string backToText(const std::string &game)
{
    return "Back to your " + game;
}
