// The saved game in the browser (save_store.h): the journal's text under
// one name in the page's local storage, where each write replaces the text
// whole at once. The claim is a Web Lock that the page's script asks for
// (if it is free) before the game begins, as the calls here cannot wait for
// it, and holds while the page is open; the script says in ringsClaimed
// whether it got it. Where the browser has no Web Locks, no claim can be
// made, which counts as claimed.
#include <emscripten/emscripten.h>

#include <string>

#include "save_store.h"

namespace {

constexpr char shownStoreName[] = "this browser's storage";

std::string problem;  // why the last call that failed failed
std::string fetched;  // the save's text as last read

}  // namespace

// Each call leaves a text in ringsStoreText (the save read, or what failed
// in words), which webStoreFetch then copies: webStoreRead returns 0 for no
// save, 1 for one, 2 where the storage cannot be used; webStoreWrite 0 for
// written, 1 for not.
// clang-format off
EM_JS(int, webStoreRead, (), {
    try {
        const text = globalThis.localStorage.getItem("chinese-rings/game");
        globalThis.ringsStoreText = text === null ? "" : text;
        return text === null ? 0 : 1;
    } catch (error) {
        globalThis.ringsStoreText = "the browser's storage cannot be used here (" + error.name + ")";
        return 2;
    }
});
EM_JS(int, webStoreTextSize, (), { return lengthBytesUTF8(globalThis.ringsStoreText); });
EM_JS(void, webStoreFetch, (char *into, int room), { stringToUTF8(globalThis.ringsStoreText, into, room); });
EM_JS(int, webStoreWrite, (const char *text, int append), {
    try {
        const storage = globalThis.localStorage;
        const before = append ? storage.getItem("chinese-rings/game") || "" : "";
        storage.setItem("chinese-rings/game", before + UTF8ToString(text));
        return 0;
    } catch (error) {
        const full = error.name === "QuotaExceededError";
        globalThis.ringsStoreText =
            full ? "the browser's storage is full" : "the browser's storage cannot be used here (" + error.name + ")";
        return 1;
    }
});
EM_JS(void, webStoreRemove, (), {
    try {
        globalThis.localStorage.removeItem("chinese-rings/game");
    } catch (error) {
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
    return webStoreRead() == 2 ? fetchedText() : "";
}

// Where another game holding the save is played: a page open elsewhere.
const char *storeHolderPlace()
{
    return "tab";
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
    fetched = webStoreRead() == 1 ? fetchedText() : "";
    return fetched.empty() ? Stored::none : Stored::save;
}

bool readStore(std::string &text, size_t limit)
{
    text = fetched.substr(0, limit + 1);
    return true;
}

std::string appendToStore(const std::string &line)
{
    return written(webStoreWrite(line.c_str(), 1));
}

std::string replaceStore(const std::string &text)
{
    return written(webStoreWrite(text.c_str(), 0));
}

std::string removeStore()
{
    webStoreRemove();
    return "";
}

void closeStore() {}

// The Web Lock stays with the page while it is open: the next game on it
// finds it claimed still.
void releaseStore() {}

std::string storeProblem()
{
    return problem;
}
