#include "game_words.h"

#include <string>

#include "command_line.h"
#include "game_keys.h"
#include "platform_words.h"
#include "shown_text.h"

namespace {

constexpr char ruleText[] =
    "Ring 1 moves freely. Any other ring moves only when the ring just before it is on and every ring before that "
    "is off.";
constexpr char shortRuleText[] =
    "Ring 1 moves freely; any other only when the one just before it is on and all before that are off.";
constexpr char shortestRuleText[] = "Ring 1 moves freely; others need the ring before on and all before that off.";
constexpr char doubleRuleText[] = " Rings 1 and 2 may also move together, both on or both off.";
constexpr char shortDoubleRuleText[] = " Rings 1 and 2 may also move together.";

std::string hintText(RingMove move)
{
    const std::string rings = move.both ? "rings 1 and 2" : "ring " + std::to_string(move.ring);
    const std::string key = move.both         ? " (key d)"
                            : move.ring >= 10 ? std::string(" (key ") + ringKeys[move.ring - 1] + ")"
                                              : "";
    return "Hint: " + std::string(move.direction == 1 ? "put " : "take ") + rings +
           (move.direction == 1 ? " on" : " off") + key;
}

}  // namespace

std::string onOrOff(const Game &game, uint32_t change)
{
    return ringIsOn(current(game), lowestBit(change) + 1) ? "on" : "off";
}

Message eventWords(const Game &game, const Outcome &outcome)
{
    const std::string ring = std::to_string(outcome.ring);
    switch (outcome.event) {
    case Event::nothing:
    case Event::moved:
        return {};
    case Event::movedAway:
        return {"That takes you further from the goal: " + std::to_string(toGo(game)) + " to go",
                "Further from the goal: " + std::to_string(toGo(game)) + " to go", "Further away"};
    case Event::noSuchRing:
        return {"There is no ring " + ring + " in a game of " + counted(ringCount(game), "ring"), "No ring " + ring};
    case Event::ringRefused:
        return {"Ring " + ring + " cannot move: " + outcome.refusal, "Ring " + ring + " cannot move",
                "Not ring " + ring};
    case Event::doubleNeeded:
        return {"Rings 1 and 2 move together only in a game started with --double", "That needs --double"};
    case Event::noRingTwo:
        return {"There is no ring 2 in a game of 1 ring", "No ring 2"};
    case Event::doubleRefused:
        return {"Rings 1 and 2 cannot move together: one is on and the other off", "Rings 1 and 2 differ"};
    case Event::chosen:
        return {"Ring " + ring + " chosen: Space or Enter moves it", "Ring " + ring + " chosen"};
    case Event::hint:
        return {hintText(outcome.hint)};
    case Event::undone:
        return {"Undone: " + ringsWords(outcome.change) + (outcome.change == 3 ? " are back " : " is back ") +
                    onOrOff(game, outcome.change),
                "Undone"};
    case Event::undoneRestart:
        return {"Undone: the restart; the moves before it are back", "Undone: the restart", "Undone"};
    case Event::nothingToUndo:
        return {"Nothing to undo"};
    case Event::redone:
        return {"Redone: " + ringsWords(outcome.change) + " " + onOrOff(game, outcome.change) + " again", "Redone"};
    case Event::redoneRestart:
        return {"Redone: back at the start", "Redone"};
    case Event::nothingToRedo:
        return {"Nothing to redo"};
    case Event::restarted:
        return {"Back at the start: u undoes the restart", "Back at the start", "Restarted"};
    case Event::alreadyAtStart:
        return {"Already at the start", "At the start"};
    case Event::solveStep:
        return solvingWords();
    }
    return {};
}

const Message &pageReplacesWords()
{
    static const Message words = {
        "A game left unfinished is saved: a reload takes it up. Your first move here replaces it.",
        "A move here replaces the saved game", "A move replaces the saved game"};
    return words;
}

const Message &solvingWords()
{
    static const Message words = {"Solving: any key stops", "Solving"};
    return words;
}

const Message &stoppedWords()
{
    static const Message words = {"Stopped: the rings are yours again", "Stopped"};
    return words;
}

const Message &unknownKeyWords()
{
    static const Message words = {"That key does nothing here: ? or F1 shows the keys", "? or F1 shows the keys",
                                  "?: the keys"};
    return words;
}

std::string counted(long count, const char *thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string solveShare(long bySolveKey, const char *words)
{
    return bySolveKey > 0 ? " (" + std::to_string(bySolveKey) + words + ")" : "";
}

std::string ringsWords(uint32_t change)
{
    return ringsNamed(change);
}

std::string ringsOnWords(Position position)
{
    if (position == allOn(position.rings)) {
        return "all on";
    }
    if (position == allOff(position.rings)) {
        return "all off";
    }
    return ringsNamed(position.on) + " on";
}

std::string goalWords(const Game &game)
{
    const Position goal = game.record.goal;
    if (goal == allOff(goal.rings)) {
        return "take them all off";
    }
    if (goal == allOn(goal.rings)) {
        return "put them all on";
    }
    return "bring them to " + positionText(goal);
}

Message ruleForms(const Game &game)
{
    return {std::string(ruleText) + (withDouble(game) ? doubleRuleText : ""),
            std::string(shortRuleText) + (withDouble(game) ? shortDoubleRuleText : ""),
            std::string(shortestRuleText) + (withDouble(game) ? shortDoubleRuleText : "")};
}

Message titleForms(const Game &game)
{
    const std::string rings = counted(ringCount(game), "ring");
    const std::string aim = goalWords(game);
    if (withDouble(game)) {
        return {"Chinese rings, " + rings + " with the double move: " + aim, rings + " with the double move: " + aim,
                rings + ", double move: " + aim, rings + ", double move"};
    }
    return {"Chinese rings, " + rings + ": " + aim, rings + ": " + aim};
}

Message countForms(const Game &game)
{
    const long bySolveKey = solveKeyMoves(game.record);
    const std::string moves = "Moves: " + std::to_string(movesMade(game.record));
    const std::string togo = "To go: " + std::to_string(toGo(game));
    return {moves + solveShare(bySolveKey, " by the solve key") + "   " + togo,
            moves + solveShare(bySolveKey, " by s") + "  " + togo};
}

std::string solvedText(const Game &game)
{
    return "Solved " + counted(ringCount(game), "ring") + " in " + counted(movesMade(game.record), "move") +
           solveShare(solveKeyMoves(game.record), " by the solve key") + "; the shortest way takes " +
           std::to_string(shortestWay(game)) + ".";
}

Message takenUpWords(const Game &game)
{
    if (solved(game)) {
        return {solvedText(game), "Solved"};
    }
    return {"Taken up where it was left: " + counted(movesMade(game.record), "move") + " made",
            "Taken up where it was left"};
}

namespace {

// "after 12 moves (2 by the solve key), 73 to go:", how a leaving line ends.
std::string afterMovesText(const Game &game)
{
    return "after " + counted(movesMade(game.record), "move") +
           solveShare(solveKeyMoves(game.record), " by the solve key") + ", " + std::to_string(toGo(game)) + " to go:";
}

}  // namespace

std::string leftAtText(const Game &game)
{
    return "Left at " + positionText(current(game)) + " " + afterMovesText(game);
}

std::string leftWithText(const Game &game)
{
    return "Left with " + ringsOnWords(current(game)) + ", " + afterMovesText(game);
}

std::string resumeCommand(const Game &game, bool saved, int delay)
{
    if (saved) {
        return CHINESE_RINGS_NAME " --continue" + (delay != defaultDelay ? " -d " + std::to_string(delay) : "");
    }
    return commandLineOf({true, current(game), game.record.goal, game.record.rule, false, delay});
}

std::string movableLegend(bool onlyWithRingOne)
{
    return onlyWithRingOne ? "+ may move now, d only with ring 1 (key d)" : "+ may move now";
}

std::string tooSmallText(int columns, int lines)
{
    return "Too small: make " THE_TERMINAL_WINDOW " at least " + std::to_string(columns) + "x" + std::to_string(lines);
}

const char helpBackText[] = "Help: any key goes back to the game.";
const char helpExampleText[] =
    "The top row is on the bar and the bottom row off: 1011 has rings 1, 3 and 4 on top. From there ring 4 cannot "
    "move: ring 3 is on, but ring 1 must be off. Take ring 1 off with key 1, and ring 4 may come off.";

std::string marksHelpText(bool withDouble)
{
    return "Under the rings + marks a ring that may move now and * the chosen one" +
           std::string(withDouble ? "; d marks ring 2 where it moves only with ring 1, by key d." : ".") +
           " Arrows mark the rings that moved last. Way: S is the start, G the goal, @ where the rings are, = the "
           "way from the start to here.";
}

const char mouseHelpText[] =
    "A click on a ring or on its key moves it, and a click on a key in the key line acts as "
    "that key; to select text with the mouse instead, start with " CHINESE_RINGS_NAME " --no-mouse.";

std::string ringName(int ring, bool on, bool mayMove, bool onlyWithRingOne)
{
    return "Ring " + std::to_string(ring) + ", " + (on ? "on" : "off") +
           (mayMove           ? ", may move"
            : onlyWithRingOne ? ", moves only with ring 1"
                              : "");
}

std::string wayName(const Game &game)
{
    return "Way: " + std::to_string(movesMade(game.record)) + " moves made, " + std::to_string(toGo(game)) + " to go";
}

std::string buttonText(const std::string &label)
{
    std::string text = label;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string pageSaveLine(SaveState save, const std::string &note)
{
    if (save == SaveState::saved) {
        return "Saved in this browser as you play.";
    }
    return note.empty() ? "" : "Not saved: " + note;
}

Message outcomeWords(const Game &game, const Outcome &outcome)
{
    if (solved(game) && outcome.change != 0) {
        return {solvedText(game), "Solved in " + counted(movesMade(game.record), "move"), "Solved"};
    }
    return eventWords(game, outcome);
}

// What the save said of this game (at the start, or on a change), with the
// shorter forms that the smaller layouts show.
Message saveWords(SaveState save, const std::string &said)
{
    switch (save) {
    case SaveState::keptDamaged:
        return {said, "The saved game cannot be read: it is kept, and this game is not saved.", "Not saved: see -c"};
    case SaveState::heldElsewhere:
        return {said, "Another game holds the save: this one is not saved", "Not saved"};
    case SaveState::writeFailed:
        return {said, "Cannot save the game"};
    case SaveState::unsaved:
        return {said, "Not saved"};
    case SaveState::notYet:
    case SaveState::saved:
        break;
    }
    return {said, "Two games at once are not guarded against here", "Not guarded"};
}

// Every form says that the move replaces the saved game: a smaller layout
// drops the rule, the legends and the road before it drops that.
Message replacesWords(const std::string &said)
{
    return {said, "A game is saved: -c takes it up; a move here replaces it.", "A move here replaces the saved game",
            "A move replaces the saved game"};
}

Message unsavedWords(SaveChoice choice)
{
    if (choice == SaveChoice::none) {
        return {"This game is not saved (--no-save): a saved game is neither read nor replaced.",
                "Not saved (--no-save)", "Not saved"};
    }
    return {"A game left unfinished is saved, and kept as it is: this game from a pipe is not saved. --save lets it "
            "replace that one.",
            "Not saved: a saved game is kept; see --save", "Not saved"};
}

std::string leavingHelpText(bool kept)
{
    return kept ? "q or Esc leaves. The game is kept: " CHINESE_RINGS_NAME " --continue (or -c) takes it up again."
                : "q or Esc leaves. This game is not saved: the line it leaves gives the command that starts it again "
                  "from there.";
}

std::string askedProblemText(AskedProblem problem, bool goal, const std::string &value, int rings)
{
    const std::string shown =
        "\u201c" + escapedText(value.substr(0, 24)) + (value.size() > 24 ? "\u2026" : "") + "\u201d";
    const std::string which = goal ? "goal" : "start";
    switch (problem) {
    case AskedProblem::none:
        break;
    case AskedProblem::ringCount:
        return value.empty() ? "The number of rings is missing: a game has 1 to " + std::to_string(maxItems)
                             : "A game has 1 to " + std::to_string(maxItems) + " rings, and " + shown +
                                   " is not a number of them";
    case AskedProblem::tooManyRings:
        return "A game has at most " + std::to_string(maxItems) + " rings, not " + shown;
    case AskedProblem::position:
        return "The " + which + " " + shown + " is not a position: one digit a ring, 1 for on and 0 for off";
    case AskedProblem::positionLength:
        return "The " + which + " " + shown + " has " + counted(static_cast<long>(value.size()), "ring") +
               ", but the game has " + std::to_string(rings);
    case AskedProblem::lengthsDiffer:
        return "The start and the goal have different numbers of rings";
    case AskedProblem::alreadyThere:
        return "The start is the goal: there is nothing to do";
    }
    return "";
}

std::string addressRefusedText(const std::string &problem, int rings)
{
    return problem + ". Here is a game of " + counted(rings, "ring") + " instead";
}

std::string choiceRefusedText(const std::string &problem)
{
    return problem + ". The game in play goes on";
}

std::string gameNoun(int rings, bool withDouble)
{
    return std::to_string(rings) + "-ring game" + (withDouble ? " with the double move" : "");
}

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
    return std::string(movableMark) + " may move now" +
           (withDouble ? std::string(", ") + togetherMark + " moves only with ring 1 (key d)" : "") + ", " +
           chosenRingMark + " chosen: Space or Enter moves it; an arrow marks the ring that moved last. On the way, " +
           wayStartMark + " is the start and " + wayGoalMark + " the goal.";
}

std::string backToText(const std::string &game)
{
    return "Back to your " + game;
}
