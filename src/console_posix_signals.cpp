// The POSIX end's signals: the handlers only set a pending bit in one word,
// and actOnSignals, on the main path after every wait that let them in,
// does what they ask. Between those waits the caught signals are blocked,
// so a handler never runs between a look at the terminal and the write or
// read that relies on it. Only a fault's handler does anything itself: the
// least restore, then the fault's own end.
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>

#include "console_posix.h"

namespace {

// The pending word: the first ending signal's number in the low byte, and
// a bit for each of the rest.
constexpr sig_atomic_t endingSignalBits = 0xff;
constexpr sig_atomic_t anotherEnding = 1 << 8;
constexpr sig_atomic_t stopAsked = 1 << 9;
constexpr sig_atomic_t continued = 1 << 10;
constexpr sig_atomic_t resizedBit = 1 << 11;

volatile sig_atomic_t pending;

// Every signal whose default action ends the process, but the faults.
const int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGUSR1, SIGUSR2,
                             SIGALRM, SIGXFSZ, SIGXCPU, SIGSYS,  SIGVTALRM, SIGPROF};
// The signals by which a person or the system asks a program to end (not a
// broken pipe nor a file too large). During a game the first of them only
// says so, and the game leaves the way q does, with its leaving line.
const int requestingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};
const int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

bool installed;
bool inGame;
sigset_t openMask;   // the mask found at start, let in while waiting
sigset_t caught;     // the recording handlers' signals
int handOverCount;   // stops and continues acted on
bool resizePending;  // a resize acted on, not yet asked for
int gameEndRequest;  // the signal that asked the game to end, or 0

void recordSignal(int signalNumber)
{
    if (signalNumber == SIGTSTP) {
        pending = pending | stopAsked;
    } else if (signalNumber == SIGCONT) {
        pending = pending | continued;
    } else if (signalNumber == SIGWINCH) {
        pending = pending | resizedBit;
    } else if ((pending & endingSignalBits) == 0) {
        pending = pending | signalNumber;
    } else {
        pending = pending | anotherEnding;
    }
}

void restoreDefault(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void onFault(int signalNumber)
{
    giveBackAfterFault();
    restoreDefault(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);  // a fault that returns here happens again, now with the default action
}

void catchWith(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = caught;  // no handler runs inside another
    sigaction(signalNumber, &action, nullptr);
}

// A signal ignored by whoever started us stays ignored.
bool ignoredAtStart(int signalNumber)
{
    struct sigaction current = {};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

bool isRequesting(int signalNumber)
{
    return std::any_of(std::begin(requestingSignals), std::end(requestingSignals),
                       [signalNumber](int requesting) { return requesting == signalNumber; });
}

// Stops as SIGTSTP does by default (not at all when the process group is
// orphaned), the terminal given back first.
void stopHere()
{
    giveBackTerminal();
    restoreDefault(SIGTSTP);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, SIGTSTP);
    raise(SIGTSTP);  // pending while blocked
    // cppcheck-suppress unreachableCode ; raise() returns while the signal is blocked
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);  // stops here, unless the process group is orphaned
    sigprocmask(SIG_BLOCK, &stopOnly, nullptr);
    catchWith(SIGTSTP, recordSignal);
}

}  // namespace

void installHandlers(bool game)
{
    inGame = game;
    sigemptyset(&caught);
    for (const int signalNumber : endingSignals) {
        sigaddset(&caught, signalNumber);
    }
    sigaddset(&caught, SIGTSTP);
    sigaddset(&caught, SIGCONT);
    sigaddset(&caught, SIGWINCH);
    for (const int signalNumber : endingSignals) {
        if (!ignoredAtStart(signalNumber)) {
            catchWith(signalNumber, recordSignal);
        }
    }
    if (!ignoredAtStart(SIGTSTP)) {
        catchWith(SIGTSTP, recordSignal);
    }
    catchWith(SIGCONT, recordSignal);
    catchWith(SIGWINCH, recordSignal);  // a run's frame is drawn again too
    for (const int signalNumber : faultSignals) {
        catchWith(signalNumber, onFault);
    }
    // SIGTTOU stays open on the main path: with `stty tostop` a run in the
    // background stops at its first frame, as any writer there does.
    sigprocmask(SIG_BLOCK, &caught, &openMask);
    installed = true;
}

bool handlersInstalled()
{
    return installed;
}

const sigset_t *signalsLetIn()
{
    return installed ? &openMask : nullptr;
}

void actOnSignals()
{
    const sig_atomic_t now = pending;  // the handlers are blocked here
    pending = 0;
    const int ending = now & endingSignalBits;
    if (ending != 0) {
        if (!inGame || !isRequesting(ending) || gameEndRequest != 0 || (now & anotherEnding) != 0) {
            giveBackTerminal();
            endAs(ending);
        }
        gameEndRequest = ending;
    }
    if ((now & stopAsked) != 0) {
        stopHere();
        ++handOverCount;
    }
    if ((now & continued) != 0) {
        ++handOverCount;  // stopped by SIGSTOP, the shell may have changed the terminal meanwhile
    }
    if ((now & resizedBit) != 0) {
        resizePending = true;
    }
}

void letSignalsIn()
{
    if (installed) {
        const timespec none = {0, 0};
        pselect(0, nullptr, nullptr, nullptr, &none, &openMask);
        actOnSignals();
    }
}

int handOvers()
{
    return handOverCount;
}

bool takeResize()
{
    const bool was = resizePending;
    resizePending = false;
    return was;
}

int endRequest()
{
    return gameEndRequest;
}

void endAs(int signalNumber)
{
    restoreDefault(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    raise(signalNumber);  // pending while blocked
    // cppcheck-suppress unreachableCode ; raise() returns while the signal is blocked
    sigprocmask(SIG_UNBLOCK, &only, nullptr);  // ends the process here
    _exit(128 + signalNumber);
}
