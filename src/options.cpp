#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform_words.h"
#include "position.h"
#include "shown_text.h"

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

// What --help says where the platforms differ: where the game is saved
// and how Ctrl-C ends it (as each platform ends a program so); what the
// program runs in is platform_words.h's.
#ifdef _WIN32
#define SAVE_PLACE "%LOCALAPPDATA%\\" CHINESE_RINGS_NAME "\\game"
#define REPORT_BUGS "Report bugs: see README.txt, beside " CHINESE_RINGS_NAME ".exe.\n"
#define ENDED_BY_CTRL_C                                                                                                \
    "2 for bad usage; 0xC000013A (STATUS_CONTROL_C_EXIT, -1073741510 in cmd) when\n"                                   \
    "Ctrl-C or Ctrl-Break ended it, as Windows ends a program so.\n"
#else
#define SAVE_PLACE "$XDG_STATE_HOME/" CHINESE_RINGS_NAME "/game (~/.local/state/" CHINESE_RINGS_NAME "/game)"
#define REPORT_BUGS "Report bugs: see README.md, or the package's /usr/share/doc/" CHINESE_RINGS_NAME "/.\n"
#define ENDED_BY_CTRL_C "2 for bad usage; 128+N when signal N ended it (130 for Ctrl-C).\n"
#endif

// One line of the literal for each line of the text.
// clang-format off
constexpr char usage[] =
    "Usage: " CHINESE_RINGS_NAME " [OPTION]...\n"
    "Animate the shortest solution of the Chinese rings puzzle, one move per\n"
    "frame, from any position to any other; or play it yourself.\n"
    "\n"
    "  -n, --rings=N        N rings, 1 to 12 (default 7)\n"
    "  -u, --up             put all rings on instead of taking them off\n"
    "  -f, --from=POSITION  start from POSITION instead of all on (all off with -u)\n"
    "  -t, --to=POSITION    end at POSITION instead of all rings off\n"
    "  -d, --delay=MS       hold each frame MS milliseconds, 0 to 60000 (default 500)\n"
    "  -s, --step           hold each frame until a key: b or Left goes back\n"
    "  -p, --play           play the puzzle: move the rings yourself, with hints\n"
    "  -c, --continue       take up the game left unfinished, where it was left\n"
    "  -2, --double         rings 1 and 2 may also move together, as one move\n"
    "      --no-mouse       in a game, leave the mouse to " THE_TERMINAL ": no clicks\n"
    "      --plain          a game in lines, for a screen reader or a pipe\n"
    "      --save           a new game may replace the saved one, from a pipe too\n"
    "      --no-save        a game that neither reads nor writes the save\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "A POSITION has one digit per ring, ring 1 first: 1 for a ring that is on,\n"
    "0 for one that is off; 1111111 is seven rings on.\n"
    "\n"
    "--step needs " A_TERMINAL ". So do --play and --continue, unless --plain is\n"
    "given. --plain plays in lines: from keys, or from a pipe one command a line.\n"
    "--step cannot go with --delay or --play, nor --up with --to. --continue goes\n"
    "only with --delay, --no-mouse and --plain. --save and --no-save go only with\n"
    "--play." IN_LINES_WHERE "\n"
    "\n"
    "A game is saved after every move, for --continue to take up. A game holds\n"
    "the save from its first screen until it is left, solved or not; a second\n"
    "game begun meanwhile plays unsaved. Where a game left unfinished is saved,\n"
    "a new game at " A_TERMINAL " says so, and its first move replaces that game.\n"
    "From a pipe no one would see it: the saved game is kept and the new game\n"
    "plays unsaved, unless --save is given. The save is\n"
    "in " SAVE_PLACE ".\n"
    "\n"
    "With --double, rings 1 and 2 may also move together, as one move: both off\n"
    "when both are on, both on when both are off; seven rings then come off in 64\n"
    "moves instead of 85. A saved game is taken up under the rule it was begun with.\n"
    "\n"
    "At " A_TERMINAL " q or Esc leaves a run, paced or step by step, at once, with a\n"
    "line that gives the move reached and the command that goes on from there.\n"
    "\n"
    "Exit status: 0 when the run or the game is over; 1 if more than 12 rings were\n"
    "asked for, there was no game to continue or the output could not be written;\n"
    ENDED_BY_CTRL_C
    "\n"
    REPORT_BUGS;
// clang-format on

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
    options.text =
        std::string(programName) + ": " + problem + "\nTry '" + programName + " --help' for more information.\n";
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

std::string ringsCounted(size_t count)
{
    return std::to_string(count) + (count == 1 ? " ring" : " rings");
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
            return std::string(lengthFrom) + " has " + ringsCounted(length) + " but " + names[i] + " has " +
                   std::to_string(position.size());
        }
        if (ringsGiven && position.size() != static_cast<size_t>(options.rings)) {
            return std::string(names[i]) + " has " + ringsCounted(position.size()) + " but --rings is " +
                   std::to_string(options.rings);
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
    if (longForm && strchr(typed, '=') != nullptr && (result == ':' || optopt != 0)) {
        return "option " + quoted(optionName(typed).c_str()) + " doesn't allow an argument";
    }
    if (result == ':') {
        return longForm ? "option " + quoted(optionName(typed).c_str()) + " requires an argument"
                        : "option requires an argument -- " + quoted(std::string(1, static_cast<char>(optopt)).c_str());
    }
    if (optopt == 0) {
        const std::string matches = longOptionsStartingWith(optionName(typed));
        return std::count(matches.begin(), matches.end(), ' ') > 1
                   ? "option " + quoted(optionName(typed).c_str()) + " is ambiguous; possibilities:" + matches
                   : "unrecognized option " + quoted(typed);
    }
    return "invalid option -- " + quoted(std::string(1, static_cast<char>(optopt)).c_str());
}

// --save and --no-save as given.
struct SaveAsked {
    bool save;
    bool noSave;
};

// What is wrong with the options taken together, or an empty text.
std::string combinationProblem(const Options &options, const PositionTexts &texts, bool delayGiven, bool ringsGiven,
                               SaveAsked saving, Surroundings surroundings)
{
    const bool play = options.action == Action::play || options.action == Action::resume;
    if (options.step && delayGiven) {
        return "--step and --delay cannot be used together";
    }
    if (options.up && !texts.to.empty()) {
        return "--up and --to cannot be used together";
    }
    if (play && options.step) {
        return "--play and --step cannot be used together";
    }
    if (saving.save && saving.noSave) {
        return "--save and --no-save cannot be used together";
    }
    std::string mismatch = ringCountProblem(options, texts, ringsGiven);
    if (!mismatch.empty()) {
        return mismatch;
    }
    if (options.plain && !play) {
        return "--plain goes only with --play or --continue";
    }
    if ((saving.save || saving.noSave) && !play) {
        return std::string(saving.save ? "--save" : "--no-save") + " goes only with --play";
    }
    const char *game = options.action == Action::resume ? "--continue" : "--play";
    if (play && !options.plain && !surroundings.atTerminal) {
        return std::string(game) + " needs " A_TERMINAL
                                   " on standard input and output; --plain plays in lines from a pipe";
    }
    if (options.step && !surroundings.atTerminal) {
        return "--step needs " A_TERMINAL " on standard input and output";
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
                return refused("invalid ring count " + quoted(optarg));
            }
            ringsGiven = true;
            break;
        case 'f':
        case 't':
            if (!readPositionOption(optarg, result == 'f' ? texts.from : texts.to)) {
                return refused("invalid position " + quoted(optarg) +
                               ": use 1 for a ring that is on, 0 for one that is off");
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
                return refused("invalid delay " + quoted(optarg) + ", wanted milliseconds from 0 to 60000");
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
            options.text = usage;
            return options;
        case 'V':
            options.action = Action::version;
            options.text = std::string(programName) + " " + CHINESE_RINGS_VERSION +
                           "\nLicense MIT: you may use, copy, change and pass it on; there is NO WARRANTY.\n";
            return options;
        default:
            return refused(badOption(result, argv[optind - 1]));
        }
    }
    if (optind < argc) {
        return refused("extra operand " + quoted(argv[optind]));
    }
    if (resume) {
        if (!besidesDelay.empty()) {
            return refused("--continue and " + besidesDelay + " cannot be used together");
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
