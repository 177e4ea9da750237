// The page's entry points: the script hands over keys (a click on a ring or
// a button comes as that ring's or that button's key from the key table),
// the solve's beats, the address and the files a player loads; each call
// answers with the page's view as JSON, the words and values to draw. Only
// what the page keeps beside the session is here (the help being up, the
// solve playing, what the live region says); the game, its words and its
// save are the session's, as in the terminal.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "driver.h"
#include "game_keys.h"
#include "game_lines.h"
#include "game_screen.h"
#include "game_session.h"
#include "game_words.h"
#include "key_codes.h"
#include "options.h"
#include "save.h"
#include "saved_game.h"

namespace {

// The session, and what the page keeps beside it.
struct Page {
    Session session;
    Message message;
    bool help;
    bool solving;
    std::vector<std::string> live;  // the lines --plain says for the last change
    long said;                      // how many times live was set: the same lines again are news too
    std::string addressProblem;     // why the address's game was not begun
    std::string saveNote;           // why this game is not saved, where it is not
};

Page page;
std::string reply;  // the text last handed to the script, kept until its next call

std::string quoted(const std::string &text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            json += "\\u00";
            json += hex[(c >> 4) & 0xf];
            json += hex[c & 0xf];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string quotedList(const std::vector<std::string> &texts)
{
    std::string json = "[";
    for (const std::string &text : texts) {
        json += (json.size() > 1 ? "," : "") + quoted(text);
    }
    return json + "]";
}

std::string field(const char *name, const std::string &json)
{
    return std::string(",\"") + name + "\":" + json;
}

std::string number(long value)
{
    return std::to_string(value);
}

std::string truth(bool value)
{
    return value ? "true" : "false";
}

void say(std::vector<std::string> lines)
{
    page.live = std::move(lines);
    ++page.said;
}

const char *saveName(SaveState save)
{
    switch (save) {
    case SaveState::notYet:
        return "notYet";
    case SaveState::saved:
        return "saved";
    case SaveState::heldElsewhere:
        return "heldElsewhere";
    case SaveState::writeFailed:
        return "writeFailed";
    case SaveState::keptDamaged:
        return "keptDamaged";
    case SaveState::unsaved:
        return "unsaved";
    }
    return "";
}

// The help's keys, as the full screen's help lists them, less leaving:
// a page is left as any page is.
std::vector<std::string> helpLines(const Game &game)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        if (*entry.names != '\0' && !entry.linesOnly && entry.action != KeyAction::leave &&
            (!entry.doubleOnly || withDouble(game))) {
            lines.push_back(entryNames(game, entry) + ": " + entryHelp(game, entry));
        }
    }
    return lines;
}

// The page's buttons: the key table's entries listed now, but for the ring
// keys (the rings are buttons), choosing (the rings are chosen by a click
// or by focus) and leaving.
std::string buttons(const Game &game)
{
    std::string json = "[";
    for (size_t i = 0; i < keyTableSize; ++i) {
        const KeyEntry &entry = keyTable[i];
        const bool choosing = entry.command == Command::chooseLeft || entry.command == Command::moveChosen;
        if (entryListed(game, entry, KeyFront::screen) && !isRingEntry(entry) && entry.action != KeyAction::leave &&
            !(entry.action == KeyAction::order && choosing)) {
            json += std::string(json.size() > 1 ? "," : "") + "{\"label\":" + quoted(entry.label) +
                    ",\"names\":" + quoted(entry.names) + ",\"key\":" + number(entry.keys[0]) + "}";
        }
    }
    return json + "]";
}

// The address of the game: its rings, its start and goal where they are
// not the usual ones, its rule.
std::string addressOf(const Game &game)
{
    const GameRecord &record = game.record;
    const int rings = record.start.rings;
    std::string address = "rings=" + number(rings);
    if (record.start != allOn(rings)) {
        address += "&from=" + positionText(record.start);
    }
    if (record.goal != allOff(rings)) {
        address += "&to=" + positionText(record.goal);
    }
    return address + (withDouble(game) ? "&double" : "");
}

const std::string &view()
{
    const Game &game = page.session.game;
    const Position at = current(game);
    reply = "{\"rings\":" + number(at.rings);
    reply += field("on", number(at.on)) + field("movable", number(movableRings(game))) +
             field("together", number(movableOnlyTogether(game))) + field("chosen", number(chosenMark(game))) +
             field("arrows", number(game.arrows)) + field("solved", truth(solved(game))) +
             field("solving", truth(page.solving)) + field("help", truth(page.help)) +
             field("double", truth(withDouble(game)));
    reply += field("title", quoted(titleForms(game)[0])) + field("rule", quoted(ruleForms(game)[0])) +
             field("counts", quoted(countForms(game)[0])) + field("toGo", number(toGo(game))) +
             field("moves", number(movesMade(game.record))) +
             field("message", quoted(page.message.empty() ? "" : page.message[0]));
    reply += field("way", "{\"start\":0,\"goal\":" + number(shortestWay(game)) +
                              ",\"now\":" + number(wayCoordinate(game, at)) + "}");
    reply += field("live", quotedList(page.live)) + field("said", number(page.said)) +
             field("save", quoted(saveName(page.session.save))) + field("addressProblem", quoted(page.addressProblem)) +
             field("saveNote", quoted(page.saveNote)) + field("address", quoted(addressOf(game))) +
             field("start", quoted(positionText(game.record.start))) +
             field("goal", quoted(positionText(game.record.goal)));
    reply += field("helpLines", quotedList(helpLines(game))) + field("buttons", buttons(game)) +
             field("ringKeys", quoted(ringKeys));
    reply +=
        field("keys", "{\"left\":" + number(keyLeft) + ",\"right\":" + number(keyRight) + ",\"up\":" + number(keyUp) +
                          ",\"down\":" + number(keyDown) + ",\"escape\":" + number(keyEscape) +
                          ",\"f1\":" + number(keyF1) + ",\"other\":" + number(keyOther) + "}");
    return reply += "}";
}

// The options the address gives ("rings=9&from=110110100&double"), read as
// the command line would read them after --play.
Options addressOptions(const std::string &query)
{
    std::vector<std::string> words = {CHINESE_RINGS_NAME, "--play"};
    for (size_t from = query.empty() || query[0] != '?' ? 0 : 1; from < query.size();) {
        const size_t end = std::min(query.find('&', from), query.size());
        const std::string part = query.substr(from, end - from);
        const size_t equals = part.find('=');
        const std::string name = part.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
        if (name == "rings" || name == "from" || name == "to") {
            words.push_back("--" + name + "=" + value);
        } else if (name == "double" || name == "up") {
            words.push_back("--" + name);
        }
        from = end + 1;
    }
    std::vector<char *> argv(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), argv.begin(), [](std::string &word) { return &word[0]; });
    return parseOptions(static_cast<int>(words.size()), argv.data(), {true, true});
}

// The game's first words, and the live region's: the puzzle, then what was
// said of the save.
void begin(const GameStart &start)
{
    page.session = start.session;
    page.help = false;
    page.solving = false;
    page.message = start.said;
    const bool replaces = start.session.save == SaveState::notYet && !start.said.empty();
    if (replaces) {
        page.message = pageReplacesWords();
    }
    page.saveNote = start.session.save == SaveState::heldElsewhere || start.session.save == SaveState::keptDamaged
                        ? start.said[0]
                        : "";
    std::vector<std::string> lines = {puzzleLine(start.session.game)};
    if (!page.message.empty()) {
        lines.push_back(sentence(page.message[0]));
    }
    say(lines);
}

// A new game as the address asks; where it refuses one, the usual game.
void beginNew(const std::string &query)
{
    const Options options = addressOptions(query);
    GameStart start = options.action == Action::play
                          ? startNewGame(options.rings, options.from, options.to, options.rule)
                          : GameStart{false, RunEnd::refused, {}, {}, "", options.text};
    page.addressProblem.clear();
    if (!start.begins) {
        page.addressProblem = !start.output.empty() ? start.output : start.error;
        while (!page.addressProblem.empty() && page.addressProblem.back() == '\n') {
            page.addressProblem.pop_back();
        }
        start = startNewGame(7, allOn(7), allOff(7), Rule::single);
    }
    begin(start);
}

// A step's words, as the full screen words it; the live region's lines, as
// --plain says them.
void showStep(const Step &step)
{
    const Game &game = page.session.game;
    page.message = outcomeWords(game, step.outcome);
    if (page.solving && !solved(game)) {
        page.message = solvingWords();
    }
    if (!step.saveSaid.empty()) {
        page.message = saveWords(page.session.save, step.saveSaid);
        page.saveNote = step.saveSaid;
    }
    std::vector<std::string> lines;
    if (!page.solving || solved(game)) {
        lines.push_back(outcomeLine(game, step.outcome, false));  // a page is not left by a key
    }
    if (!step.saveSaid.empty()) {
        lines.push_back(sentence(step.saveSaid));
    }
    if (!lines.empty()) {
        say(lines);
    }
}

void takePageKey(int key)
{
    if (page.help) {
        page.help = false;  // any key goes back to the game
        return;
    }
    if (page.solving) {
        if (solveTurn(key) == SolveTurn::stop) {
            page.solving = false;
            page.message = stoppedWords();
            say({sentence(stoppedWords()[0])});
        }
        return;
    }
    const KeyTurn turn = takeKey(page.session, key, KeyFront::screen);
    switch (turn.ask) {
    case KeyAsk::unknown:
        page.message = unknownKeyWords();
        say({refusalLine(LineInput::keys, "")});
        break;
    case KeyAsk::help:
        page.help = true;
        break;
    case KeyAsk::solve:
        page.solving = true;
        page.message = solvingWords();
        say({sentence(solvingWords()[0])});
        break;
    case KeyAsk::order:
        showStep(turn.step);
        break;
    case KeyAsk::leave:  // q and Esc leave nothing here: the page stays
    case KeyAsk::nothing:
    case KeyAsk::state:
        break;
    }
}

}  // namespace

extern "C" {

// The game that the address asks for, or the one stored here, taken up
// where it was left (unless another page holds the save).
EMSCRIPTEN_KEEPALIVE const char *pageBegin(const char *query)
{
    page.said = 0;
    std::string said;
    std::string refusal;
    const SaveState save = lookAtSave(said, refusal);
    if (save == SaveState::notYet && !said.empty()) {
        const GameStart start = startSavedGame();
        if (start.begins) {
            begin(start);
            page.addressProblem.clear();
            return view().c_str();
        }
    }
    beginNew(query);
    return view().c_str();
}

EMSCRIPTEN_KEEPALIVE const char *pageNewGame(const char *query)
{
    beginNew(query);
    return view().c_str();
}

// The save that cannot be read is dropped, and a new game begun.
EMSCRIPTEN_KEEPALIVE const char *pageAfresh(const char *query)
{
    dropSave();
    beginNew(query);
    return view().c_str();
}

EMSCRIPTEN_KEEPALIVE const char *pageKey(int key)
{
    takePageKey(key);
    return view().c_str();
}

// The solve's next moves, up to moves of them, while it plays: more than
// one where the page shows no delay between them.
EMSCRIPTEN_KEEPALIVE const char *pageSolveBeat(int moves)
{
    for (int move = 0; move < moves && page.solving && !solved(page.session.game); ++move) {
        showStep(solveStep(page.session));
    }
    page.solving = page.solving && !solved(page.session.game);
    return view().c_str();
}

EMSCRIPTEN_KEEPALIVE const char *pageView()
{
    return view().c_str();
}

// The game's journal, as the terminal saves it.
EMSCRIPTEN_KEEPALIVE const char *pageSavedText()
{
    reply = savedText(page.session.game.record);
    return reply.c_str();
}

// The stored text as it is, for a copy of a save that cannot be read.
EMSCRIPTEN_KEEPALIVE const char *pageStoredText()
{
    reply = page.session.save == SaveState::saved ? savedText(page.session.game.record) : keptText();
    return reply.c_str();
}

// A saved game from a file, taken up where it was left and saved here;
// one that cannot be read is refused with its reason.
EMSCRIPTEN_KEEPALIVE const char *pageLoad(const char *text)
{
    GameRecord record = {};
    const std::string damage = readSavedText(text, record);
    if (!damage.empty()) {
        page.message = {"That file holds no saved game: " + damage};
        say({sentence(page.message[0])});
        return view().c_str();
    }
    GameStart start = {true, RunEnd::over, {gameOf(record), page.session.save}, {}, "", ""};
    std::string said;
    start.session.save = keepWhole(start.session.save, record, said);
    start.said = said.empty() ? takenUpWords(start.session.game) : saveWords(start.session.save, said);
    begin(start);
    return view().c_str();
}

// The program's own frames of the run its command line would ask for (-n
// rings, -u where up is set, or --from, --to and --double where they are
// given), each with its hold at delay milliseconds, into the script's
// ringsFrames; or the command line's refusal.
EMSCRIPTEN_KEEPALIVE const char *pageWatch(int rings, int up, const char *from, const char *to, int withDouble,
                                           int delay)
{
    std::vector<std::string> words = {CHINESE_RINGS_NAME, "-n", std::to_string(rings), "-d", std::to_string(delay)};
    if (up != 0 && from[0] == '\0' && to[0] == '\0') {
        words.emplace_back("-u");
    }
    for (const auto &[option, value] : {std::pair<const char *, const char *>{"--from", from}, {"--to", to}}) {
        if (value[0] != '\0') {
            words.emplace_back(option);
            words.emplace_back(value);
        }
    }
    if (withDouble != 0) {
        words.emplace_back("--double");
    }
    if (from[0] != '\0' || to[0] != '\0') {
        words.erase(words.begin() + 1, words.begin() + 3);  // the positions say how many rings
    }
    std::vector<char *> argv(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), argv.begin(), [](std::string &word) { return &word[0]; });
    const Options options = parseOptions(static_cast<int>(words.size()), argv.data(), {false, false});
    if (options.action != Action::run) {
        reply = options.text;
        return reply.c_str();
    }
    openConsole({false, delay});
    watchRuns({false});
    startChosenRun(options.rings, options.up, options.walk, options.from, options.to, options.rule);
    finishOutput();
    reply.clear();
    return reply.c_str();
}
}
