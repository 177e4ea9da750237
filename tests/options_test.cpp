// The command line: what each argv chooses, and the exact lines a bad one gets.
#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

Options parse(std::vector<std::string> words, bool atTerminal = true)
{
    words.insert(words.begin(), "chinese-rings");
    std::vector<char *> argv(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), argv.begin(), [](std::string &word) { return word.data(); });
    return parseOptions(static_cast<int>(words.size()), argv.data(), atTerminal);
}

std::string refusal(const std::string &problem)
{
    return "chinese-rings: " + problem + "\nTry 'chinese-rings --help' for more information.\n";
}

struct Chosen {
    std::vector<std::string> argv;
    int rings;
    bool up;
    int delay;
    bool step;
};

TEST(Options, goodCommandLinesChooseTheRun)
{
    const Chosen cases[] = {
        {{}, 7, false, 500, false},
        {{"-n", "3"}, 3, false, 500, false},
        {{"-n3"}, 3, false, 500, false},
        {{"--rings=12"}, 12, false, 500, false},
        {{"--rings", "13"}, 13, false, 500, false},  // refused later, by the driver
        {{"--rings=007"}, 7, false, 500, false},
        {{"-u"}, 7, true, 500, false},
        {{"--up", "-n", "1"}, 1, true, 500, false},
        {{"-d", "0"}, 7, false, 0, false},
        {{"--delay=60000"}, 7, false, 60000, false},
        {{"-ud100", "-n2"}, 2, true, 100, false},
        {{"-s"}, 7, false, 500, true},
        {{"--step", "--up", "--rings", "4"}, 4, true, 500, true},
        {{"-n", "5", "-n", "6"}, 6, false, 500, false},
        {{"--ri=9", "--d", "1"}, 9, false, 1, false},  // unique abbreviations
        {{"-n", "2", "--"}, 2, false, 500, false},
    };
    for (const Chosen &chosen : cases) {
        std::string line;
        for (const std::string &word : chosen.argv) {
            line += word + " ";
        }
        SCOPED_TRACE(line);
        const Options options = parse(chosen.argv);
        EXPECT_EQ(options.action, Action::run) << options.text;
        EXPECT_EQ(options.rings, chosen.rings);
        EXPECT_EQ(options.up, chosen.up);
        EXPECT_EQ(options.delay, chosen.delay);
        EXPECT_EQ(options.step, chosen.step);
        EXPECT_EQ(options.text, "");
    }
}

TEST(Options, badCommandLinesGetOneLineAndAHint)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-n", "abc"}, "invalid ring count 'abc'"},
        {{"-n", "0"}, "invalid ring count '0'"},
        {{"-n", "-1"}, "invalid ring count '-1'"},
        {{"-n", "+3"}, "invalid ring count '+3'"},
        {{"-n", " 3"}, "invalid ring count ' 3'"},
        {{"-n", "3x"}, "invalid ring count '3x'"},
        {{"--rings="}, "invalid ring count ''"},
        {{"-n", "0x7"}, "invalid ring count '0x7'"},
        {{"-n", "2147483648"}, "invalid ring count '2147483648'"},
        {{"-n", "99999999999999999999"}, "invalid ring count '99999999999999999999'"},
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
        {{"--up=yes"}, "option '--up' doesn't allow an argument"},
        {{"3"}, "extra operand '3'"},
        {{"-n", "3", "4"}, "extra operand '4'"},
        {{"--", "-n"}, "extra operand '-n'"},
        {{"-s", "-d", "100"}, "--step and --delay cannot be used together"},
        {{"--delay=500", "--step"}, "--step and --delay cannot be used together"},
    };
    for (const auto &[argv, problem] : cases) {
        SCOPED_TRACE(problem);
        const Options options = parse(argv);
        EXPECT_EQ(options.action, Action::badUsage);
        EXPECT_EQ(options.text, refusal(problem));
    }
}

TEST(Options, stepByStepNeedsATerminal)
{
    EXPECT_EQ(parse({"--step"}, true).action, Action::run);
    EXPECT_EQ(parse({"--step"}, false).text, refusal("--step needs a terminal on standard input and output"));
    EXPECT_EQ(parse({"-n", "3"}, false).action, Action::run);  // only step by step needs one
}

TEST(Options, helpAndVersionWinOverTheRun)
{
    for (const std::vector<std::string> &argv :
         {std::vector<std::string>{"-h"}, {"--help"}, {"-n", "3", "--help"}, {"--he", "--bogus"}}) {
        const Options options = parse(argv, false);
        EXPECT_EQ(options.action, Action::help);
        EXPECT_EQ(options.text.rfind("Usage: chinese-rings [OPTION]...\n", 0), 0U) << options.text;
        for (const char *option : {"-n, --rings=N", "-u, --up", "-d, --delay=MS", "-s, --step", "-h, --help",
                                   "-V, --version", "(default 7)", "(default 500)"}) {
            EXPECT_NE(options.text.find(option), std::string::npos) << option;
        }
    }
    for (const std::vector<std::string> &argv : {std::vector<std::string>{"-V"}, {"--version"}, {"-u", "-V"}}) {
        const Options options = parse(argv, false);
        EXPECT_EQ(options.action, Action::version);
        EXPECT_EQ(options.text, "chinese-rings " CHINESE_RINGS_VERSION "\n");
    }
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::badUsage);  // read in order, as typed
}

}  // namespace
