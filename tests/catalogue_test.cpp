/*
 * Checks what the game says in English, French and Chinese, from choosing the language by a locale
 * name or the environment to whole sentences, a limited character set and the step guide. The
 * chosen language is state shared by the whole program, so a test sets it, asks for a text and
 * puts English back. Tests that need a language per case hold an InLanguage inside the loop; those
 * that test the choosing itself call chooseLanguage("C") at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "game.h"
#include "game_lines.h"
#include "game_words.h"
#include "language.h"
#include "position.h"
#include "save.h"
#include "step_guide.h"

namespace {

// Each test leaves the catalogue in English, as every other test expects it.
struct InLanguage {
    explicit InLanguage(const char *name) { chooseLanguage(name); }
    // Runs at the end of each loop pass and also when an assertion leaves the test early.
    ~InLanguage() { chooseLanguage("C"); }
    // A copy would put English back when it was destroyed, while the first object's scope still
    // counted on its language.
    InLanguage(const InLanguage &) = delete;
    InLanguage &operator=(const InLanguage &) = delete;
};

}  // namespace

// Names rather than positions let a translation reorder or repeat its values. An unknown name and
// a brace that is not closed come out as written, so a mistake in a text stays visible.
TEST(Catalogue, placeholdersAreFilledByNameInAnyOrderAndUnknownOnesKept)
{
    EXPECT_EQ(fill("{b} then {a}", {{"a", "1"}, {"b", "2"}}), "2 then 1");
    EXPECT_EQ(fill("{a}{a} {nobody}", {{"a", "x"}}), "xx {nobody}");
    EXPECT_EQ(fill("no braces", {{"a", "x"}}), "no braces");
    EXPECT_EQ(fill("open { only", {}), "open { only");
}

// Encoding and modifier are ignored, and a hyphen serves as well as an underscore. Plain zh and
// zh_SG give zh_CN, but zh_TW and zh-Hant find nothing rather than simplified Chinese.
TEST(Catalogue, namesOfLocalesAndLanguagesChooseTheCataloguesLanguage)
{
    const struct {
        const char *name;
        bool found;
        const char *chosen;
    } cases[] = {
        {"fr", true, "fr"},
        {"fr_FR.UTF-8", true, "fr"},
        {"fr_CA", true, "fr"},
        {"fr_BE.utf8@euro", true, "fr"},
        {"zh_CN.UTF-8", true, "zh_CN"},
        {"zh_CN.GB18030", true, "zh_CN"},
        {"zh", true, "zh_CN"},
        {"zh-Hans-CN", true, "zh_CN"},
        {"zh-CN", true, "zh_CN"},
        {"zh_SG", true, "zh_CN"},
        {"zh_TW", false, "fr"},
        {"zh-Hant", false, "fr"},
        {"de_DE.UTF-8", false, "fr"},
        {"en_GB.UTF-8", true, "en"},
        {"C", true, "en"},
        {"POSIX", true, "en"},
        {"C.UTF-8", true, "en"},
    };
    for (const auto &c : cases) {
        // Starting from French makes a failed choice visible: after zh_TW the result is false and
        // the language is still fr, neither English nor Chinese.
        chooseLanguage("fr");
        EXPECT_EQ(chooseLanguage(c.name), c.found) << c.name;
        EXPECT_STREQ(chosenLanguage(), c.chosen) << c.name;
    }
    chooseLanguage("C");
}

TEST(Catalogue, theEnvironmentChoosesInGnuOrder)
{
    const struct {
        // In order: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, then the system's own list of languages.
        LanguageSources sources;
        // LANGUAGE is a list tried from the left: de:zh_CN passes over de and gives zh_CN, and de
        // alone falls back to the locale, fr.
        const char *chosen;
    } cases[] = {
        {{"", "", "", "fr_FR.UTF-8", {}, true}, "fr"},
        {{"", "", "", "zh_CN.UTF-8", {}, true}, "zh_CN"},
        {{"fr:zh_CN", "", "", "zh_CN.UTF-8", {}, true}, "fr"},
        {{"de:zh_CN", "", "", "fr_FR.UTF-8", {}, true}, "zh_CN"},
        {{"de", "", "", "fr_FR.UTF-8", {}, true}, "fr"},
        {{"fr", "", "", "C", {}, true}, "en"},  // LANGUAGE is left aside in the C locale
        {{"fr", "POSIX", "", "zh_CN.UTF-8", {}, true}, "en"},
        {{"fr", "", "", "", {}, true}, "fr"},                          // no locale named: LANGUAGE alone
        {{"", "zh_CN.UTF-8", "fr_FR.UTF-8", "C", {}, true}, "zh_CN"},  // LC_ALL first
        {{"", "", "fr_FR.UTF-8", "zh_CN.UTF-8", {}, true}, "fr"},      // then LC_MESSAGES
        {{"", "", "", "de_DE.UTF-8", {}, true}, "en"},
        {{"", "", "", "", {"zh-CN", "en-US"}, true}, "zh_CN"},  // the system's list where no variable says
        {{"", "", "", "fr_FR.UTF-8", {"zh-CN"}, true}, "fr"},   // which the variables override
        {{"", "", "", "zh_CN.GB18030", {}, true},
         "zh_CN"},  // a character set that is not UTF-8: the text goes out in it
        {{"", "", "", "zh_CN", {}, false}, "zh_CN"},
    };
    for (const auto &c : cases) {
        // The result rests on the sources alone, not on the language chosen before: de_DE gives
        // English even though the case before it chose French.
        EXPECT_STREQ(chooseLanguageOf(c.sources), c.chosen)
            << c.sources.language << " " << c.sources.lcAll << " " << c.sources.lcMessages << " " << c.sources.lang;
    }
    chooseLanguage("C");
}

// Zero is what tells the rules apart: English says "0 rings" where French keeps the singular.
// Chinese has one form for every count.
TEST(Catalogue, pluralsFollowEachLanguagesRule)
{
    const struct {
        const char *language;
        long count;
        const char *words;
    } cases[] = {
        {"C", 0, "0 rings"},   {"C", 1, "1 ring"},     {"C", 2, "2 rings"},    {"fr", 0, "0 anneau"},
        {"fr", 1, "1 anneau"}, {"fr", 2, "2 anneaux"}, {"zh_CN", 1, "1 个环"}, {"zh_CN", 7, "7 个环"},
    };
    for (const auto &c : cases) {
        const InLanguage in(c.language);
        EXPECT_EQ(ringsCounted(c.count), c.words) << c.language << " " << c.count;
    }
}

TEST(Catalogue, listsOfRingsAreJoinedTheLanguagesWay)
{
    const struct {
        const char *language;
        // A bit mask with ring 1 in the lowest bit: 0b1101 has bits 0, 2 and 3 set, so rings 1, 3
        // and 4. The long mask has bits 0 to 8 and 10, so a run 1 to 9 and then 11.
        uint32_t rings;
        const char *words;
    } cases[] = {
        {"C", 0b1101, "rings 1, 3 and 4"},
        {"C", 0b100, "ring 3"},
        {"C", 0b10111111111, "rings 1 to 9 and 11"},
        {"fr", 0b1101, "les anneaux 1, 3 et 4"},
        {"fr", 0b100, "l'anneau 3"},
        {"zh_CN", 0b1101, "第 1、3 和 4 环"},
        {"zh_CN", 0b10111111111, "第 1 至 9 和 11 环"},
    };
    for (const auto &c : cases) {
        const InLanguage in(c.language);
        EXPECT_EQ(ringsNamed(c.rings), c.words) << c.language << " " << c.rings;
    }
}

TEST(Catalogue, aTranslatedGameSaysNoEnglishSentence)
{
    const Game game = gameOf(newRecord(allOn(4), allOff(4), Rule::single));
    // Looked for as parts of words and with case respected, which is why both "move" and "Moves"
    // are listed. A translation that happened to contain one of them inside a longer word would
    // fail too.
    const char *const english[] = {"ring", "move", "Moves", "goal", "Goal", " to go", "Keys", "Commands"};
    for (const char *language : {"fr", "zh_CN"}) {
        const InLanguage in(language);
        std::vector<std::string> said = {stateLine(game), solvedText(game), leftAtText(game), countForms(game)[0],
                                         titleForms(game)[0]};
        // Both ways of input are gone through, so that the opening lines of each are searched.
        for (const LineInput input : {LineInput::keys, LineInput::commands}) {
            const std::vector<std::string> opening = openingLines(game, input);
            said.insert(said.end(), opening.begin(), opening.end());
        }
        const std::vector<std::string> help = helpLines(game, LineInput::keys, true);
        said.insert(said.end(), help.begin(), help.end());
        for (const std::string &line : said) {
            for (const char *word : english) {
                // Does not stop at the first hit, so one run reports every line still holding
                // English.
                EXPECT_EQ(line.find(word), std::string::npos) << language << ": " << line;
            }
        }
    }
}

#ifndef _WIN32
TEST(Catalogue, aCharsetThatCannotWriteASentenceHasItInEnglish)
{
    // Both the key that tr looks up and the text expected where the translation cannot be written.
    const char *const english = "Nothing to do: the rings are already there.";
    const struct {
        const char *language;
        const char *charset;
        bool allWritable;  // no sentence left in English
        const char *said;
    } cases[] = {
        {"zh_CN", "GB18030", true, "无事可做：各环已经在那里了。"},
        {"zh_CN", "GBK", true, "无事可做：各环已经在那里了。"},
        {"zh_CN", "ISO-8859-1", false, english},
        {"fr", "ISO-8859-1", true, "Rien à faire\u00a0: les anneaux y sont déjà."},
        {"fr", "ASCII", false, english},
        {"fr", "no-such-charset", false, english},
    };
    for (const auto &c : cases) {
        const InLanguage language(c.language);
        // Works on the language chosen just before, so the order matters. It returns how many
        // sentences stay in English: 0 for French in ISO-8859-1, which has the accents and the
        // no-break space, but more for ASCII. An unknown character set falls back to English as
        // well.
        const size_t kept = keepToCharset(c.charset);
        EXPECT_EQ(kept == 0, c.allWritable) << c.language << " in " << c.charset << ": " << kept;
        EXPECT_STREQ(tr(english), c.said) << c.language << " in " << c.charset;
    }
    const InLanguage again("zh_CN");  // a new choice says every translation again
    EXPECT_STREQ(tr(english), "无事可做：各环已经在那里了。");
}
#endif

// The step guide filled without the heap, in each language: the numbers in
// their places, one newline, within its buffer.
TEST(Catalogue, theStepGuideIsSaidInTheLanguage)
{
    const struct {
        const char *language;
        int step;
        // At step 0 the guide gives this as the moves still to go, so 1 needs the singular,
        // "encore 1 coup"; later it is the total the step is counted against.
        long total;
        // Adds the remark that there is nothing to take back, as the two openings with true show.
        bool nothingBefore;
        // The ring count and the rings on as bits. It matters once step equals total: {3, 7} has
        // all three rings on and is said so, while {12, 1} is just called the goal.
        Position end;
        const char *said;
    } cases[] = {
        {"fr", 0, 1, false, {3, 0}, "départ, encore 1 coup   une touche\u00a0: premier coup   q\u00a0: quitter\n"},
        {"fr",
         0,
         85,
         true,
         {7, 0},
         "départ, encore 85 coups   rien à reprendre   une touche\u00a0: premier coup   q\u00a0: quitter\n"},
        {"fr",
         12,
         85,
         false,
         {7, 0},
         "coup 12 sur 85   une touche\u00a0: suivant   b\u00a0: retour   q\u00a0: quitter\n"},
        {"zh_CN", 0, 5, true, {3, 7}, "开始，还剩 5 步   没有可后退的   任意键：第一步   q：退出\n"},
        {"zh_CN", 5, 5, false, {3, 7}, "第 5 步，共 5 步   全部装上：路程走完   任意键：结束   b：后退\n"},
        {"zh_CN", 4095, 4095, false, {12, 1}, "第 4095 步，共 4095 步   到达目标：路程走完   任意键：结束   b：后退\n"},
        {"C", 2, 5, false, {3, 0}, "move 2 of 5   any key: next   b: back   q: quit\n"},
    };
    for (const auto &c : cases) {
        const InLanguage language(c.language);
        char guide[guideRoom];
        const size_t length = writeGuideLine(guide, c.step, c.total, c.nothingBefore, c.end);
        // Built from the returned length, so the comparison does not rely on a terminating zero in
        // the buffer.
        EXPECT_EQ(std::string(guide, length), c.said) << c.language << " " << c.step;
        // Strictly less, so at least one byte of the buffer is left over even with 4095 written
        // twice.
        EXPECT_LT(length, guideRoom);
    }
}
