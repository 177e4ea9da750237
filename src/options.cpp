#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogue.h"
#include "position.h"
#include "shown_text.h"
#include "word_wrap.h"

#if !defined(CHINESE_RINGS_VERSION) || !defined(CHINESE_RINGS_NAME)
#error "CHINESE_RINGS_VERSION and CHINESE_RINGS_NAME come from the build"
#endif

namespace {

constexpr char programName[] = CHINESE_RINGS_NAME;
constexpr int maxDelay = 60000;
constexpr int noMouseOption = 0x100;  // long only
constexpr int plainOption = 0x101;    // long only
constexpr int saveOption = 0x102;     // long only
constexpr int noSaveOption = 0x103;   // long only

// --help's options: the option as typed, which is never translated, and
// what it does, said in the chosen language and broken between words so
// that each line keeps within 80 columns.
struct HelpOption {
    const char *typed;
    const char *does;
};
const HelpOption helpOptions[] = {
    {"  -n, --rings=N        ", N_("N rings, 1 to 12 (default 7)")},
    {"  -u, --up             ", N_("put all rings on instead of taking them off")},
    {"  -f, --from=POSITION  ", N_("start from POSITION instead of all on (all off with -u)")},
    {"  -t, --to=POSITION    ", N_("end at POSITION instead of all rings off")},
    {"  -d, --delay=MS       ", N_("hold each frame MS milliseconds, 0 to 60000 (default 500)")},
    {"  -s, --step           ", N_("hold each frame until a key: b or Left goes back")},
    {"  -p, --play           ", N_("play the puzzle: move the rings yourself, with hints")},
    {"  -c, --continue       ", N_("take up the game left unfinished, where it was left")},
    {"  -2, --double         ", N_("rings 1 and 2 may also move together, as one move")},
#ifdef _WIN32
    {"      --no-mouse       ", N_("in a game, leave the mouse to the console: no clicks")},
#else
    {"      --no-mouse       ", N_("in a game, leave the mouse to the terminal: no clicks")},
#endif
    {"      --plain          ", N_("a game in lines, for a screen reader or a pipe")},
    {"      --save           ", N_("a new game may replace the saved one, from a pipe too")},
    {"      --no-save        ", N_("a game that neither reads nor writes the save")},
    {"  -h, --help           ", N_("show this help and exit")},
    {"  -V, --version        ", N_("show the version and exit")},
};
constexpr int helpColumns = 80;

// The options' lines: each description after its option, continued lines
// under the descriptions' column.
std::string helpOptionLines()
{
    std::string text;
    for (const HelpOption &entry : helpOptions) {
        const std::string typed = entry.typed;
        std::vector<std::string> lines;
        wrapWords(tr(entry.does), helpColumns - static_cast<int>(typed.size()) + 1, lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            text += (i == 0 ? typed : std::string(typed.size(), ' ')) + lines[i] + "\n";
        }
    }
    return text;
}

// The help's paragraphs, each a whole text in the chosen language; where
// the platforms differ (what the program runs in, where the game is saved,
// how Ctrl-C ends it, where to report bugs), each platform's own.
std::string usage()
{
    const std::vector<Field> names = {{"program", programName}};
    std::string text = fill(tr("Usage: {program} [OPTION]...\n"
                               "Animate the shortest solution of the Chinese rings puzzle, one move per\n"
                               "frame, from any position to any other; or play it yourself.\n"),
                            names);
    text += "\n" + helpOptionLines() + "\n";
    text += tr("A POSITION has one digit per ring, ring 1 first: 1 for a ring that is on,\n"
               "0 for one that is off; 1111111 is seven rings on.\n");
    text += "\n";
#ifdef _WIN32
    text += tr("--step needs the console. So do --play and --continue, unless --plain is\n"
               "given. --plain plays in lines: from keys, or from a pipe one command a line.\n"
               "--step cannot go with --delay or --play, nor --up with --to. --continue goes\n"
               "only with --delay, --no-mouse and --plain. --save and --no-save go only with\n"
               "--play.\n");
    text += "\n";
    text += fill(tr("A game is saved after every move, for --continue to take up. A game holds\n"
                    "the save from its first screen until it is left, solved or not; a second\n"
                    "game begun meanwhile plays unsaved. Where a game left unfinished is saved,\n"
                    "a new game at the console says so, and its first move replaces that game.\n"
                    "From a pipe no one would see it: the saved game is kept and the new game\n"
                    "plays unsaved, unless --save is given. The save is\n"
                    "in {place}.\n"),
                 {{"place", "%LOCALAPPDATA%\\" CHINESE_RINGS_NAME "\\game"}});
#else
    text += tr("--step needs a terminal. So do --play and --continue, unless --plain is\n"
               "given. --plain plays in lines: from keys, or from a pipe one command a line.\n"
               "--step cannot go with --delay or --play, nor --up with --to. --continue goes\n"
               "only with --delay, --no-mouse and --plain. --save and --no-save go only with\n"
               "--play. A game plays in lines where TERM is dumb or unset.\n");
    text += "\n";
    text +=
        fill(tr("A game is saved after every move, for --continue to take up. A game holds\n"
                "the save from its first screen until it is left, solved or not; a second\n"
                "game begun meanwhile plays unsaved. Where a game left unfinished is saved,\n"
                "a new game at a terminal says so, and its first move replaces that game.\n"
                "From a pipe no one would see it: the saved game is kept and the new game\n"
                "plays unsaved, unless --save is given. The save is\n"
                "in {place}.\n"),
             {{"place", "$XDG_STATE_HOME/" CHINESE_RINGS_NAME "/game (~/.local/state/" CHINESE_RINGS_NAME "/game)"}});
#endif
    text += "\n";
    text += tr("With --double, rings 1 and 2 may also move together, as one move: both off\n"
               "when both are on, both on when both are off; seven rings then come off in 64\n"
               "moves instead of 85. A saved game is taken up under the rule it was begun with.\n");
    text += "\n";
#ifdef _WIN32
    text += tr("At the console q or Esc leaves a run, paced or step by step, at once, with a\n"
               "line that gives the move reached and the command that goes on from there.\n");
    text += "\n";
    text += tr("Exit status: 0 when the run or the game is over; 1 if more than 12 rings were\n"
               "asked for, there was no game to continue or the output could not be written;\n"
               "2 for bad usage; 0xC000013A (STATUS_CONTROL_C_EXIT, -1073741510 in cmd) when\n"
               "Ctrl-C or Ctrl-Break ended it, as Windows ends a program so.\n");
    text += "\n";
    text += fill(tr("Report bugs: see README.txt, beside {program}.exe.\n"), names);
#else
    text += tr("At a terminal q or Esc leaves a run, paced or step by step, at once, with a\n"
               "line that gives the move reached and the command that goes on from there.\n");
    text += "\n";
    text += tr("Exit status: 0 when the run or the game is over; 1 if more than 12 rings were\n"
               "asked for, there was no game to continue or the output could not be written;\n"
               "2 for bad usage; 128+N when signal N ended it (130 for Ctrl-C).\n");
    text += "\n";
    text += fill(tr("Report bugs: see README.md, or the package's /usr/share/doc/{program}/.\n"), names);
#endif
    return text;
}

const option longOptions[] = {
    {"rings", required_argument, nullptr, 'n'},
    {"up", no_argument, nullptr, 'u'},
    {"from", required_argument, nullptr, 'f'},
    {"to", required_argument, nullptr, 't'},
    {"delay", required_argument, nullptr, 'd'},
    {"step", no_argument, nullptr, 's'},
    {"play", no_argument, nullptr, 'p'},
    {"continue", no_argument, nullptr, 'c'},
    {"help", no_argument, nullptr, 'h'},
    {"double", no_argument, nullptr, '2'},
    {"version", no_argument, nullptr, 'V'},
    {"no-mouse", no_argument, nullptr, noMouseOption},
    {"plain", no_argument, nullptr, plainOption},
    {"save", no_argument, nullptr, saveOption},
    {"no-save", no_argument, nullptr, noSaveOption},
    {nullptr, 0, nullptr, 0},
};

Options refused(const std::string &problem)
{
    Options options;
    options.action = Action::badUsage;
    options.text = std::string(programName) + ": " + problem + "\n" +
                   fill(tr("Try '{program} --help' for more information."), {{"program", programName}}) + "\n";
    return options;
}

// A plain decimal number from low to high: digits only, no sign, no blanks,
// no base prefix, nothing after it.
bool readNumber(const char *text, long low, long high, int &number)
{
    if (text[0] < '0' || text[0] > '9') {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    number = static_cast<int>(value);
    return true;
}

// A ring count: a plain decimal number from 1 up. One too large for an int
// is still a count, of more rings than any run takes, and refused as such.
bool readRingCount(const char *text, int &rings)
{
    if (readNumber(text, 1, INT_MAX, rings)) {
        return true;
    }
    const size_t length = strlen(text);
    if (length > 0 && strspn(text, "0123456789") == length && strspn(text, "0") != length) {
        rings = INT_MAX;
        return true;
    }
    return false;
}

// The text between quotes, escaped so that what was typed can neither break
// the message's line nor reach the terminal as a command.
std::string quoted(const char *text)
{
    return "'" + escapedText(text) + "'";
}

// The start and the goal as typed, before they are checked together.
struct PositionTexts {
    std::string from;
    std::string to;
};

// Refused unless it is 0s and 1s; one of more rings than a position holds
// is kept for the run to refuse, as a ring count is.
bool readPositionOption(const char *text, std::string &position)
{
    Position read = {};
    const PositionText verdict = readPosition(text, read);
    if (verdict != PositionText::valid && verdict != PositionText::tooLong) {
        return false;
    }
    position = text;
    return true;
}

// Start and goal of a walk or a game: as given, or else all rings on to all
// off, or the other way round with --up.
void fillPositions(Options &options, const PositionTexts &texts)
{
    if (options.rings > positionCapacity) {
        return;  // refused when the run starts; no position is spelt out
    }
    options.from = options.up ? allOff(options.rings) : allOn(options.rings);
    options.to = options.up ? allOn(options.rings) : allOff(options.rings);
    if (!texts.from.empty()) {
        readPosition(texts.from, options.from);
    }
    if (!texts.to.empty()) {
        readPosition(texts.to, options.to);
    }
}

// The ring count that a position implies, against one already chosen.
std::string ringCountProblem(const Options &options, const PositionTexts &texts, bool ringsGiven)
{
    const std::string *positions[] = {&texts.from, &texts.to};
    const char *names[] = {"--from", "--to"};
    size_t length = 0;
    const char *lengthFrom = nullptr;
    for (int i = 0; i < 2; ++i) {
        const std::string &position = *positions[i];
        if (position.empty()) {
            continue;
        }
        if (lengthFrom != nullptr && position.size() != length) {
            return fill(trCount("{first} has {count} ring but {second} has {length}",
                                "{first} has {count} rings but {second} has {length}", static_cast<long>(length)),
                        {{"first", lengthFrom},
                         {"count", std::to_string(length)},
                         {"second", names[i]},
                         {"length", std::to_string(position.size())}});
        }
        if (ringsGiven && position.size() != static_cast<size_t>(options.rings)) {
            return fill(trCount("{option} has {count} ring but --rings is {rings}",
                                "{option} has {count} rings but --rings is {rings}",
                                static_cast<long>(position.size())),
                        {{"option", names[i]},
                         {"count", std::to_string(position.size())},
                         {"rings", std::to_string(options.rings)}});
        }
        length = position.size();
        lengthFrom = names[i];
    }
    return "";
}

// The long option as typed, without any "=value".
std::string optionName(const char *typed)
{
    const char *equals = strchr(typed, '=');
    return equals != nullptr ? std::string(typed, equals) : std::string(typed);
}

// The long options that typed ("--d") abbreviates, each after a blank and
// quoted: " '--delay' '--double'".
std::string longOptionsStartingWith(const std::string &typed)
{
    std::string matches;
    for (const option *known = longOptions; known->name != nullptr; ++known) {
        const std::string name = std::string("--") + known->name;
        if (typed.size() > 2 && name.compare(0, typed.size(), typed) == 0) {
            matches += " '" + name + "'";
        }
    }
    return matches;
}

// getopt_long's verdict in words. GNU and BSD getopt_long (MinGW's) tell a
// value given to an option that takes none in different ways: by '?' with
// optopt set, or by ':'.
std::string badOption(int result, const char *typed)
{
    const bool longForm = strncmp(typed, "--", 2) == 0;
    const std::string longName = quoted(optionName(typed).c_str());
    const std::string letter = quoted(std::string(1, static_cast<char>(optopt)).c_str());
    if (longForm && strchr(typed, '=') != nullptr && (result == ':' || optopt != 0)) {
        return fill(tr("option {option} doesn't allow an argument"), {{"option", longName}});
    }
    if (result == ':') {
        return longForm ? fill(tr("option {option} requires an argument"), {{"option", longName}})
                        : fill(tr("option requires an argument -- {option}"), {{"option", letter}});
    }
    if (optopt == 0) {
        const std::string matches = longOptionsStartingWith(optionName(typed));
        return std::count(matches.begin(), matches.end(), ' ') > 1
                   ? fill(tr("option {option} is ambiguous; possibilities:{options}"),
                          {{"option", longName}, {"options", matches}})
                   : fill(tr("unrecognized option {option}"), {{"option", quoted(typed)}});
    }
    return fill(tr("invalid option -- {option}"), {{"option", letter}});
}

// --save and --no-save as given.
struct SaveAsked {
    bool save;
    bool noSave;
};

// "--up and --to cannot be used together".
std::string notTogether(const char *first, const char *second)
{
    return fill(tr("{first} and {second} cannot be used together"), {{"first", first}, {"second", second}});
}

// What is wrong with the options taken together, or an empty text.
std::string combinationProblem(const Options &options, const PositionTexts &texts, bool delayGiven, bool ringsGiven,
                               SaveAsked saving, Surroundings surroundings)
{
    const bool play = options.action == Action::play || options.action == Action::resume;
    if (options.step && delayGiven) {
        return notTogether("--step", "--delay");
    }
    if (options.up && !texts.to.empty()) {
        return notTogether("--up", "--to");
    }
    if (play && options.step) {
        return notTogether("--play", "--step");
    }
    if (saving.save && saving.noSave) {
        return notTogether("--save", "--no-save");
    }
    std::string mismatch = ringCountProblem(options, texts, ringsGiven);
    if (!mismatch.empty()) {
        return mismatch;
    }
    if (options.plain && !play) {
        return tr("--plain goes only with --play or --continue");
    }
    if ((saving.save || saving.noSave) && !play) {
        return fill(tr("{option} goes only with --play"), {{"option", saving.save ? "--save" : "--no-save"}});
    }
    const char *game = options.action == Action::resume ? "--continue" : "--play";
    if (play && !options.plain && !surroundings.atTerminal) {
#ifdef _WIN32
        return fill(tr("{option} needs the console on standard input and output; --plain plays in lines from a pipe"),
                    {{"option", game}});
#else
        return fill(tr("{option} needs a terminal on standard input and output; --plain plays in lines from a pipe"),
                    {{"option", game}});
#endif
    }
    if (options.step && !surroundings.atTerminal) {
#ifdef _WIN32
        return tr("--step needs the console on standard input and output");
#else
        return tr("--step needs a terminal on standard input and output");
#endif
    }
    return "";
}

// Where no person sees the game start, it may not replace a saved game unasked.
SaveChoice saveChoiceOf(SaveAsked saving, Surroundings surroundings)
{
    if (saving.noSave) {
        return SaveChoice::none;
    }
    return saving.save || surroundings.atTerminal ? SaveChoice::replace : SaveChoice::spare;
}

// Keeps the long name of the first option given that --continue cannot go
// with: any but --delay, --no-mouse and --plain (and --help and --version,
// which win anyway).
void noteOptionBesidesDelay(int result, std::string &besidesDelay)
{
    if (!besidesDelay.empty() || result == 'c' || result == 'd' || result == 'h' || result == 'V' ||
        result == noMouseOption || result == plainOption) {
        return;
    }
    const option *named = std::find_if(std::begin(longOptions), std::end(longOptions),
                                       [result](const option &entry) { return entry.val == result; });
    if (named != std::end(longOptions) && named->name != nullptr) {  // not a bad option's ':' or '?'
        besidesDelay = std::string("--") + named->name;
    }
}

#ifdef _WIN32
char helpOption[] = "--help";

// /?, -? and /h ask for the help, as they do of Windows programs; other
// slashes stay operands, and so does what comes after --.
std::vector<char *> windowsHelpAsked(int argc, char *argv[])
{
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "/?") == 0 || std::strcmp(argv[i], "-?") == 0 || std::strcmp(argv[i], "/h") == 0) {
            arguments[static_cast<size_t>(i)] = helpOption;
        }
    }
    return arguments;
}
#endif

}  // namespace

Options parseOptions(int argc, char *argv[], Surroundings surroundings)
{
#ifdef _WIN32
    std::vector<char *> arguments = windowsHelpAsked(argc, argv);
    argv = arguments.data();
#endif
    Options options;
    PositionTexts texts;
    bool delayGiven = false;
    bool ringsGiven = false;
    bool resume = false;
    SaveAsked saving = {false, false};
    std::string besidesDelay;  // the first option given that --continue cannot go with
    opterr = 0;                // the messages below are ours
    optind = 0;                // start afresh, also on a second call
    int result;
    while ((result = getopt_long(argc, argv, ":n:uf:t:d:spc2hV", longOptions, nullptr)) != -1) {
        noteOptionBesidesDelay(result, besidesDelay);
        switch (result) {
        case 'n':
            if (!readRingCount(optarg, options.rings)) {
                return refused(fill(tr("invalid ring count {value}"), {{"value", quoted(optarg)}}));
            }
            ringsGiven = true;
            break;
        case 'f':
        case 't':
            if (!readPositionOption(optarg, result == 'f' ? texts.from : texts.to)) {
                return refused(fill(tr("invalid position {value}: use 1 for a ring that is on, 0 for one that is off"),
                                    {{"value", quoted(optarg)}}));
            }
            options.walk = true;
            break;
        case 'p':
            options.action = Action::play;
            break;
        case 'c':
            resume = true;
            break;
        case 'u':
            options.up = true;
            break;
        case 'd':
            if (!readNumber(optarg, 0, maxDelay, options.delay)) {
                return refused(fill(tr("invalid delay {value}, wanted milliseconds from 0 to 60000"),
                                    {{"value", quoted(optarg)}}));
            }
            delayGiven = true;
            break;
        case 's':
            options.step = true;
            break;
        case '2':
            options.rule = Rule::withDouble;
            break;
        case noMouseOption:
            options.mouse = false;
            break;
        case plainOption:
            options.plain = true;
            break;
        case saveOption:
            saving.save = true;
            break;
        case noSaveOption:
            saving.noSave = true;
            break;
        case 'h':
            options.action = Action::help;
            options.text = usage();
            return options;
        case 'V':
            options.action = Action::version;
            options.text = std::string(programName) + " " + CHINESE_RINGS_VERSION + "\n" +
                           tr("License MIT: you may use, copy, change and pass it on; there is NO WARRANTY.") + "\n";
            return options;
        default:
            return refused(badOption(result, argv[optind - 1]));
        }
    }
    if (optind < argc) {
        return refused(fill(tr("extra operand {operand}"), {{"operand", quoted(argv[optind])}}));
    }
    if (resume) {
        if (!besidesDelay.empty()) {
            return refused(notTogether("--continue", besidesDelay.c_str()));
        }
        options.action = Action::resume;
    }
    const std::string problem = combinationProblem(options, texts, delayGiven, ringsGiven, saving, surroundings);
    if (!problem.empty()) {
        return refused(problem);
    }
    // A terminal that cannot redraw (TERM dumb or unset) gets the game in lines.
    options.plain = options.plain || !surroundings.redraws;
    options.save = saveChoiceOf(saving, surroundings);
    const std::string &sized = texts.from.empty() ? texts.to : texts.from;
    if (!sized.empty()) {
        options.rings = static_cast<int>(std::min(sized.size(), static_cast<size_t>(INT_MAX)));
    }
    if (options.walk || options.action == Action::play || options.rule == Rule::withDouble) {
        fillPositions(options, texts);
    }
    return options;
}
