// The console's end on a POSIX terminal (console_platform.h), reached
// without starting any command: VT sequences for the screen, termios for
// the keyboard, the terminal's capabilities from terminfo. Its parts are
// below it (console_posix.h): the signals, the terminal, the writer.
//
// The terminal is changed only while it is ours. The main path takes it
// wherever it finds it so and not yet taken: before each frame, during
// holds, before each key. Every wait here lets the signals in and then acts
// on them, so an ending signal is honoured wherever the program waits: for
// the terminal, a key, a frame's hold or room to write.
#include <fcntl.h>
#include <iconv.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console.h"
#include "console_keys.h"
#include "console_platform.h"
#include "console_posix.h"
#include "console_screen.h"

const char *const promptLineEnd = "\n";

namespace {

constexpr char clearSequence[] = "\033[H\033[2J";
constexpr char hideCursor[] = "\033[?25l";
constexpr char enterAlternateScreen[] = "\033[?1049h";
constexpr char leaveAlternateScreen[] = "\033[?1049l";
// Clicks reported as SGR mouse reports (1006) of button presses (1000).
constexpr char enterWithClicks[] = "\033[?1049h\033[?1000h\033[?1006h";
constexpr char leaveWithClicks[] = "\033[?1006l\033[?1000l\033[?1049l";
constexpr char clicksOn[] = "\033[?1000h\033[?1006h";
constexpr char clicksOffAndClear[] = "\033[?1006l\033[?1000l\033[H\033[2J";
constexpr char homeCursor[] = "\033[H";
constexpr char eraseLineRest[] = "\033[K";
constexpr char eraseScreenRest[] = "\033[J";
constexpr long long oneSecond = 1000000000LL;
// The rest of an escape sequence comes within this, and so does each next
// part of a terminal's string.
constexpr long long keyTail = 100 * 1000000LL;
constexpr long long backgroundRetry = 100 * 1000000LL;
constexpr long long roomWhileEnding = 100 * 1000000LL;  // how long output may wait once the program is to end

ConsoleUse consoleUse;
bool interactive;       // a person at our own terminal: keys are read, modes changed
bool screenCodes;       // stdout is a terminal that understands VT sequences
bool outputIsTerminal;  // stdout is a terminal: an EIO there means it has gone
bool messagesToOutput;  // stderr is the same terminal as stdout: messages go out by the writer
const char *enterScreen = "";
int takenAt = -1;               // handOvers() when the terminal was last taken
int timesTaken;                 // how often the main path has taken the terminal
bool outputAtLineStart = true;  // the last byte written to standard output ended a line

// Keys read but not yet taken: bytes[start] on, count of them. Room for a
// long paste typed while output is held.
struct KeyBytes {
    unsigned char bytes[65536];
    size_t start;
    size_t count;
    ConsoleDeadline startedAt;    // when the first of them arrived
    ConsoleDeadline lastArrived;  // when the last bytes were read
    OpenString string;            // a terminal's string or long sequence not yet ended, that the bytes go on with
};
KeyBytes keyBytes;

ConsoleDeadline monotonicNow()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ConsoleDeadline>(now.tv_sec) * oneSecond + now.tv_nsec;
}

timespec timeUntil(ConsoleDeadline deadline)
{
    const ConsoleDeadline left = std::max(deadline - monotonicNow(), ConsoleDeadline{0});
    return {static_cast<time_t>(left / oneSecond), static_cast<long>(left % oneSecond)};
}

fd_set onlyDescriptor(int fd)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    return set;
}

// Waits for what is asked (a descriptor's input, output, or only time; a
// null timeout waits as long as it takes) with the signals let in, then
// acts on them. Returns pselect's count.
int awaitReady(fd_set *input, fd_set *output, int highest, const timespec *timeout)
{
    const int ready = pselect(highest + 1, input, output, nullptr, timeout, signalsLetIn());
    const int savedErrno = errno;
    if (handlersInstalled()) {
        actOnSignals();
    }
    errno = savedErrno;
    return ready;
}

// A terminal that has gone (hung up, or its other side closed) ends the
// program as the hang-up itself would.
[[noreturn]] void endForHangUp()
{
    giveBackTerminal();
    endAs(SIGHUP);
}

void takeKeyBytes(size_t length)
{
    keyBytes.start += length;
    keyBytes.count -= length;
    keyBytes.startedAt = monotonicNow();
}

// Where more bytes read go, with the kept ones moved to the front once the
// end is reached; how many fit there.
unsigned char *keyRoom(size_t &room)
{
    if (keyBytes.start + keyBytes.count == sizeof keyBytes.bytes && keyBytes.start > 0) {
        memmove(keyBytes.bytes, keyBytes.bytes + keyBytes.start, keyBytes.count);
        keyBytes.start = 0;
    }
    if (keyBytes.count == 0) {
        keyBytes.start = 0;
        keyBytes.startedAt = monotonicNow();
    }
    room = sizeof keyBytes.bytes - keyBytes.start - keyBytes.count;
    return keyBytes.bytes + keyBytes.start + keyBytes.count;
}

// Whether the open string has stopped: nothing more of it within a key tail.
bool stringOver()
{
    return keyBytes.string != OpenString::none && monotonicNow() >= keyBytes.lastArrived + keyTail;
}

// Ends the open string: what is kept of it is dropped, and so is a string
// begun where it ended, for what is read from now on is keys. Where it ended
// at an Esc that began a key, that key stays.
void endString()
{
    while (keyBytes.string != OpenString::none && keyBytes.count > 0) {
        const DecodedKey decoded =
            decodeKey(keyBytes.bytes + keyBytes.start, keyBytes.count, MoreBytes::none, keyBytes.string);
        if (decoded.key != keyNothing) {
            break;
        }
        takeKeyBytes(decoded.length);
        keyBytes.string = decoded.string;
    }
    keyBytes.string = OpenString::none;
}

// Reads what has come (the caller knows some has); keys beyond the room
// kept for them are dropped. Nothing at all means the terminal has gone. A
// string that stopped before is over first, so that these bytes are keys.
void readInput()
{
    if (stringOver()) {
        endString();
    }
    size_t room = 0;
    unsigned char *const into = keyRoom(room);
    unsigned char spill[512];
    const ssize_t got = room > 0 ? read(STDIN_FILENO, into, room) : read(STDIN_FILENO, spill, sizeof spill);
    if (got > 0) {
        keyBytes.lastArrived = monotonicNow();
    }
    if (got > 0 && room > 0) {
        keyBytes.count += static_cast<size_t>(got);
    } else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
        endForHangUp();
    }
}

// Waits until the writer can take more: while a screen waits (Ctrl-S) the
// keys typed meanwhile are taken in, so that the terminal's input never
// fills up and holds back the Ctrl-Q that lets output go again. Once the
// program is to end, it waits a moment only. Returns whether to try again.
bool awaitRoom()
{
    const int out = outputDescriptor();
    fd_set output = onlyDescriptor(out);
    if (endRequest() != 0) {
        const timespec moment = {0, roomWhileEnding};
        return awaitReady(nullptr, &output, out, &moment) > 0;
    }
    if (!modesTaken()) {
        awaitReady(nullptr, &output, out, nullptr);
        return true;
    }
    fd_set input = onlyDescriptor(STDIN_FILENO);
    if (awaitReady(&input, &output, std::max(out, STDIN_FILENO), nullptr) > 0 && FD_ISSET(STDIN_FILENO, &input)) {
        readInput();
    }
    return true;
}

// Whether the terminal at fd starts no new line at '\n' as it is set now
// (stty -onlcr, -opost, raw): lines written there then bring their own '\r'.
bool needsReturns(int fd)
{
    termios mode = {};
    return tcgetattr(fd, &mode) == 0 && ((mode.c_oflag & OPOST) == 0 || (mode.c_oflag & ONLCR) == 0);
}

// Writes it all, or as far as it may: a write begun before the terminal
// changed hands drops its rest (the screen is drawn whole again once it is
// taken back), and a program that is to end writes only where it may.
// Returns 0 or the errno that failed.
int writeAll(const char *text, size_t size)
{
    if (endRequest() != 0 && outputIsTerminal && writingWouldStop()) {
        return 0;  // ending from the background of a `stty tostop` terminal: it may not write there
    }
    std::string lines;
    if (outputIsTerminal && size > 0 && needsReturns(outputDescriptor())) {
        lines = withReturns(text, size, outputAtLineStart);
        outputAtLineStart = text[size - 1] == '\n';
        text = lines.data();
        size = lines.size();
    }
    const int begunAt = handOvers();
    while (size > 0 && handOvers() == begunAt) {
        const ssize_t written = writeWithoutWaiting(text, size);
        if (written > 0) {
            text += written;
            size -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!awaitRoom()) {
                return 0;
            }
            continue;
        }
        const int error = written < 0 ? errno : EIO;
        if (error == EIO && outputIsTerminal) {
            endForHangUp();
        }
        if (error == EPIPE) {
            letSignalsIn();  // the reader has gone: its SIGPIPE, blocked meanwhile, ends the program as it would have
        }
        return error;
    }
    return 0;
}

bool takeTerminal(Cursor cursor, std::string &out)
{
    if (!interactive) {
        return false;
    }
    const bool current = modesTaken() && takenAt == handOvers();
    if (!current) {
        const Ownership ownership = terminalOwnership();
        if (ownership == Ownership::gone) {
            endForHangUp();
        }
        if (ownership == Ownership::background) {
            return false;
        }
        if (takenAt >= 0 && takenAt != handOvers()) {
            out.clear();  // for a terminal that has changed hands since: the screen is drawn whole again
        }
        takeModes();
        takenAt = handOvers();
        keyBytes.count = 0;
        keyBytes.string = OpenString::none;
        ++timesTaken;
    }
    if (consoleUse == ConsoleUse::game && (!screenEntered() || !current)) {
        noteScreenEntered();
        out += enterScreen;
    }
    if (cursor == Cursor::hidden && screenCodes && (!cursorHidden() || !current)) {
        noteCursorHidden(true);
        out += hideCursor;
    } else if (cursor == Cursor::shown && cursorHidden()) {
        noteCursorHidden(false);
        out += showCursor;
    }
    return true;
}

// Waits for input until deadline (noDeadline: no limit). Returns whether
// some has come.
bool awaitInput(ConsoleDeadline deadline)
{
    fd_set input = onlyDescriptor(STDIN_FILENO);
    const timespec left = deadline == noDeadline ? timespec{} : timeUntil(deadline);
    const int ready = awaitReady(&input, nullptr, STDIN_FILENO, deadline == noDeadline ? nullptr : &left);
    if (ready < 0 && errno != EINTR) {
        endForHangUp();
    }
    return ready > 0;
}

// The key at the start of what has been read; length 0 while it may go on.
// An open string is ended by its own tail (stringOver), not a key's.
DecodedKey bufferedKey()
{
    if (keyBytes.count == 0) {
        return {keyNothing, 0, keyBytes.string};
    }
    const bool tailOver = keyBytes.string == OpenString::none && monotonicNow() >= keyBytes.startedAt + keyTail;
    return decodeKey(keyBytes.bytes + keyBytes.start, keyBytes.count, tailOver ? MoreBytes::none : MoreBytes::mayCome,
                     keyBytes.string);
}

// How long to wait for input: a key begun waits for its tail, past the
// deadline if need be; an open string, whose bytes may go on for long, no
// longer than the deadline.
ConsoleDeadline readUntil(ConsoleDeadline deadline)
{
    if (keyBytes.string != OpenString::none) {
        const ConsoleDeadline stringEnd = keyBytes.lastArrived + keyTail;
        return deadline == noDeadline ? stringEnd : std::min(deadline, stringEnd);
    }
    return keyBytes.count > 0 ? keyBytes.startedAt + keyTail : deadline;
}

bool terminalUnderstandsCodes()
{
    const char *const term = getenv("TERM");
    return term != nullptr && term[0] != '\0' && strcmp(term, "dumb") != 0;
}

bool sameFile(int one, int other)
{
    struct stat first = {};
    struct stat second = {};
    return fstat(one, &first) == 0 && fstat(other, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

bool consoleIsInteractive()
{
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) != -1;
}

bool consoleCanRedraw()
{
    return isatty(STDOUT_FILENO) != 0 && terminalUnderstandsCodes();
}

// Each closed descriptor of the three is opened on /dev/null (or, were that
// missing, on the root folder, read-only, so that writes there fail), in
// its own place.
bool platformStart()
{
    bool closed[3] = {};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        closed[fd] = fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    }
    outputIsTerminal = !closed[STDOUT_FILENO] && isatty(STDOUT_FILENO) != 0;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (!closed[fd]) {
            continue;
        }
        int opened = open("/dev/null", (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        opened = opened >= 0 ? opened : open("/", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return closed[STDOUT_FILENO];
}

void platformOpen(ConsoleUse use)
{
    consoleUse = use;
    interactive = use != ConsoleUse::commands && consoleIsInteractive();
    screenCodes = consoleCanRedraw();
    outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    openWriter();
    messagesToOutput = outputIsTerminal && sameFile(STDERR_FILENO, STDOUT_FILENO);
    // A terminal without an alternate screen (the Linux console, the old
    // VTs, one terminfo does not know) has the game's screen cleared on leaving.
    if (use == ConsoleUse::game && terminalCapabilities(terminalUnderstandsCodes()).alternateScreen) {
        enterScreen = enterAlternateScreen;
        setLeaveScreen(leaveAlternateScreen);
    } else {
        setLeaveScreen(clearSequence);
    }
    // A game from a pipe has the game's handlers too, so that a signal lets
    // it leave with its leaving line; nothing of the terminal is taken.
    if (interactive || use == ConsoleUse::commands) {
        installHandlers(use != ConsoleUse::frames);
    }
}

void platformReportClicks()
{
    if (!screenCodes || consoleUse != ConsoleUse::game) {
        return;
    }
    const bool alternate = enterScreen == enterAlternateScreen;
    enterScreen = alternate ? enterWithClicks : clicksOn;
    setLeaveScreen(alternate ? leaveWithClicks : clicksOffAndClear);
}

bool platformInteractive()
{
    return interactive;
}

bool platformTakeIfOurs(Cursor cursor, std::string &out)
{
    return takeTerminal(cursor, out);
}

// In the background it stops, as any reader there does, having given the
// shell its screen back if it was continued there (kill -CONT).
bool platformTakeOrWait(Cursor cursor, std::string &out)
{
    for (;;) {
        if (endRequest() != 0) {
            return false;
        }
        if (takeTerminal(cursor, out)) {
            return true;
        }
        letSignalsIn();  // a request that came with the continue is seen before stopping again
        if (endRequest() != 0) {
            return false;
        }
        if (terminalOwnership() == Ownership::background) {
            giveBackTerminal();
        }
        raise(SIGTTIN);
        // cppcheck-suppress unreachableCode ; raise() returns once we are continued
        letSignalsIn();
        if (endRequest() == 0 && terminalOwnership() == Ownership::background) {
            // SIGTTIN ignored, or no one left to bring us back
            const timespec pause = {0, backgroundRetry};
            awaitReady(nullptr, nullptr, -1, &pause);
        }
    }
}

int platformTimesTaken()
{
    return timesTaken;
}

void platformClearForFrame(std::string &out)
{
    if (screenCodes) {
        out += clearSequence;
    }
}

// Line by line over what was there, each line's rest erased, then all below:
// the screen changes in place without a blank moment in between.
void platformPutScreen(const char *screen, std::string &out)
{
    out += homeCursor;
    for (const char *line = screen; *line != '\0';) {
        const char *end = strchr(line, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
        out.append(line, length);
        out += eraseLineRest;
        if (end == nullptr) {
            break;
        }
        out += '\n';
        line = end + 1;
    }
    out += eraseScreenRest;
}

bool platformPlacesText()
{
    return screenCodes;
}

// Reads only while the terminal is ours and set so (the caller has taken
// it): never in line mode, and never after a hand-over not yet taken back.
int platformReadKey(ConsoleDeadline deadline)
{
    if (deadline == noWait) {
        deadline = monotonicNow();
    }
    for (;;) {
        if (takeResize()) {
            return keyRedraw;
        }
        if (endRequest() != 0 || !modesTaken() || takenAt != handOvers()) {
            return keyInterrupted;
        }
        if (stringOver()) {
            endString();
        }
        const DecodedKey decoded = bufferedKey();
        if (decoded.length > 0) {
            takeKeyBytes(decoded.length);
            keyBytes.string = decoded.string;
            if (decoded.key != keyNothing) {
                return decoded.key;
            }
            continue;
        }
        const bool partKey = keyBytes.count > 0 && keyBytes.string == OpenString::none;
        if (awaitInput(readUntil(deadline))) {
            readInput();
        } else if (!partKey && deadline != noDeadline && monotonicNow() >= deadline) {
            return keyTimeout;
        }
    }
}

// As a key is waited for: with the signals let in, so that an ending
// request stops the wait.
long platformReadInput(char *into, size_t room)
{
    for (;;) {
        if (endRequest() != 0) {
            return -1;
        }
        fd_set input = onlyDescriptor(STDIN_FILENO);
        const int ready = awaitReady(&input, nullptr, STDIN_FILENO, nullptr);
        if (ready < 0 && errno != EINTR) {
            return 0;  // no input to read (closed): its end
        }
        if (ready <= 0) {
            continue;  // a signal came first
        }
        const ssize_t got = read(STDIN_FILENO, into, room);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            return 0;
        }
    }
}

void platformDropTypedKeys()
{
    tcflush(STDIN_FILENO, TCIFLUSH);
    keyBytes.count = 0;
}

ConsoleDeadline platformNow()
{
    return monotonicNow();
}

// To an absolute deadline, so the frames keep a steady beat whatever the
// drawing costs.
void platformSleepUntil(ConsoleDeadline deadline)
{
    for (ConsoleDeadline now = monotonicNow(); now < deadline && endRequest() == 0; now = monotonicNow()) {
        const timespec left = timeUntil(deadline);
        if (awaitReady(nullptr, nullptr, -1, &left) < 0 && interactive) {
            std::string bytes;
            if (takeTerminal(Cursor::hidden, bytes)) {
                writeAll(bytes.data(), bytes.size());
            }
        }
    }
}

namespace {

iconv_t converter;  // from UTF-8 into the locale's character set, where converting
bool converting = false;
std::string partCharacter;  // the first bytes of a character whose last came in no write yet

// text from UTF-8 into the converter's set; a character it cannot write
// as '?', a character cut at the end kept for the next text.
std::string converted(const char *text, size_t size)
{
    std::string in = partCharacter + std::string(text, size);
    partCharacter.clear();
    std::string out(4 * in.size() + 16, '\0');
    char *from = in.data();
    size_t left = in.size();
    char *to = out.data();
    size_t room = out.size();
    while (left > 0 && iconv(converter, &from, &left, &to, &room) == static_cast<size_t>(-1)) {
        if (errno == EINVAL) {  // cut short: the rest comes with the next text
            partCharacter.assign(from, left);
            break;
        }
        if (errno != EILSEQ || room == 0) {
            break;
        }
        const auto lead = static_cast<unsigned char>(*from);
        size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        skip = std::min(skip, left);
        from += skip;
        left -= skip;
        *to++ = '?';
        --room;
    }
    out.resize(out.size() - room);
    return out;
}

}  // namespace

void platformWriteIn(const char *charset)
{
    if (converting) {
        iconv_close(converter);
        converting = false;
    }
    partCharacter.clear();
    if (charset[0] != '\0') {
        converter = iconv_open(charset, "UTF-8");
        // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own value for a set it cannot write
        converting = converter != reinterpret_cast<iconv_t>(-1);
    }
}

int platformWrite(const char *text, size_t size)
{
    if (converting) {
        const std::string out = converted(text, size);
        return writeAll(out.data(), out.size());
    }
    return writeAll(text, size);
}

void platformWriteMessage(const char *text)
{
    std::string inCharset;
    if (converting) {
        inCharset = converted(text, strlen(text));
        text = inCharset.c_str();
    }
    if (messagesToOutput) {
        writeAll(text, strlen(text));
        return;
    }
    std::string lines;
    if (text[0] != '\0' && isatty(STDERR_FILENO) != 0 && needsReturns(STDERR_FILENO)) {
        lines = withReturns(text, strlen(text), true);
        text = lines.c_str();
    }
    for (size_t size = strlen(text); size > 0;) {
        const ssize_t written = write(STDERR_FILENO, text, size);
        if (written <= 0 && errno != EINTR) {
            return;
        }
        if (written > 0) {
            text += written;
            size -= static_cast<size_t>(written);
        }
    }
}

void platformGiveBack()
{
    giveBackTerminal();
}

void platformEnd(int status)
{
    giveBackTerminal();
    _exit(status);
}

bool platformEndRequested()
{
    return endRequest() != 0;
}

void platformEndAsRequested()
{
    giveBackTerminal();
    endAs(endRequest() != 0 ? endRequest() : SIGTERM);
}

ScreenSize terminalSize()
{
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return {0, 0};
    }
    return {size.ws_col, size.ws_row};
}

// Colours where terminfo says the terminal has at least eight and the user
// has not turned them off.
bool consoleHasColours()
{
    const char *const noColour = getenv("NO_COLOR");
    if ((noColour != nullptr && noColour[0] != '\0') || !consoleCanRedraw()) {
        return false;
    }
    return terminalCapabilities(true).colours >= 8;
}
