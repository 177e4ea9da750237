// The saved game in the browser (save_store.h): the journal's text under
// one name in the page's local storage, where each write replaces the text
// whole at once. The claim is the page script's (page.js), asked for before
// the game begins, as the calls here cannot wait for it: a Web Lock, or
// where the browser has none, a claim kept in the storage; the script says
// in ringsClaimed whether it got it. A claim in the storage is no lock (two
// pages may take it at once, or one take it from a page the browser has
// stopped), so every write first checks the stamp kept beside the journal,
// this page's id and its count of writes: one that finds another page's
// stamp there, where this page last saw or wrote its own, fails, and the
// game stops saving. An append writes the journal whole where it is gone.
#include <emscripten/emscripten.h>

#include <string>

#include "catalogue.h"
#include "save_store.h"

namespace {

constexpr char shownStoreName[] = "this browser's storage";
constexpr char storedName[] = CHINESE_RINGS_NAME "/game";  // the item's name; the claim's and the stamp's begin with it

std::string problem;  // why the last call that failed failed
std::string wrote;    // the journal this page last read or wrote, all of it

}  // namespace

// Each call leaves a text in ringsStoreText (the save read, or what failed
// in words), which webStoreFetch then copies: webStoreOpen and webStoreRead
// return 0 for no save, 1 for one, 2 where the storage cannot be used;
// webStoreWrite 0 for written, 1 for not. webStoreOpen notes the stamp that
// the writes check in ringsStore.seen.
// clang-format off
EM_JS(int, webStoreRead, (const char *name), {
    try {
        const text = globalThis.localStorage.getItem(UTF8ToString(name));
        globalThis.ringsStoreText = text === null ? "" : text;
        return text === null ? 0 : 1;
    } catch (error) {
        globalThis.ringsStoreText = "the browser's storage cannot be used here (" + error.name + ")";
        return 2;
    }
});
EM_JS(int, webStoreOpen, (const char *name), {
    const store = globalThis.ringsStore ||
        (globalThis.ringsStore = {writer: Date.now().toString(36) + Math.random().toString(36).slice(2), writes: 0});
    try {
        store.seen = globalThis.localStorage.getItem(UTF8ToString(name) + "-writer");
        const found = globalThis.localStorage.getItem(UTF8ToString(name)) !== null;
        return found ? 1 : 0;
    } catch (error) {
        store.seen = null;
        globalThis.ringsStoreText = "the browser's storage cannot be used here (" + error.name + ")";
        return 2;
    }
});
EM_JS(int, webStoreTextSize, (), { return lengthBytesUTF8(globalThis.ringsStoreText); });
EM_JS(void, webStoreFetch, (char *into, int room), { stringToUTF8(globalThis.ringsStoreText, into, room); });
// how: 0 replaces the journal by whole, 1 appends line to it (to whole where
// it is gone), 2 removes it.
EM_JS(int, webStoreWrite, (const char *name, const char *whole, const char *line, int how), {
    const store = globalThis.ringsStore;
    try {
        const storage = globalThis.localStorage;
        const stamp = storage.getItem(UTF8ToString(name) + "-writer");
        if (stamp !== null && stamp !== store.seen) {
            globalThis.ringsStoreText = "another tab has written the saved game since";
            return 1;
        }
        if (how === 2) {
            storage.removeItem(UTF8ToString(name));
        } else {
            const before = how === 1 ? storage.getItem(UTF8ToString(name)) : null;
            const text = (before === null ? UTF8ToString(whole) : before) + UTF8ToString(line);
            storage.setItem(UTF8ToString(name), text);
        }
        const next = store.writer + " " + (store.writes + 1);
        storage.setItem(UTF8ToString(name) + "-writer", next);
        store.writes++;
        store.seen = next;
        return 0;
    } catch (error) {
        const full = error.name === "QuotaExceededError";
        globalThis.ringsStoreText =
            full ? "the browser's storage is full" : "the browser's storage cannot be used here (" + error.name + ")";
        return 1;
    }
});
EM_JS(int, webClaimed, (), { return globalThis.ringsClaimed === false ? 0 : 1; });
// clang-format on

namespace {

// The text the script's last call left.
std::string fetchedText()
{
    std::string text(static_cast<size_t>(webStoreTextSize()) + 1, '\0');
    webStoreFetch(&text[0], static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    return text;
}

std::string written(int failed)
{
    problem = failed != 0 ? fetchedText() : "";
    return problem;
}

}  // namespace

std::string storeName(std::string & /*missing*/)
{
    return shownStoreName;
}

std::string readyStore()
{
    return webStoreRead(storedName) == 2 ? fetchedText() : "";
}

// Where another game holding the save is played: a page open elsewhere.
const char *storeHolderPlace()
{
    return N_("another tab");
}

Claim claimStore()
{
    return webClaimed() != 0 ? Claim::taken : Claim::held;
}

// Storage that cannot be used holds no save: the first change says why it
// cannot be saved.
Stored openStore(bool &locked, std::string &unwritable)
{
    locked = claimStore() == Claim::taken;
    unwritable.clear();
    wrote.clear();
    return webStoreOpen(storedName) == 1 ? Stored::save : Stored::none;
}

bool readStore(std::string &text, size_t limit)
{
    const int found = webStoreRead(storedName);
    const std::string read = found == 0 ? "" : fetchedText();
    problem = found == 2 ? read : "";
    text = found == 1 ? read.substr(0, limit + 1) : "";
    wrote = text;
    return found != 2;
}

std::string appendToStore(const std::string &line)
{
    if (written(webStoreWrite(storedName, wrote.c_str(), line.c_str(), 1)).empty()) {
        wrote += line;
    }
    return problem;
}

std::string replaceStore(const std::string &text)
{
    if (written(webStoreWrite(storedName, text.c_str(), "", 0)).empty()) {
        wrote = text;
    }
    return problem;
}

std::string removeStore()
{
    if (written(webStoreWrite(storedName, "", "", 2)).empty()) {
        wrote.clear();
    }
    return problem;
}

void closeStore() {}

// The claim stays with the page while it is open: the next game on it finds
// it claimed still.
void releaseStore() {}

std::string storeProblem()
{
    return problem;
}

// The stored game's name, for the page's script: its Web Lock and its claim
// in the storage go by it.
extern "C" EMSCRIPTEN_KEEPALIVE const char *pageStoreName()
{
    return storedName;
}
