#include "game_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frames.h"
#include "key_codes.h"
#include "position.h"

namespace {

// The rings in short: on (1) or off (0), then + may move, d only with ring
// 1, * chosen, ^ moved last.
std::string ringsInShort(const GameView &view)
{
    std::string text;
    for (const RingView &ring : view.rings) {
        text += std::string(text.empty() ? "" : " ") + (ring.on ? "1" : "0") + (ring.mayMove ? "+" : "") +
                (ring.onlyWithRingOne ? "d" : "") + (ring.chosen ? "*" : "") + (ring.moved ? "^" : "");
    }
    return text;
}

std::string firstNames(const GameView &view)
{
    std::string text;
    for (const KeyView &key : view.keys) {
        text += std::string(text.empty() ? "" : " ") + key.firstName;
    }
    return text;
}

std::string last(const std::vector<std::string> &lines)
{
    return lines.empty() ? "" : lines.back();
}

struct ViewCase {
    const char *from;
    const char *to;
    Rule rule;
    SaveState save;
    KeyFront front;
    std::vector<int> keys;  // taken one by one by the session; keyTimeout: a beat of the solve
    const char *rings;
    const char *counts;
    const char *message;
    const char *state;  // s solving, S solved, h help up
    const char *keyNames;
    const char *saveLine;
    const char *said;  // the last line said
};

// The view of a session through a few keys: the rings, the counts, the
// words, the keys listed for its front end and the lines it says.
TEST(GameView, showsTheSessionAsItsFrontEndShowsIt)
{
    const std::vector<ViewCase> cases = {
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::screen,
         {},
         "1+* 1+ 1",
         "Moves: 0   To go: 5",
         "",
         "",
         "1-3 Left Space h ? u U r s q",
         "",
         ""},
        // The page's buttons leave out the rings, choosing and leaving; it says each change.
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::page,
         {'1'},
         "0+*^ 1 1+",
         "Moves: 1   To go: 4",
         "",
         "",
         "h ? u U r s",
         "",
         "Ring 1 off. Now rings 2 and 3 on. 4 to go."},
        // While the solve plays the page says its start, not each move; the lines say each move. The chosen
        // ring is the one moved last.
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::page,
         {'1', 's', keyTimeout},
         "0+ 1 0+*^",
         "Moves: 2 (1 by the solve key)   To go: 3",
         "Solving: any key stops",
         "s",
         "h ? u U r s",
         "",
         "Solving: any key stops."},
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::lines,
         {'1', 's', keyTimeout},
         "0+ 1 0+*^",
         "Moves: 2 (1 by the solve key)   To go: 3",
         "Solving: any key stops",
         "s",
         "1-3 Left Space h p ? u U r s q",
         "",
         "Ring 3 off. Now ring 2 on. 3 to go."},
        // Any key stops the solve, after its beats or before the first; any key takes the help away, a redraw
        // keeps it.
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::screen,
         {'s', keyTimeout, 'x'},
         "0+*^ 1 1+",
         "Moves: 1 (1 by the solve key)   To go: 4",
         "Stopped: the rings are yours again",
         "",
         "1-3 Left Space h ? u U r s q",
         "",
         ""},
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::lines,
         {'s', keyRedraw, 'x'},
         "1+* 1+ 1",
         "Moves: 0   To go: 5",
         "Stopped: the rings are yours again",
         "",
         "1-3 Left Space h p ? u U r s q",
         "",
         "Stopped: the rings are yours again."},
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::screen,
         {'?', keyRedraw},
         "1+* 1+ 1",
         "Moves: 0   To go: 5",
         "",
         "h",
         "1-3 Left Space h ? u U r s q",
         "",
         ""},
        {"111",
         "000",
         Rule::single,
         SaveState::unsaved,
         KeyFront::screen,
         {'?', '1'},
         "1+* 1+ 1",
         "Moves: 0   To go: 5",
         "",
         "",
         "1-3 Left Space h ? u U r s q",
         "",
         ""},
        // The double move: ring 2 moves only with ring 1; d is listed.
        {"0011",
         "0000",
         Rule::withDouble,
         SaveState::unsaved,
         KeyFront::screen,
         {},
         "0+* 0d 1 1+",
         "Moves: 0   To go: 6",
         "",
         "",
         "1-4 Left Space d h ? u U r s q",
         "",
         ""},
        // At the goal only what still works is listed, and nothing may move.
        {"1",
         "0",
         Rule::single,
         SaveState::unsaved,
         KeyFront::page,
         {'1'},
         "0^",
         "Moves: 1   To go: 0",
         "Solved 1 ring in 1 move; the shortest way takes 1.",
         "S",
         "? u r",
         "",
         "Ring 1 off. Solved 1 ring in 1 move; the shortest way takes 1. The keys u undo and r restart still work."},
        {"11",
         "00",
         Rule::single,
         SaveState::saved,
         KeyFront::page,
         {},
         "1+* 1+",
         "Moves: 0   To go: 2",
         "",
         "",
         "h ? u U r s",
         "Saved in this browser as you play.",
         "2 rings, all on; goal: all off; 2 moves to go."},
        {"11",
         "00",
         Rule::single,
         SaveState::heldElsewhere,
         KeyFront::page,
         {},
         "1+* 1+",
         "Moves: 0   To go: 2",
         "A game in another tab holds the save: this one is not saved",
         "",
         "h ? u U r s",
         "Not saved: A game in another tab holds the save: this one is not saved",
         "A game in another tab holds the save: this one is not saved."},
    };
    for (const ViewCase &c : cases) {
        const GameRecord record = newRecord(positionOf(c.from), positionOf(c.to), c.rule);
        const Message said = c.save == SaveState::heldElsewhere
                                 ? Message{"A game in another tab holds the save: this one is not saved"}
                                 : Message{};
        const GameStart start = {true, RunEnd::over, {gameOf(record), c.save}, said, "", ""};
        Session session = beginShowing(start, c.front, LineInput::commands);
        std::string keys;
        for (const int key : c.keys) {
            answerKey(session, key);
            keys += key == keyTimeout  ? "(beat)"
                    : key == keyRedraw ? "(redraw)"
                                       : std::string(1, static_cast<char>(key));
        }
        const GameView view = gameView(session);
        const std::string name = std::string(c.from) + " after " + keys;
        EXPECT_EQ(ringsInShort(view), c.rings) << name;
        EXPECT_EQ(view.counts[0], c.counts) << name;
        EXPECT_EQ(view.message.empty() ? "" : view.message[0], c.message) << name;
        EXPECT_EQ(std::string(view.solving ? "s" : "") + (view.solved ? "S" : "") + (view.help ? "h" : ""), c.state)
            << name;
        EXPECT_EQ(firstNames(view), c.keyNames) << name;
        EXPECT_EQ(view.saveLine, c.saveLine) << name;
        EXPECT_EQ(last(view.said), c.said) << name;
    }
}

// The names the page gives each ring and the road, and the help's keys of
// each front end: the page's has no leave key, and the leave key's words
// say whether the game is kept.
TEST(GameView, namesTheRingsTheRoadAndTheHelpsKeys)
{
    const GameRecord record = newRecord(positionOf("0011"), positionOf("0000"), Rule::withDouble);
    GameStart start = {true, RunEnd::over, {gameOf(record), SaveState::unsaved}, {}, "", ""};
    Session page = beginShowing(start, KeyFront::page);
    answerKey(page, 's');
    answerKey(page, keyTimeout);
    const GameView view = gameView(page);
    std::vector<std::string> names(view.rings.size());
    std::transform(view.rings.begin(), view.rings.end(), names.begin(), [](const RingView &ring) { return ring.name; });
    EXPECT_EQ(names, (std::vector<std::string>{"Ring 1, off, may move", "Ring 2, off, moves only with ring 1",
                                               "Ring 3, on", "Ring 4, off, may move"}));
    EXPECT_EQ(view.way.name, "Way: 1 moves made, 5 to go");
    EXPECT_EQ((std::vector<long>{view.way.goal, view.way.now}), (std::vector<long>{6, 1}));
    EXPECT_EQ(view.keys.front().button, "Rings 1+2");
    EXPECT_TRUE(view.helpKeys.empty());
    answerKey(page, 'x');  // stops the solve
    answerKey(page, '?');
    const GameView help = gameView(page);
    EXPECT_EQ(help.helpKeys.back(), "s: play the rest of the way, a move at a time; any key stops it");

    start.session.save = SaveState::unsaved;
    Session shown = beginShowing(start, KeyFront::screen);
    EXPECT_TRUE(gameView(shown).helpKeys.empty()) << "the full screen's help is made while it is up";
    answerKey(shown, '?');
    const GameView screen = gameView(shown);
    EXPECT_EQ(screen.helpKeys.size(), help.helpKeys.size() + 2);
    EXPECT_EQ(screen.helpKeys[screen.helpKeys.size() - 2], "q Esc: leave; this game is not saved");
    start.session.save = SaveState::saved;
    Session kept = beginShowing(start, KeyFront::screen);
    answerKey(kept, '?');
    EXPECT_EQ(gameView(kept).helpKeys[screen.helpKeys.size() - 2], "q Esc: leave; the game is kept");
}

}  // namespace
