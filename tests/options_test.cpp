// The command line: what each argv chooses, and the exact lines a bad one gets.
#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "frames.h"  // positionOf
#include "platform_words.h"

namespace {

// Hands words to parseOptions in the shape main gets them. The flags default to a terminal that
// redraws, so a case names them only where they matter. The pointers die with words on return, so
// the Options handed back must own whatever text they carry.
Options parse(std::vector<std::string> words, bool atTerminal = true, bool redraws = true)
{
    // The name comes first because inserting may move the strings; pointers taken before it could
    // point at storage that is gone.
    words.insert(words.begin(), "chinese-rings");
    // One place more than there are words: the last stays null, as argv[argc] is for main, while
    // the count passed below leaves it out.
    std::vector<char *> argv(words.size() + 1, nullptr);
    // The lambda must take each word by reference: a copy would be gone by the time parseOptions
    // reads the pointer. The pointers are not const, as in main's argv, so words is this
    // function's own copy.
    std::transform(words.begin(), words.end(), argv.begin(), [](std::string &word) { return word.data(); });
    return parseOptions(static_cast<int>(words.size()), argv.data(), {atTerminal, redraws});
}

// Builds the whole text of a refusal, hint and last newline included. Because the tests compare it
// for equality, a second complaint or a missing newline fails too, not just a wrong phrase.
std::string refusal(const std::string &problem)
{
    return "chinese-rings: " + problem + "\nTry 'chinese-rings --help' for more information.\n";
}

// One command line and the run it must choose. The row with no words gives the defaults, 7 rings,
// not up, 500 ms and no stepping, so whatever differs from them in another row comes from that
// row's words.
struct Chosen {
    std::vector<std::string> argv;
    // INT_MAX here means a count too large for an int, kept as the largest one instead of wrapping
    // round.
    int rings;
    bool up;
    int delay;
    bool step;
};

// Every row checks all the fields, so an option that disturbs a neighbour's value shows up as well
// as one that is read wrongly. The rows run as at a terminal, without which --step would be
// refused.
TEST(Options, goodCommandLinesChooseTheRun)
{
    // In -ud100 -n2 the u takes no value, d takes the rest of its word and n takes 2: up, 100 ms,
    // 2 rings. Of -n 5 -n 6 the later wins. 007 is plain decimal 7, and -f 101 sets 3 rings by its
    // length. 2147483648 is one past a 32-bit INT_MAX and must not turn negative.
    const Chosen cases[] = {
        {{}, 7, false, 500, false},
        {{"-n", "3"}, 3, false, 500, false},
        {{"-n3"}, 3, false, 500, false},
        {{"--rings=12"}, 12, false, 500, false},
        {{"--rings", "13"}, 13, false, 500, false},  // refused later, by the driver
        {{"--rings=007"}, 7, false, 500, false},
        {{"-n", "2147483648"}, INT_MAX, false, 500, false},  // too many, however many
        {{"-n", "99999999999999999999"}, INT_MAX, false, 500, false},
        {{"-u"}, 7, true, 500, false},
        {{"--up", "-n", "1"}, 1, true, 500, false},
        {{"-d", "0"}, 7, false, 0, false},
        {{"--delay=60000"}, 7, false, 60000, false},
        {{"-ud100", "-n2"}, 2, true, 100, false},
        {{"-s"}, 7, false, 500, true},
        {{"--step", "--up", "--rings", "4"}, 4, true, 500, true},
        {{"-n", "5", "-n", "6"}, 6, false, 500, false},
        {{"--ri=9", "--de", "1"}, 9, false, 1, false},  // unique abbreviations
        {{"-n", "2", "--"}, 2, false, 500, false},
        {{"-f", "101"}, 3, false, 500, false},
        {{"--rings=4", "--to=0110"}, 4, false, 500, false},
    };
    for (const Chosen &chosen : cases) {
        std::string line;
        for (const std::string &word : chosen.argv) {
            line += word + " ";
        }
        // The checks below sit on the same source lines for every row, so without this trace a
        // failure would not tell which command line it came from.
        SCOPED_TRACE(line);
        const Options options = parse(chosen.argv);
        // If a good line is refused, the text holds the reason, so it is printed with the failure.
        EXPECT_EQ(options.action, Action::run) << options.text;
        EXPECT_EQ(options.rings, chosen.rings);
        EXPECT_EQ(options.up, chosen.up);
        EXPECT_EQ(options.delay, chosen.delay);
        EXPECT_EQ(options.step, chosen.step);
        EXPECT_EQ(options.text, "");
    }
}

// Each bad line must yield exactly one complaint, also where part of it is good: -ux accepts u and
// names only x. An option that needs a value takes the next word even if that starts with a dash,
// so -n -1 is a bad count and not an unknown option.
TEST(Options, badCommandLinesGetOneLineAndAHint)
{
    // Zero is refused by value, so 000 fails as 0 does. Control characters, bytes that are not
    // UTF-8 and direction overrides come back as escapes, while ordinary letters beyond ASCII,
    // such as the euro sign, stay as typed. Some literals are split in two because a hex escape
    // swallows every hex digit after it: \x9b followed directly by 2J would be read as \x9b2 and
    // then J.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-n", "abc"}, "invalid ring count 'abc'"},
        {{"-n", "0"}, "invalid ring count '0'"},
        {{"-n", "-1"}, "invalid ring count '-1'"},
        {{"-n", "+3"}, "invalid ring count '+3'"},
        {{"-n", " 3"}, "invalid ring count ' 3'"},
        {{"-n", "3x"}, "invalid ring count '3x'"},
        {{"--rings="}, "invalid ring count ''"},
        {{"-n", "0x7"}, "invalid ring count '0x7'"},
        {{"-n", "000"}, "invalid ring count '000'"},
        {{"-d", "60001"}, "invalid delay '60001', wanted milliseconds from 0 to 60000"},
        {{"-d", "-5"}, "invalid delay '-5', wanted milliseconds from 0 to 60000"},
        {{"--delay=1.5"}, "invalid delay '1.5', wanted milliseconds from 0 to 60000"},
        {{"-n"}, "option requires an argument -- 'n'"},
        {{"--rings"}, "option '--rings' requires an argument"},
        {{"-u", "-d"}, "option requires an argument -- 'd'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-ux"}, "invalid option -- 'x'"},
        {{"--colour"}, "unrecognized option '--colour'"},
        {{"--colour=red"}, "unrecognized option '--colour=red'"},
        {{"--d", "100"}, "option '--d' is ambiguous; possibilities: '--delay' '--double'"},
        {{"--d=100"}, "option '--d' is ambiguous; possibilities: '--delay' '--double'"},
        {{"--x\n\033[2J\t"}, "unrecognized option '--x\\n\\x1b[2J\\t'"},  // typed control characters stay text
        {{"-f", "\xc2\x9b"
                "2J"},
         "invalid position '\\xc2\\x9b2J': use 1 for a ring that is on, 0 for one that is off"},
        {{"-f", "\x9b"
                "2J\x85"},
         "invalid position '\\x9b2J\\x85': use 1 for a ring that is on, 0 for one that is off"},
        {{"-f", "1\xe2\x80\xae"
                "1\xe2\x81\xa6"},  // right-to-left override, left-to-right isolate
         "invalid position '1\\xe2\\x80\\xae1\\xe2\\x81\\xa6': use 1 for a ring that is on, 0 for one that is off"},
        {{"-f", "\xe2\x82\xac\xc3\xa9"},
         "invalid position '\xe2\x82\xac\xc3\xa9': use 1 for a ring that is on, 0 for one that is off"},
        {{"\n"}, "extra operand '\\n'"},
        {{"--up=yes"}, "option '--up' doesn't allow an argument"},
        {{"3"}, "extra operand '3'"},
        {{"-n", "3", "4"}, "extra operand '4'"},
        {{"--", "-n"}, "extra operand '-n'"},
        {{"-s", "-d", "100"}, "--step and --delay cannot be used together"},
        {{"--delay=500", "--step"}, "--step and --delay cannot be used together"},
        {{"--from", "10x1"}, "invalid position '10x1': use 1 for a ring that is on, 0 for one that is off"},
        {{"-t", ""}, "invalid position '': use 1 for a ring that is on, 0 for one that is off"},
        {{"-f", "1111111111111x"},
         "invalid position '1111111111111x': use 1 for a ring that is on, 0 for one that is off"},
        {{"-f"}, "option requires an argument -- 'f'"},
        {{"--to"}, "option '--to' requires an argument"},
        {{"-f", "101", "-t", "10"}, "--from has 3 rings but --to has 2"},
        {{"-f", "101", "-n", "4"}, "--from has 3 rings but --rings is 4"},
        {{"-n", "2", "--to", "1"}, "--to has 1 ring but --rings is 2"},
        {{"-u", "-t", "000"}, "--up and --to cannot be used together"},
        {{"-p", "-s"}, "--play and --step cannot be used together"},
        {{"--play", "-f", "12"}, "invalid position '12': use 1 for a ring that is on, 0 for one that is off"},
        {{"-p", "--save", "--no-save"}, "--save and --no-save cannot be used together"},
        {{"--no-save", "-p", "--save"}, "--save and --no-save cannot be used together"},
        {{"--save"}, "--save goes only with --play"},
        {{"-n", "3", "--no-save"}, "--no-save goes only with --play"},
        {{"--no", "-p"}, "option '--no' is ambiguous; possibilities: '--no-mouse' '--no-save'"},
    };
    // The expected problem serves as the trace, since the words themselves may hold control
    // characters.
    for (const auto &[argv, problem] : cases) {
        SCOPED_TRACE(problem);
        const Options options = parse(argv);
        EXPECT_EQ(options.action, Action::badUsage);
        EXPECT_EQ(options.text, refusal(problem));
    }
}

// A walk or a game gets both ends spelt out, whichever were given.
TEST(Options, positionsAreFilledInAndSetTheRingCount)
{
    // A missing start is all on and a missing goal all off; -u swaps those defaults. So -t 0101
    // starts from 1111, and -f 0110100 -u keeps its start and aims at 1111111. Empty texts stand
    // for ends left unfilled, as in the plain run. The 13 rings typed out are still filled in, but
    // a bare count of 2147483647 is not, as that would take two positions of that length.
    const struct {
        std::vector<std::string> argv;
        Action action;
        int rings;
        const char *from;
        const char *to;
        bool walk;  // a start or a goal was given
    } cases[] = {
        {{"--from", "0110100"}, Action::run, 7, "0110100", "0000000", true},
        {{"-f", "0110100", "-u"}, Action::run, 7, "0110100", "1111111", true},
        {{"-t", "0101"}, Action::run, 4, "1111", "0101", true},
        {{"-f", "01", "-t", "10", "-n", "2"}, Action::run, 2, "01", "10", true},
        {{"-p"}, Action::play, 7, "1111111", "0000000", false},
        {{"-p", "-u", "-n", "3"}, Action::play, 3, "000", "111", false},
        {{"-p", "-f", "011"}, Action::play, 3, "011", "000", true},
        {{"-f", "1111111111111"}, Action::run, 13, "1111111111111", "0000000000000", true},  // refused by the run
        {{"-p", "-n", "2147483647"}, Action::play, 2147483647, "", "", false},  // likewise, nothing spelt out
        {{"-n", "3"}, Action::run, 3, "", "", false},                           // the plain run needs none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        const Options options = parse(c.argv);
        EXPECT_EQ(options.action, c.action) << options.text;
        EXPECT_EQ(options.rings, c.rings);
        EXPECT_EQ(positionText(options.from), c.from);
        EXPECT_EQ(positionText(options.to), c.to);
        // Filled ends do not imply a walk: plain -p has both spelt out, yet walk stays false
        // because neither -f nor -t was typed.
        EXPECT_EQ(options.walk, c.walk);
    }
}

// A game needs a terminal, but --plain plays in lines from anywhere, and
// is chosen by itself at a terminal that cannot redraw.
TEST(Options, playNeedsATerminalOrPlain)
{
    // The end shared by the refusals of --play and --continue, which put their own name in front.
    // A_TERMINAL has to be a string literal, since it is joined to its neighbours at compile time.
    const char *const needsTerminal =
        "needs " A_TERMINAL " on standard input and output; --plain plays in lines from a pipe";
    // The two flags are varied apart. At a terminal that cannot redraw, -p turns plain by itself;
    // with no terminal it is refused, and being able to redraw does not help, as the second -c row
    // shows. --plain lifts the need for a terminal but is no action of its own, so alone or with
    // -s it is refused even at a good terminal.
    const struct {
        std::vector<std::string> argv;
        bool atTerminal;
        bool redraws;
        Action action;
        bool plain;
    } cases[] = {
        {{"--play"}, true, true, Action::play, false},
        {{"-p"}, true, false, Action::play, true},
        {{"-p", "--plain"}, true, true, Action::play, true},
        {{"-p", "--plain"}, false, false, Action::play, true},
        {{"--plain", "-c"}, false, true, Action::resume, true},
        {{"-c"}, true, false, Action::resume, true},
        {{"-p"}, false, false, Action::badUsage, false},
        {{"-c"}, false, true, Action::badUsage, false},
        {{"--plain"}, true, true, Action::badUsage, false},
        {{"-s", "--plain"}, true, true, Action::badUsage, false},
    };
    for (const auto &c : cases) {
        // A row reads as, say, "-p 10": at a terminal, without redrawing. The first word is the
        // option, as parse adds the program's name only to its own copy.
        SCOPED_TRACE(c.argv[0] + " " + std::to_string(c.atTerminal) + std::to_string(c.redraws));
        const Options options = parse(c.argv, c.atTerminal, c.redraws);
        EXPECT_EQ(options.action, c.action) << options.text;
        // On a refused line the value of plain does not matter. The second condition makes the
        // left side false there, so a false in those rows says nothing about the field itself.
        EXPECT_EQ(options.plain && options.action != Action::badUsage, c.plain);
    }
    EXPECT_EQ(parse({"-p"}, false, false).text, refusal(std::string("--play ") + needsTerminal));
    EXPECT_EQ(parse({"-c"}, false, true).text, refusal(std::string("--continue ") + needsTerminal));
    EXPECT_EQ(parse({"--plain"}, true, true).text, refusal("--plain goes only with --play or --continue"));
    // A walk that is only printed may go to a pipe; the need for a terminal belongs to games and
    // to stepping.
    EXPECT_EQ(parse({"-f", "01"}, false, false).action, Action::run);
}

// --continue takes the saved game as it was: only the solve key's pace may
// be given with it.
TEST(Options, continueGoesOnlyWithADelay)
{
    // The first element spells out its type because the loop deduces the list's type from it; bare
    // braces alone would not compile. The order of the words is free, and --cont is enough to
    // single out --continue.
    for (const std::vector<std::string> &argv : {std::vector<std::string>{"-c"},
                                                 {"--continue"},
                                                 {"-c", "-d", "40"},
                                                 {"--delay=0", "--cont"},
                                                 {"--no-mouse", "-c"}}) {
        EXPECT_EQ(parse(argv, true, true).action, Action::resume) << argv[0];
    }
    // Accepting the option beside -c is not enough: these checks make sure its value gets through
    // too, and that the mouse is on unless turned off.
    EXPECT_FALSE(parse({"-c", "--no-mouse"}, true, true).mouse);
    EXPECT_TRUE(parse({"-p"}, true, true).mouse);
    EXPECT_EQ(parse({"-c", "-d", "40"}, true, true).delay, 40);
    // Each pair holds a command line and the option its refusal must name. --continue is named
    // first whichever was typed first, and short options appear by their long names. With both -t
    // and -n beside -c, --to is the one named; the two agree on 2 rings, so no other complaint
    // gets in the way.
    for (const auto &[argv, other] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{{{"-c", "-p"}, "--play"},
                                                                       {{"-n", "4", "-c"}, "--rings"},
                                                                       {{"-c", "--from=01"}, "--from"},
                                                                       {{"-cu"}, "--up"},
                                                                       {{"-c", "-s"}, "--step"},
                                                                       {{"-t", "00", "-c", "-n", "2"}, "--to"},
                                                                       {{"-c", "-2"}, "--double"},
                                                                       {{"-c", "--no-save"}, "--no-save"},
                                                                       {{"--save", "--continue"}, "--save"},
                                                                       {{"--double", "--continue"}, "--double"}}) {
        EXPECT_EQ(parse(argv, true, true).text, refusal("--continue and " + other + " cannot be used together"));
    }
}

// -2/--double chooses the rule for every run; the run becomes a walk between
// the ends the other options give.
TEST(Options, doubleChoosesTheRuleAndSpellsOutTheEnds)
{
    // Bare -2 has its ends spelt out, unlike a plain run with the single rule, whose ends stay
    // empty. In -2s the digit is an option bundled with s, not a number. --dou is long enough to
    // be told from --delay, where --d is not.
    const struct {
        std::vector<std::string> argv;
        Action action;
        const char *from;
        const char *to;
    } cases[] = {
        {{"-2"}, Action::run, "1111111", "0000000"},
        {{"--double", "-u", "-n", "3"}, Action::run, "000", "111"},
        {{"-n4", "-2s"}, Action::run, "1111", "0000"},
        {{"--dou", "--from", "0110"}, Action::run, "0110", "0000"},
        {{"-p", "--double", "-t", "101"}, Action::play, "111", "101"},
    };
    for (const auto &c : cases) {
        const Options options = parse(c.argv);
        EXPECT_EQ(options.action, c.action) << options.text;
        EXPECT_EQ(options.rule, Rule::withDouble);
        EXPECT_EQ(positionText(options.from), c.from);
        EXPECT_EQ(positionText(options.to), c.to);
    }
    // Without -2 the rule must stay single, also when other options are given.
    EXPECT_EQ(parse({"-u", "-n", "3"}).rule, Rule::single);
    EXPECT_EQ(parse({"--double=yes"}).text, refusal("option '--double' doesn't allow an argument"));
    EXPECT_EQ(parse({"-2", "-n", "13"}).rings, 13) << "refused by the run, as without -2";
}

// A game may replace an unfinished saved game where a person saw it say
// so first (at a terminal), or where --save lets it; from a pipe it spares
// one; --no-save leaves the save alone.
TEST(Options, theSaveIsReplacedOnlyWhereThatWasSeenOrAskedFor)
{
    // With -p --plain the terminal alone decides: replace at one, spare from a pipe. Adding --save
    // turns the pipe's choice into replace, and --no-save gives none in either place.
    const struct {
        std::vector<std::string> argv;
        bool atTerminal;
        SaveChoice save;
    } cases[] = {
        {{"-p"}, true, SaveChoice::replace},
        {{"-p", "--plain"}, true, SaveChoice::replace},
        {{"-p", "--plain"}, false, SaveChoice::spare},
        {{"-p", "--plain", "--save"}, false, SaveChoice::replace},
        {{"--save", "-p"}, true, SaveChoice::replace},
        {{"-p", "--no-save"}, true, SaveChoice::none},
        {{"--no-save", "--plain", "-p"}, false, SaveChoice::none},
        {{"-p", "--no-s", "-n", "3"}, true, SaveChoice::none},
    };
    for (const auto &c : cases) {
        // The last word alone would not tell the two --plain rows apart, so the terminal flag is
        // added.
        SCOPED_TRACE(c.argv.back() + " " + std::to_string(c.atTerminal));
        const Options options = parse(c.argv, c.atTerminal, true);
        EXPECT_EQ(options.action, Action::play) << options.text;
        EXPECT_EQ(options.save, c.save);
    }
}

// Stepping has no plain form to fall back on, so its refusal ends without the hint about --plain
// that games get.
TEST(Options, stepByStepNeedsATerminal)
{
    EXPECT_EQ(parse({"--step"}, true).action, Action::run);
    EXPECT_EQ(parse({"--step"}, false).text, refusal("--step needs " A_TERMINAL " on standard input and output"));
    EXPECT_EQ(parse({"-n", "3"}, false).action, Action::run);  // only step by step needs one
}

// Help and version are asked for without a terminal, so they must work through a pipe. Words are
// read in order and the first that settles the matter ends it: --he --bogus gives the help, as the
// bad word is never reached, while the last check has them the other way round and is refused.
TEST(Options, helpAndVersionWinOverTheRun)
{
    for (const std::vector<std::string> &argv :
         {std::vector<std::string>{"-h"}, {"--help"}, {"-n", "3", "--help"}, {"--he", "--bogus"}}) {
        const Options options = parse(argv, false);
        EXPECT_EQ(options.action, Action::help);
        // Searching backwards from position 0 can match only at 0, so this tests how the text
        // begins and not merely that it holds the line.
        EXPECT_EQ(options.text.rfind("Usage: chinese-rings [OPTION]...\n", 0), 0U) << options.text;
        // Looks for each option with its short and long form and the name of its value, and for
        // the two defaults, so an option added to the parser needs its line in the help and an
        // entry here.
        for (const char *option :
             {"-n, --rings=N", "-u, --up", "-f, --from=POSITION", "-t, --to=POSITION", "-d, --delay=MS", "-s, --step",
              "-p, --play", "-c, --continue", "-2, --double", "--no-mouse", "--plain", "--save", "--no-save",
              "-h, --help", "-V, --version", "(default 7)", "(default 500)"}) {
            EXPECT_NE(options.text.find(option), std::string::npos) << option;
        }
        EXPECT_NE(options.text.find("\nReport bugs: see README."), std::string::npos) << options.text;
    }
    for (const std::vector<std::string> &argv : {std::vector<std::string>{"-V"}, {"--version"}, {"-u", "-V"}}) {
        const Options options = parse(argv, false);
        EXPECT_EQ(options.action, Action::version);
        // The version is a string literal joined in at compile time, so this text follows it
        // without an edit here.
        EXPECT_EQ(options.text, "chinese-rings " CHINESE_RINGS_VERSION "\nLicense MIT: you may use, copy, change "
                                "and pass it on; there is NO WARRANTY.\n");
    }
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::badUsage);  // read in order, as typed
}

// -? and /h are the help on Windows, as for its own programs; other slashes
// are operands there, and everything here is as ever on POSIX.
TEST(Options, windowsAsksForTheHelpAsItsProgramsDo)
{
#ifdef _WIN32
    // A constant instead of an #ifdef round the checks lets both branches below compile on either
    // platform.
    const bool windows = true;
#else
    const bool windows = false;
#endif
    // problem is read only where help is false, so the rows that expect the help leave it empty.
    // The match is exact: /H, /help and -?x are not the help, and after -- even /h is an operand.
    // For -p -? without a terminal POSIX names the bad option, as the words are read before the
    // terminal is asked about.
    const struct {
        std::vector<std::string> argv;
        bool help;            // on Windows
        const char *problem;  // otherwise, on Windows
        const char *onPosix;  // what POSIX says of it
    } cases[] = {
        {{"-?"}, true, "", "invalid option -- '?'"},
        {{"/h"}, true, "", "extra operand '/h'"},
        {{"-n", "3", "/h"}, true, "", "extra operand '/h'"},
        {{"-p", "-?"}, true, "", "invalid option -- '?'"},
        {{"/help"}, false, "extra operand '/help'", "extra operand '/help'"},
        {{"/V"}, false, "extra operand '/V'", "extra operand '/V'"},
        {{"/H"}, false, "extra operand '/H'", "extra operand '/H'"},
        {{"--", "/h"}, false, "extra operand '/h'", "extra operand '/h'"},
        {{"-?x"}, false, "invalid option -- '?'", "invalid option -- '?'"},
    };
    for (const auto &each : cases) {
        const Options options = parse(each.argv, false);
        if (windows && each.help) {
            EXPECT_EQ(options.action, Action::help) << each.argv.back();
            // The text must be the very one --help gives, not a separate help for Windows.
            EXPECT_EQ(options.text, parse({"--help"}, false).text);
        } else {
            EXPECT_EQ(options.action, Action::badUsage) << each.argv.back();
            EXPECT_EQ(options.text, refusal(windows ? each.problem : each.onPosix)) << each.argv.back();
        }
    }
}

// The command line that asks for a run or a game again: what is the default
// left out, and what it asks for, read back, is what was asked.
TEST(Options, theCommandLineOfARunOrAGameLeavesTheDefaultsOut)
{
    // The start's length gives the ring count, so -n appears only where no position is typed and
    // the count is not 7. From 000 to 111 becomes -n 3 -u; from 100 to 111 needs --from 100, with
    // -u for the goal; from 1111 to 0101 needs only --to. When neither -u nor the default fits the
    // goal, both ends are written out.
    const struct {
        Action action;
        const char *from;
        const char *to;
        Rule rule;
        bool step;
        int delay;
        const char *line;
    } cases[] = {
        {Action::run, "1111111", "0000000", Rule::single, true, 500, "chinese-rings --step"},
        {Action::run, "1111111", "0000000", Rule::single, false, 500, "chinese-rings"},
        {Action::run, "0011", "0000", Rule::single, false, 500, "chinese-rings --from 0011"},
        {Action::run, "101101011010", "000000000000", Rule::single, true, 500,
         "chinese-rings --from 101101011010 --step"},
        {Action::run, "000", "111", Rule::single, true, 500, "chinese-rings -n 3 -u --step"},
        {Action::run, "100", "111", Rule::single, false, 100, "chinese-rings --from 100 -u -d 100"},
        {Action::run, "0110", "1011", Rule::single, false, 0, "chinese-rings --from 0110 --to 1011 -d 0"},
        {Action::run, "1111", "0101", Rule::single, false, 60000, "chinese-rings --to 0101 -d 60000"},
        {Action::run, "0000000", "1111111", Rule::withDouble, false, 500, "chinese-rings -u --double"},
        {Action::run, "011", "000", Rule::withDouble, true, 500, "chinese-rings --from 011 --step --double"},
        {Action::play, "1111", "0000", Rule::single, false, 500, "chinese-rings --play -n 4"},
        {Action::play, "1111111", "0000000", Rule::single, false, 500, "chinese-rings --play"},
        {Action::play, "1", "0", Rule::single, false, 500, "chinese-rings --play -n 1"},
        {Action::play, "0000", "1111", Rule::single, false, 500, "chinese-rings --play -n 4 -u"},
        {Action::play, "010", "111", Rule::single, false, 500, "chinese-rings --play --from 010 -u"},
        {Action::play, "0010100", "0000000", Rule::withDouble, false, 500,
         "chinese-rings --play --from 0010100 --double"},
        {Action::play, "111111111111", "011111111111", Rule::single, false, 500,
         "chinese-rings --play --to 011111111111"},
        {Action::play, "0110", "1011", Rule::single, false, 100, "chinese-rings --play --from 0110 --to 1011 -d 100"},
    };
    for (const auto &c : cases) {
        const Asked asked = {c.action == Action::play, positionOf(c.from), positionOf(c.to), c.rule, c.step, c.delay};
        const std::string line = commandLineOf(asked);
        EXPECT_EQ(line, c.line);
        std::vector<std::string> words;
        // Cuts the line at its spaces and drops the program's name, which parse puts back. In
        // "chinese-rings -n 3" the first space is at 13 and the next at 16, giving "-n"; after
        // that no space is left, so the rest, "3", is the last word. A line with no space gives no
        // words. This relies on single spaces and no quoting.
        for (size_t at = line.find(' '); at != std::string::npos;) {
            const size_t next = line.find(' ', at + 1);
            words.push_back(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
            at = next;
        }
        const Options back = parse(words);
        // An assertion, not an expectation: the fields compared below mean little if the line was
        // refused. It ends the whole test, so later rows are not tried.
        ASSERT_EQ(back.action, c.action) << line;
        // Only walks, games and runs with the double move have their ends filled in. For a plain
        // run both are empty, so the checks below work them out from the direction and the count:
        // -n 3 -u means from allOff(3), 000, to allOn(3), 111.
        const bool positioned = back.walk || back.action == Action::play || back.rule == Rule::withDouble;
        EXPECT_EQ(positionText(positioned ? back.from
                               : back.up  ? allOff(back.rings)
                                          : allOn(back.rings)),
                  c.from)
            << line;
        EXPECT_EQ(positionText(positioned ? back.to : back.up ? allOn(back.rings) : allOff(back.rings)), c.to) << line;
        EXPECT_EQ(back.rule, c.rule) << line;
        // For games the pace is checked only through the text of the line, not read back here.
        if (c.action == Action::run) {
            EXPECT_EQ(back.step, c.step) << line;
            // A stepped run reads back the default 500, because its line cannot carry a delay:
            // --step and --delay are refused together.
            EXPECT_EQ(back.delay, c.step ? 500 : c.delay) << line;
        }
    }
}

}  // namespace
