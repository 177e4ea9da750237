// The console's end on the page (console_platform.h): no terminal, no keys
// and no clock to wait on. The drivers' frames come here as a transcript
// would, and each is handed to the page's script with how long the core
// would hold it; the script shows them at that pace, as a page cannot
// block. A clear begins a frame; the time is the frames' own, moved on by
// each hold.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "console.h"
#include "console_platform.h"

namespace {

constexpr long long nanosecondsPerMillisecond = 1000000;

ConsoleDeadline now;  // the frames' clock: the holds so far

}  // namespace

// The script's frame list (ringsFrames, which the page's script empties
// before a run): text added to the last frame, a new frame, the last
// frame's hold.
// clang-format off
EM_JS(void, webFrameText, (const char *text, size_t size), {
    const frames = globalThis.ringsFrames;
    if (frames.length === 0) {
        frames.push({text : "", hold : 0});
    }
    frames[frames.length - 1].text += UTF8ToString(text, size);
});
EM_JS(void, webFrameBegin, (), { globalThis.ringsFrames.push({text : "", hold : 0}); });
EM_JS(void, webFrameHold, (int milliseconds), {
    const frames = globalThis.ringsFrames;
    if (frames.length > 0) {
        frames[frames.length - 1].hold += milliseconds;
    }
});
// clang-format on

const char *const promptLineEnd = "\n";

bool consoleIsInteractive()
{
    return false;
}

bool consoleCanRedraw()
{
    return false;
}

ScreenSize terminalSize()
{
    return {0, 0};
}

bool consoleHasColours()
{
    return false;
}

bool platformStart()
{
    return false;
}

void platformOpen(ConsoleUse /*use*/)
{
    now = 0;
}

void platformReportClicks() {}

bool platformInteractive()
{
    return false;
}

bool platformTakeIfOurs(Cursor /*cursor*/, std::string & /*out*/)
{
    return false;
}

bool platformTakeOrWait(Cursor /*cursor*/, std::string & /*out*/)
{
    return true;
}

int platformTimesTaken()
{
    return 0;
}

// What is buffered belongs to the frame before: it goes there first.
void platformClearForFrame(std::string &out)
{
    if (!out.empty()) {
        webFrameText(out.data(), out.size());
        out.clear();
    }
    webFrameBegin();
}

void platformPutScreen(const char * /*screen*/, std::string & /*out*/) {}

bool platformPlacesText()
{
    return false;
}

int platformReadKey(ConsoleDeadline /*deadline*/)
{
    return keyEnd;
}

long platformReadInput(char * /*into*/, size_t /*room*/)
{
    return 0;
}

void platformDropTypedKeys() {}

ConsoleDeadline platformNow()
{
    return now;
}

void platformSleepUntil(ConsoleDeadline deadline)
{
    if (deadline > now) {
        webFrameHold(static_cast<int>((deadline - now) / nanosecondsPerMillisecond));
        now = deadline;
    }
}

int platformWrite(const char *text, size_t size)
{
    webFrameText(text, size);
    return 0;
}

void platformWriteMessage(const char * /*text*/) {}

void platformWriteIn(const char * /*charset*/) {}

void platformGiveBack() {}

bool platformEndRequested()
{
    return false;
}

// No write fails here and no signal comes: neither is ever called.
void platformEndAsRequested()
{
    abort();
}

void platformEnd(int /*status*/)
{
    abort();
}
