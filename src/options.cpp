#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifndef CHINESE_RINGS_VERSION
#error "CHINESE_RINGS_VERSION comes from the build"
#endif

namespace {

constexpr char programName[] = "chinese-rings";
constexpr int maxDelay = 60000;

constexpr char usage[] = "Usage: chinese-rings [OPTION]...\n"
                         "Animate the shortest solution of the Chinese rings puzzle, one move per frame.\n"
                         "\n"
                         "  -n, --rings=N     solve N rings, 1 and up; more than 12 are refused (default 7)\n"
                         "  -u, --up          put all rings on instead of taking them off\n"
                         "  -d, --delay=MS    hold each frame MS milliseconds, 0 to 60000 (default 500)\n"
                         "  -s, --step        hold each frame until a key is pressed; q quits\n"
                         "  -h, --help        show this help and exit\n"
                         "  -V, --version     show the version and exit\n"
                         "\n"
                         "Exit status: 0 when the run is over, 1 if it was refused or its output\n"
                         "could not be written, 2 for bad usage.\n";

const option longOptions[] = {
    {"rings", required_argument, nullptr, 'n'},
    {"up", no_argument, nullptr, 'u'},
    {"delay", required_argument, nullptr, 'd'},
    {"step", no_argument, nullptr, 's'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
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

std::string quoted(const char *text)
{
    return std::string("'") + text + "'";
}

// The long option as typed, without any "=value".
std::string optionName(const char *typed)
{
    const char *equals = strchr(typed, '=');
    return equals != nullptr ? std::string(typed, equals) : std::string(typed);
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
        return "unrecognized option " + quoted(typed);
    }
    return "invalid option -- " + quoted(std::string(1, static_cast<char>(optopt)).c_str());
}

}  // namespace

Options parseOptions(int argc, char *argv[], bool atTerminal)
{
    Options options;
    bool delayGiven = false;
    opterr = 0;  // the messages below are ours
    optind = 0;  // start afresh, also on a second call
    int result;
    while ((result = getopt_long(argc, argv, ":n:ud:shV", longOptions, nullptr)) != -1) {
        switch (result) {
        case 'n':
            if (!readNumber(optarg, 1, INT_MAX, options.rings)) {
                return refused("invalid ring count " + quoted(optarg));
            }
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
        case 'h':
            options.action = Action::help;
            options.text = usage;
            return options;
        case 'V':
            options.action = Action::version;
            options.text = std::string(programName) + " " + CHINESE_RINGS_VERSION + "\n";
            return options;
        default:
            return refused(badOption(result, argv[optind - 1]));
        }
    }
    if (optind < argc) {
        return refused("extra operand " + quoted(argv[optind]));
    }
    if (options.step && delayGiven) {
        return refused("--step and --delay cannot be used together");
    }
    if (options.step && !atTerminal) {
        return refused("--step needs a terminal on standard input and output");
    }
    return options;
}
