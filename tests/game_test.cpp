// The game as a value: a command in, the new game and what happened out.
#include "game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "frames.h"
#include "game_keys.h"
#include "game_screen.h"
#include "game_words.h"

namespace {

Game newGame(const std::string &from, const std::string &to, Rule rule = Rule::single)
{
    return gameOf(newRecord(positionOf(from), positionOf(to), rule));
}

struct Step {
    Order order;
    Event event;
    std::string after;  // the position after it
    int chosen;
};

TEST(Game, eachCommandGivesTheNewGameAndWhatHappened)
{
    const std::vector<Step> steps = {
        {{Command::moveRing, 4}, Event::ringRefused, "1111", 4},  // the chosen ring follows the ring named
        {{Command::moveChosen, 0}, Event::ringRefused, "1111", 4},
        {{Command::moveRing, 2}, Event::moved, "1011", 2},  // ... and the ring last moved
        {{Command::hint, 0}, Event::hint, "1011", 1},       // ... and the ring the hint names
        {{Command::moveChosen, 0}, Event::moved, "0011", 1},
        {{Command::moveRing, 9}, Event::noSuchRing, "0011", 1},
        {{Command::chooseLeft, 0}, Event::chosen, "0011", 1},
        {{Command::chooseRight, 0}, Event::chosen, "0011", 2},
        {{Command::moveBoth, 0}, Event::doubleNeeded, "0011", 2},
        {{Command::undo, 0}, Event::undone, "1011", 1},
        {{Command::redo, 0}, Event::redone, "0011", 1},
        {{Command::redo, 0}, Event::nothingToRedo, "0011", 1},
        {{Command::restart, 0}, Event::restarted, "1111", 1},
        {{Command::restart, 0}, Event::alreadyAtStart, "1111", 1},
        {{Command::undo, 0}, Event::undoneRestart, "0011", 1},
        {{Command::solveStep, 0}, Event::solveStep, "0010", 4},
    };
    Game game = newGame("1111", "0000");
    for (const Step &step : steps) {
        const Turn turn = takeOrder(game, step.order);
        EXPECT_EQ(turn.outcome.event, step.event) << step.after;
        EXPECT_EQ(positionText(current(turn.game)), step.after);
        EXPECT_EQ(turn.game.chosen, step.chosen) << step.after;
        game = turn.game;
    }
    EXPECT_EQ(takeOrder(game, {Command::moveRing, 2}).outcome.refusal, "ring 1 must be on");
}

// A move away from the goal is said at the first of a stretch of such moves,
// not at each one; a move back towards the goal ends the stretch.
TEST(Game, movingAwayIsSaidOncePerStretch)
{
    Game game = newGame("0011", "0000");
    const std::vector<std::pair<int, Event>> moves = {
        {1, Event::movedAway}, {2, Event::moved}, {2, Event::moved}, {1, Event::moved}, {1, Event::movedAway}};
    std::vector<long> toGoAfter;
    for (const auto &[ring, event] : moves) {
        const long before = toGo(game);
        const Turn turn = takeOrder(game, {Command::moveRing, ring});
        EXPECT_EQ(turn.outcome.event, event) << "ring " << ring << " from " << positionText(current(game));
        game = turn.game;
        toGoAfter.push_back(toGo(game) - before);
    }
    EXPECT_EQ(toGoAfter, (std::vector<long>{1, 1, -1, -1, 1}));
    EXPECT_EQ(outcomeWords(game, {Event::movedAway, 1, 1, {}, ""}).at(0),
              "That takes you further from the goal: " + std::to_string(toGo(game)) + " to go");
}

// At the goal only undo and restart change anything; the double rule's
// refusals and move.
TEST(Game, theGoalAndTheDoubleMove)
{
    Game game = takeOrder(newGame("10", "00"), {Command::moveRing, 1}).game;
    ASSERT_TRUE(solved(game));
    for (const Command command : {Command::moveRing, Command::hint, Command::redo, Command::solveStep}) {
        EXPECT_EQ(takeOrder(game, {command, 1}).outcome.event, Event::nothing);
    }
    EXPECT_EQ(takeOrder(game, {Command::undo, 0}).outcome.event, Event::undone);
    const Game twice = newGame("1111", "0000", Rule::withDouble);
    const Turn both = takeOrder(twice, {Command::moveBoth, 0});
    EXPECT_EQ(both.outcome.event, Event::moved);
    EXPECT_EQ(positionText(current(both.game)), "0011");
    EXPECT_EQ(both.outcome.change, 3u);
    EXPECT_EQ(takeOrder(newGame("1011", "0000", Rule::withDouble), {Command::moveBoth, 0}).outcome.event,
              Event::doubleRefused);
    EXPECT_EQ(takeOrder(newGame("1", "0", Rule::withDouble), {Command::moveBoth, 0}).outcome.event, Event::noRingTwo);
}

// Rings 10 to 12 are moved by keys that are not their numbers: the hint
// names the key.
TEST(Game, hintsNameTheRingAndTheWayItGoes)
{
    const struct {
        const char *from;
        const char *to;
        Rule rule;
        const char *hint;
    } cases[] = {
        {"1011", "0000", Rule::single, "Hint: take ring 1 off"},
        {"0000", "1111", Rule::single, "Hint: put ring 1 on"},
        {"000000000110", "000000000000", Rule::single, "Hint: take ring 11 off (key -)"},
        {"000000000011", "000000000000", Rule::single, "Hint: take ring 12 off (key =)"},
        {"000000001100", "000000000000", Rule::single, "Hint: take ring 10 off (key 0)"},
        {"000000011000", "000000000000", Rule::single, "Hint: take ring 9 off"},
        {"0000", "1100", Rule::withDouble, "Hint: put rings 1 and 2 on (key d)"},
    };
    for (const auto &c : cases) {
        const Game game = newGame(c.from, c.to, c.rule);
        const Turn turn = takeOrder(game, {Command::hint, 0});
        EXPECT_EQ(outcomeWords(turn.game, turn.outcome).at(0), c.hint) << c.from;
    }
}

// Every key of the table reaches its entry, in the state it works in.
TEST(Game, theKeyTableAnswersEachKeyItLists)
{
    const Game playing = newGame("1111", "0000");
    const Game atGoal = takeOrder(newGame("1", "0"), {Command::moveRing, 1}).game;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const Game &game = entry.when == KeyWhen::atGoal ? atGoal : playing;
        for (const int key : entry.keys) {
            if (key != 0) {
                EXPECT_EQ(entryOfKey(game, key, KeyFront::lines), &entry) << entry.names << " key " << key;
                EXPECT_EQ(entryOfKey(game, key), entry.listedFor == KeyFor::lines ? nullptr : &entry)
                    << entry.names << " key " << key;
            }
        }
    }
    EXPECT_EQ(entryOfKey(playing, '='), &keyTable[0]);
    EXPECT_EQ(ringOfKey('='), 12);
    EXPECT_EQ(entryOfKey(atGoal, 'h'), nullptr) << "no hint at the goal";
    EXPECT_EQ(entryOfKey(playing, 'x'), nullptr);
}

// The command that takes a game left up again: --continue where it is
// saved, otherwise the shortest that starts the same game from where it
// was left, the defaults left out.
TEST(Game, theCommandThatTakesALeftGameUpLeavesTheDefaultsOut)
{
    const struct {
        const char *from;
        const char *to;
        Rule rule;
        std::vector<Order> orders;
        bool saved;
        const char *command;
    } cases[] = {
        {"1111", "0000", Rule::single, {}, false, "chinese-rings --play -n 4"},
        {"1111", "0000", Rule::single, {}, true, "chinese-rings --continue"},
        {"1111111", "0000000", Rule::single, {}, false, "chinese-rings --play"},
        {"1111", "0000", Rule::single, {{Command::moveRing, 1}}, false, "chinese-rings --play --from 0111"},
        {"1111",
         "0000",
         Rule::single,
         {{Command::moveRing, 1}, {Command::undo, 0}},
         false,
         "chinese-rings --play -n 4"},
        {"000", "111", Rule::single, {}, false, "chinese-rings --play -n 3 -u"},
        {"000", "111", Rule::single, {{Command::moveRing, 1}}, false, "chinese-rings --play --from 100 -u"},
        {"0110", "1011", Rule::single, {}, false, "chinese-rings --play --from 0110 --to 1011"},
        {"1111111", "0110000", Rule::single, {}, false, "chinese-rings --play --to 0110000"},
        {"0010100", "0000000", Rule::withDouble, {}, false, "chinese-rings --play --from 0010100 --double"},
        {"1111111",
         "0000000",
         Rule::withDouble,
         {{Command::moveBoth, 0}},
         false,
         "chinese-rings --play --from 0011111 --double"},
    };
    for (const auto &c : cases) {
        Game game = newGame(c.from, c.to, c.rule);
        for (const Order &order : c.orders) {
            game = takeOrder(std::move(game), order).game;
        }
        EXPECT_EQ(resumeCommand(game, c.saved, defaultDelay), c.command) << c.from << " to " << c.to;
    }
    // The solve key's pace goes with the command where it is not the default, as --continue takes it too.
    const Game fresh = newGame("1111", "0000");
    EXPECT_EQ(resumeCommand(fresh, false, 100), "chinese-rings --play -n 4 -d 100");
    EXPECT_EQ(resumeCommand(fresh, true, 0), "chinese-rings --continue -d 0");
    EXPECT_EQ(resumeCommand(fresh, true, 500), "chinese-rings --continue");
}

}  // namespace
