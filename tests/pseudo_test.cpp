// The layouts in a pseudo-language built from the English (every sentence
// 40% longer, accented, with wide characters among its words): the game's
// screen, its help screen and the game's lines at 80x24, 40x12 and 200x60
// cut no text and overflow no width, whatever a translation's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue.h"
#include "game_keys.h"
#include "game_lines.h"
#include "game_screen.h"
#include "game_session.h"
#include "game_view.h"
#include "game_words.h"
#include "key_codes.h"
#include "position.h"
#include "text_width.h"
#include "word_wrap.h"

namespace {

const ScreenSize sizes[] = {{80, 24}, {40, 12}, {200, 60}};

std::string sizeName(ScreenSize size)
{
    return std::to_string(size.columns) + "x" + std::to_string(size.lines);
}

std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// Whether one of the message's forms stands whole on the screen, in lines
// one after another, broken between words or between ideographs.
bool showsWhole(const std::vector<std::string> &lines, const Message &message)
{
    for (size_t first = 0; first < lines.size(); ++first) {
        std::string text;
        for (size_t last = first; last < lines.size() && !lines[last].empty(); ++last) {
            text += lines[last];
            if (std::any_of(message.begin(), message.end(),
                            [&](const std::string &form) { return withoutSpaces(text) == withoutSpaces(form); })) {
                return true;
            }
        }
    }
    return false;
}

void expectFits(const GameScreen &screen, ScreenSize size, const std::string &what)
{
    EXPECT_TRUE(screen.fits) << what << "\n" << joined(screen.lines);
    EXPECT_LE(static_cast<int>(screen.lines.size()), size.lines) << what;
    for (const std::string &line : screen.lines) {
        EXPECT_LT(static_cast<int>(textColumns(line)), size.columns) << what << ": " << line;
    }
}

struct InPseudo {
    InPseudo() { EXPECT_TRUE(chooseLanguage("pseudo")); }
    ~InPseudo() { chooseLanguage("C"); }
    InPseudo(const InPseudo &) = delete;
    InPseudo &operator=(const InPseudo &) = delete;
};

Position positionOf(const std::string &text)
{
    Position position = {};
    readPosition(text, position);
    return position;
}

Session sessionOf(const std::string &from, Rule rule)
{
    const GameStart start = startNewGame(static_cast<int>(from.size()), positionOf(from),
                                         positionOf(std::string(from.size(), '0')), rule, SaveChoice::none);
    return start.session;
}

}  // namespace

TEST(Pseudo, theLanguageIsLongerAndWide)
{
    const InPseudo pseudo;
    const std::string english = "Nothing to do: the rings are already there.";
    const std::string said = tr(english.c_str());
    EXPECT_GE(said.size() * 10, english.size() * 14) << said;
    const auto characters = static_cast<size_t>(std::count_if(
        said.begin(), said.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; }));
    EXPECT_GT(textColumns(said), characters) << said;  // wide characters among them
    EXPECT_LT(characters, said.size()) << said;        // and accented ones
}

// After each key (a refusal, a hint, a move, an undo, the help, a move with
// the double move), the screen drawn fits, and its message stands whole.
TEST(Pseudo, theGameScreenKeepsEveryTextWhole)
{
    const InPseudo pseudo;
    const struct {
        const char *from;
        Rule rule;
        std::vector<int> keys;
    } games[] = {
        {"11111", Rule::single, {'5', 'h', '1', 'u', 'U', '3', 'r'}},
        {"1111111", Rule::withDouble, {'7', 'h', 'd', '2', 'u', 's'}},
        {"111111111111", Rule::single, {'=', 'h', '1', '3'}},
    };
    size_t messagesSeen = 0;
    for (const auto &game : games) {
        for (const ScreenSize size : sizes) {
            Session session = sessionOf(game.from, game.rule);
            for (const int key : game.keys) {
                answerKey(session, key);
                session.solving = false;
                const std::string what = std::string(game.from) + " at " + sizeName(size) + " after " +
                                         std::string(1, static_cast<char>(key));
                const GameScreen screen = gameScreen(gameView(session), size, {false, false});
                expectFits(screen, size, what);
                if (!session.message.empty()) {
                    ++messagesSeen;
                    EXPECT_TRUE(showsWhole(screen.lines, session.message)) << what << ": " << session.message[0] << "\n"
                                                                           << joined(screen.lines);
                }
            }
        }
    }
    EXPECT_GE(messagesSeen, 3 * std::size(sizes));  // the refusals and hints at least, in every game
}

// The help screen fits at each size; at 200x60 it leaves nothing out of
// what a screen of any size shows.
TEST(Pseudo, theHelpScreenFitsAndLeavesNothingOutAt200x60)
{
    const InPseudo pseudo;
    Session session = sessionOf("1111111", Rule::withDouble);
    session.help = true;
    const GameScreen whole = helpScreen(gameView(session), {1000, 400});
    for (const ScreenSize size : sizes) {
        const GameScreen screen = helpScreen(gameView(session), size);
        expectFits(screen, size, "help at " + sizeName(size));
        if (size.columns == 200) {
            std::string shown;
            std::string all;
            for (const std::string &line : screen.lines) {
                shown += withoutSpaces(line);
            }
            for (const std::string &line : whole.lines) {
                all += withoutSpaces(line);
            }
            EXPECT_EQ(shown, all);
        }
    }
}

// The game's lines, said at a terminal of each width: no line past it, and
// every word said, in order.
TEST(Pseudo, theLinesKeepToTheWidthAndSayEveryWord)
{
    const InPseudo pseudo;
    const Session session = sessionOf("11111", Rule::withDouble);
    std::vector<std::string> texts = openingLines(session.game, LineInput::commands);
    texts.push_back(ruleLine(session.game));
    texts.push_back(stateLine(session.game));
    const std::vector<std::string> help = helpLines(session.game, LineInput::commands);
    texts.insert(texts.end(), help.begin(), help.end());
    for (const ScreenSize size : sizes) {
        for (const std::string &text : texts) {
            const std::vector<std::string> lines = linesOfWords(text, size.columns);
            std::string said;
            for (const std::string &line : lines) {
                EXPECT_LE(static_cast<int>(textColumns(line)), size.columns) << sizeName(size) << ": " << line;
                said += line;
            }
            EXPECT_EQ(withoutSpaces(said), withoutSpaces(text)) << sizeName(size);
        }
    }
}
