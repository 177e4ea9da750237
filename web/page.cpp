// The page's entry points: the script hands over keys (a click on a ring or
// a button comes as that ring's or that button's key from the key table),
// the solve's beats, the address and the files a player loads; each call
// answers with the page's view as JSON, the words and values to draw. Only
// what the page keeps beside the session is here (the help being up, the
// solve playing, what the live region says); the game, its words and its
// save are the session's, as in the terminal.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "driver.h"
#include "game_keys.h"
#include "game_lines.h"
#include "game_session.h"
#include "game_view.h"
#include "game_words.h"
#include "key_codes.h"
#include "options.h"
#include "save.h"

namespace {

// The session, and what the page keeps beside it.
struct Page {
    Session session;
    std::string addressProblem;  // why the address's game was not begun
    long saidBefore;             // the lines said by the sessions before this one
    bool addressKept;            // the address stays as the visitor wrote it (its game was refused)
    std::string link;            // the address's game, where a saved game was in its way
    bool looking;                // another tab's saved game shown as it stands: no key plays it here
    bool back;                   // a file loaded over a game in play, which before holds
    GameRecord before;
};

Page page;
std::string reply;  // the text last handed to the script, kept until its next call

std::string jsonText(const std::string &text)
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
        json += (json.size() > 1 ? "," : "") + jsonText(text);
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

// Lines said outside the session's answers (a file refused): the same
// count goes on.
void say(std::vector<std::string> lines)
{
    page.session.said = std::move(lines);
    ++page.session.saidCount;
}

std::string ringsJson(const GameView &view)
{
    std::string json = "[";
    for (const RingView &ring : view.rings) {
        json += std::string(json.size() > 1 ? "," : "") + "{\"on\":" + truth(ring.on) +
                field("mayMove", truth(ring.mayMove)) + field("together", truth(ring.onlyWithRingOne)) +
                field("chosen", truth(ring.chosen)) + field("moved", truth(ring.moved)) +
                field("key", number(ring.key)) + field("name", jsonText(ring.name)) +
                field("mark", jsonText(std::string(ring.mayMove           ? movableMark
                                                   : ring.onlyWithRingOne ? togetherMark
                                                                          : "") +
                                       (ring.chosen ? chosenRingMark : ""))) +
                "}";
    }
    return json + "]";
}

// A key as aria-keyshortcuts names it: a letter by its capital, with Shift
// for a capital one ("U" for u, "Shift+U" for U).
std::string shortcutOf(const std::string &name)
{
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return "Shift+" + name;
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return std::string(1, static_cast<char>(name[0] - 'a' + 'A'));
    }
    return name;
}

std::string buttonsJson(const GameView &view)
{
    std::string json = "[";
    for (const KeyView &key : view.keys) {
        json += std::string(json.size() > 1 ? "," : "") + "{\"text\":" + jsonText(key.button) +
                field("name", jsonText(key.firstName)) + field("shortcut", jsonText(shortcutOf(key.firstName))) +
                field("key", number(key.key)) + "}";
    }
    return json + "]";
}

// The address of a game: its rings, its start and goal where they are not
// the usual ones, its rule.
std::string addressOf(Position start, Position goal, Rule rule)
{
    std::string address = "rings=" + number(start.rings);
    if (start != allOn(start.rings)) {
        address += "&from=" + positionText(start);
    }
    if (goal != allOff(goal.rings)) {
        address += "&to=" + positionText(goal);
    }
    return address + (rule == Rule::withDouble ? "&double" : "");
}

std::string addressOf(const Game &game)
{
    return addressOf(game.record.start, game.record.goal, game.record.rule);
}

// The next games offered at the goal: the same again, and one ring more
// (the usual way there, or the usual one where the game had its own).
std::vector<std::pair<std::string, std::string>> offers(const Game &game)
{
    std::vector<std::pair<std::string, std::string>> next;
    if (!solved(game)) {
        return next;
    }
    const GameRecord &record = game.record;
    next.emplace_back(playAgainText, addressOf(record.start, record.goal, record.rule));
    const int rings = record.start.rings;
    if (rings < maxItems) {
        const bool up = record.start == allOff(rings) && record.goal == allOn(rings);
        next.emplace_back(oneRingMoreText, addressOf(up ? allOff(rings + 1) : allOn(rings + 1),
                                                     up ? allOn(rings + 1) : allOff(rings + 1), record.rule));
    }
    return next;
}

std::string offersJson(const Game &game)
{
    std::string json = "[";
    for (const auto &offer : offers(game)) {
        json += std::string(json.size() > 1 ? "," : "") + jsonText(offer.first);
    }
    return json + "]";
}

// The choice between the address's game and the saved one in its way.
std::string linkJson(const Game &game);

const std::string &view()
{
    const Game &game = page.session.game;
    const GameView shown = gameView(page.session);
    reply = "{\"rings\":" + ringsJson(shown);
    reply += field("solved", truth(shown.solved)) + field("solving", truth(shown.solving)) +
             field("help", truth(shown.help)) + field("double", truth(shown.withDouble));
    reply += field("title", jsonText(shown.title[0])) + field("rule", jsonText(shown.rule[0])) +
             field("counts", jsonText(shown.counts[0])) +
             field("message", jsonText(shown.message.empty() ? "" : shown.message[0]));
    reply += field("way", "{\"start\":0,\"goal\":" + number(shown.way.goal) + ",\"now\":" + number(shown.way.now) +
                              ",\"name\":" + jsonText(shown.way.name) + ",\"startMark\":" + jsonText(wayStartMark) +
                              ",\"goalMark\":" + jsonText(wayGoalMark) + "}");
    reply += field("live", quotedList(shown.said)) + field("said", number(page.saidBefore + shown.saidCount)) +
             field("kept", truth(shown.save == SaveState::keptDamaged)) +
             field("saveLine", jsonText(page.looking ? "" : shown.saveLine)) +
             field("saveNote", jsonText(shown.saveNote)) + field("addressProblem", jsonText(page.addressProblem)) +
             field("address", jsonText(page.addressKept || !page.link.empty() ? "" : addressOf(game))) +
             field("ringCount", number(game.record.start.rings)) + field("offers", offersJson(game)) +
             field("link", linkJson(game));
    reply += field("fileName", jsonText(CHINESE_RINGS_NAME "-" + number(ringCount(game)) + "-rings.save"));
    reply += field("held", truth(shown.save == SaveState::heldElsewhere)) +
             field("looking", !page.looking ? "null"
                                            : "{\"text\":" + jsonText(shown.saveNote) +
                                                  field("play", jsonText(playHereText)) + "}");
    reply +=
        field("back",
              page.back ? jsonText(backToText(gameNoun(page.before.start.rings, page.before.rule == Rule::withDouble)))
                        : "null");
    reply += field("legend", jsonText(pageLegendText(shown.withDouble)));
    reply += field("choice", quotedList({ringsChoiceText, doubleChoiceText, newGameText}));
    reply += field("helpLines", quotedList(shown.helpKeys)) + field("buttons", buttonsJson(shown)) +
             field("closeKey", number(keyEscape)) + field("stopKey", number(keyOther)) +
             field("mostRings", number(maxItems));
    return reply += "}";
}

// A value of an address with its %XX escapes read as the bytes they stand
// for, and the other way: what is not a letter or a digit escaped.
std::string unescaped(const std::string &value)
{
    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        const auto digit = [&](size_t i) {
            const char c = i < value.size() ? value[i] : ' ';
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        if (value[at] == '%' && digit(at + 1) >= 0 && digit(at + 2) >= 0) {
            text += static_cast<char>(digit(at + 1) * 16 + digit(at + 2));
            at += 2;
        } else {
            text += value[at];
        }
    }
    return text;
}

std::string escaped(const std::string &text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    std::string value;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            value += c;
        } else {
            value += std::string("%") + hex[byte >> 4] + hex[byte & 0xf];
        }
    }
    return value;
}

// A game the page is asked for, by its address or its choice of a new
// game: the game, or what is wrong with it.
struct AskedGame {
    bool named;  // the address names a game: its rings, a start, a goal or a rule
    AskedProblem problem;
    bool goal;          // the problem is the goal's
    std::string value;  // what was written where the problem is
    int rings;
    Position from;
    Position to;
    Rule rule;
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// A ring count as written: digits alone, from 1 to maxItems.
AskedProblem ringsProblem(const std::string &text, int &rings)
{
    const size_t first = text.find_first_not_of('0');
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || first == std::string::npos) {
        return AskedProblem::ringCount;
    }
    const std::string digits = text.substr(first);
    const int count = digits.size() > 2 ? maxItems + 1
                                        : std::accumulate(digits.begin(), digits.end(), 0,
                                                          [](int n, char c) { return n * 10 + (c - '0'); });
    if (count > maxItems) {
        return AskedProblem::tooManyRings;
    }
    rings = count;
    return AskedProblem::none;
}

// The game an address asks for ("rings=9&from=110110100&double"), its names
// in any case and its values with their %XX escapes read.
AskedGame readAsked(const std::string &query)
{
    AskedGame asked = {false, AskedProblem::none, false, "", defaultRings, {}, {}, Rule::single};
    std::string texts[3];  // rings, from, to
    bool ringsGiven = false;
    bool up = false;
    for (size_t from = query.empty() || query[0] != '?' ? 0 : 1; from < query.size();) {
        const size_t end = std::min(query.find('&', from), query.size());
        const std::string part = query.substr(from, end - from);
        const size_t equals = part.find('=');
        const std::string name = lowered(unescaped(part.substr(0, equals)));
        const std::string value = equals == std::string::npos ? "" : unescaped(part.substr(equals + 1));
        const int which = name == "rings" ? 0 : name == "from" ? 1 : name == "to" ? 2 : -1;
        if (which >= 0) {
            texts[which] = value;
            ringsGiven = ringsGiven || which == 0;
        }
        asked.rule = name == "double" ? Rule::withDouble : asked.rule;
        up = up || name == "up";
        asked.named = asked.named || which >= 0 || name == "double" || name == "up";
        from = end + 1;
    }
    const auto refused = [&](AskedProblem problem, int which, const std::string &value) {
        asked.problem = problem;
        asked.goal = which == 2;
        asked.value = value;
        return asked;
    };
    if (ringsGiven && ringsProblem(texts[0], asked.rings) != AskedProblem::none) {
        return refused(ringsProblem(texts[0], asked.rings), 0, texts[0]);
    }
    Position read[3] = {};
    size_t length = 0;
    for (int which = 1; which <= 2; ++which) {
        const std::string &text = texts[which];
        if (text.empty()) {
            continue;
        }
        if (readPosition(text, read[which]) == PositionText::notBinary) {
            return refused(AskedProblem::position, which, text);
        }
        if (text.size() > static_cast<size_t>(maxItems) && !ringsGiven) {
            return refused(AskedProblem::tooManyRings, which, std::to_string(text.size()));
        }
        if (ringsGiven && text.size() != static_cast<size_t>(asked.rings)) {
            return refused(AskedProblem::positionLength, which, text);
        }
        if (length != 0 && text.size() != length) {
            return refused(AskedProblem::lengthsDiffer, which, text);
        }
        length = text.size();
        asked.rings = static_cast<int>(length);
    }
    asked.from = !texts[1].empty() ? read[1] : up ? allOff(asked.rings) : allOn(asked.rings);
    asked.to = !texts[2].empty() ? read[2] : up ? allOn(asked.rings) : allOff(asked.rings);
    return asked.from == asked.to ? refused(AskedProblem::alreadyThere, 0, "") : asked;
}

std::string problemText(const AskedGame &asked)
{
    return askedProblemText(asked.problem, asked.goal, asked.value, asked.rings);
}

std::string linkJson(const Game &game)
{
    if (page.link.empty()) {
        return "null";
    }
    const AskedGame asked = readAsked(page.link);
    const std::string linked = gameNoun(asked.rings, asked.rule == Rule::withDouble);
    const std::string saved = gameNoun(ringCount(game), withDouble(game));
    return "{\"text\":" + jsonText(linkInTheWayText(linked, saved)) +
           field("play", jsonText(playLinkText(linked, saved))) + field("keep", jsonText(keepSavedText(saved))) + "}";
}

// The game's first words, and the live region's: the puzzle, then what was
// said of the save.
void begin(const GameStart &start)
{
    page.saidBefore += page.session.saidCount;
    page.session = beginShowing(start, KeyFront::page);
    page.addressProblem.clear();
    page.addressKept = false;
    page.link.clear();
    page.looking = false;
    page.back = false;
}

// A new game as the address asks; where it cannot be begun, the usual game,
// with the reason said first and the address kept as it was written.
void beginNew(const std::string &query)
{
    const AskedGame asked = readAsked(query);
    GameStart start = asked.problem == AskedProblem::none ? startNewGame(asked.rings, asked.from, asked.to, asked.rule)
                                                          : GameStart{false, RunEnd::refused, {}, {}, "", ""};
    std::string problem;
    if (!start.begins) {
        problem = asked.problem != AskedProblem::none ? addressRefusedText(problemText(asked), defaultRings)
                  : !start.output.empty()             ? start.output
                                                      : start.error;
        while (!problem.empty() && problem.back() == '\n') {
            problem.pop_back();
        }
        start = startNewGame(defaultRings, allOn(defaultRings), allOff(defaultRings), Rule::single);
    }
    begin(start);
    if (!problem.empty()) {
        page.addressProblem = problem;
        page.addressKept = true;
        page.session.said.insert(page.session.said.begin(), sentence(problem));
    }
}

// A new game the page chose (its size choice, an offer, the address's game
// over the saved one): begun, or refused with its reason while the game in
// play goes on, saved as it was.
void chooseNew(const std::string &query)
{
    const AskedGame asked = readAsked(query);
    const GameStart start = asked.problem == AskedProblem::none
                                ? startNewGame(asked.rings, asked.from, asked.to, asked.rule)
                                : GameStart{false, RunEnd::refused, {}, {}, "", ""};
    if (start.begins) {
        begin(start);
        return;
    }
    std::string problem = asked.problem != AskedProblem::none ? choiceRefusedText(problemText(asked))
                          : !start.output.empty()             ? start.output
                                                              : start.error;
    while (!problem.empty() && problem.back() == '\n') {
        problem.pop_back();
    }
    page.session.message = {problem};
    say({sentence(problem)});
}

// The game's key for a key the browser names (KeyboardEvent.key), with
// Ctrl or another modifier held; 0 for none of the game's. Ctrl-Y is the
// game's redo; Ctrl-R and Ctrl-L stay the browser's (reload, the address).
int keyNamed(const std::string &name, bool control, bool otherModifier)
{
    if (control && !otherModifier && (name == "y" || name == "Y")) {
        return 'Y' & 0x1f;
    }
    if (control || otherModifier) {
        return 0;
    }
    constexpr std::pair<const char *, int> named[] = {
        {"ArrowLeft", keyLeft}, {"ArrowRight", keyRight}, {"ArrowUp", keyUp}, {"ArrowDown", keyDown},
        {"Escape", keyEscape},  {"Enter", '\r'},          {"F1", keyF1},      {"Backspace", 127},
    };
    for (const auto &[keyName, key] : named) {
        if (name == keyName) {
            return key;
        }
    }
    return name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;  // a character: ASCII's keys are the game's
}

// Whether the browser's name is a key's own (Tab, Home), not a character's
// (a, é) or a modifier's alone.
bool namedKey(const std::string &name)
{
    const bool character =
        !name.empty() && (name.size() == 1 || (static_cast<unsigned char>(name[0]) >= 0xc0 && name.size() <= 4));
    return !character && name != "Shift" && name != "Control" && name != "Alt" && name != "Meta";
}

// What is wrong with a file of size bytes as a saved game, or an empty
// text and record filled in. bytes is null where the script did not read
// it: a file larger than any save, or one there was no room for.
std::string readLoaded(const char *bytes, double size, GameRecord &record)
{
    if (size > static_cast<double>(largestSavedText)) {
        return "it is far too large for a saved game";
    }
    if (bytes == nullptr) {
        return "there is no room to read it";
    }
    return readSavedText(std::string(bytes, static_cast<size_t>(size)), record);
}

}  // namespace

extern "C" {

// The game that the address asks for, or the one stored here, taken up
// where it was left (unless another page holds the save). Where the address
// asks for another game than the saved one, the page offers both.
EMSCRIPTEN_KEEPALIVE const char *pageBegin(const char *query)
{
    page.saidBefore = 0;
    page.session.saidCount = 0;
    if (gameToTakeUp()) {
        const GameStart start = startSavedGame();
        if (start.begins) {
            begin(start);
            const AskedGame asked = readAsked(query);
            const GameRecord &saved = page.session.game.record;
            if (asked.named && asked.problem == AskedProblem::none &&
                (asked.from != saved.start || asked.to != saved.goal || asked.rule != saved.rule)) {
                page.link = query;
                const std::string linked = gameNoun(asked.rings, asked.rule == Rule::withDouble);
                page.session.said.push_back(
                    linkInTheWayText(linked, gameNoun(ringCount(page.session.game), withDouble(page.session.game))));
            }
            return view().c_str();
        }
    }
    beginNew(query);
    return view().c_str();
}

// A new game as the page's choice asks for it: its rings, where it starts
// and ends (empty: the usual), its rule.
EMSCRIPTEN_KEEPALIVE const char *pageNewGame(int rings, const char *from, const char *to, int withDouble)
{
    std::string query = "rings=" + number(rings);
    query += *from != '\0' ? "&from=" + escaped(from) : "";
    query += *to != '\0' ? "&to=" + escaped(to) : "";
    chooseNew(query + (withDouble != 0 ? "&double" : ""));
    return view().c_str();
}

// One of the games offered at the goal, by its place among them.
EMSCRIPTEN_KEEPALIVE const char *pageOffer(int which)
{
    const auto next = offers(page.session.game);
    if (which >= 0 && static_cast<size_t>(which) < next.size()) {
        chooseNew(next[static_cast<size_t>(which)].second);
    }
    return view().c_str();
}

// The address's game (play) or the saved one in its way.
EMSCRIPTEN_KEEPALIVE const char *pageLink(int play)
{
    const std::string link = page.link;
    page.link.clear();
    if (play != 0) {
        chooseNew(link);
    }
    return view().c_str();
}

// Whether a key is refused as the page shows another tab's game: all but
// the help's.
bool refusedWhileLooking(int key)
{
    if (!page.looking || page.session.help) {
        return false;
    }
    const KeyEntry *entry = entryOfKey(page.session.game, key, KeyFront::page);
    if (entry != nullptr && entry->action == KeyAction::help) {
        return false;
    }
    page.session.message = {lookingKeyText};
    say({sentence(lookingKeyText)});
    return true;
}

// The saved game that another tab plays, shown as it stands where this page
// has no claim on the save (taken away: it had one, and another tab took
// it), and read again as that tab changes it; where none can be read, the
// page's game stays as it was.
EMSCRIPTEN_KEEPALIVE const char *pageLook(int takenAway)
{
    if (takenAway != 0) {
        page.session.save = SaveState::heldElsewhere;
    }
    GameRecord record = {};
    const std::string text = page.session.save == SaveState::heldElsewhere ? storedText(page.session) : "";
    if (text.empty() || !readSavedText(text, record).empty()) {
        return view().c_str();
    }
    if (page.looking) {
        page.session.game = gameOf(record);
        return view().c_str();
    }
    const char *said = takenAway != 0 ? takenAwayText : lookingText;
    begin({true, RunEnd::over, {gameOf(record), SaveState::heldElsewhere}, {said}, "", ""});
    page.looking = true;
    page.session.message.clear();  // said once, above the game
    return view().c_str();
}

// The saved game taken up here, where this page now holds the claim, if it
// shows that game (not one begun here since, unsaved).
EMSCRIPTEN_KEEPALIVE const char *pageTakeUp()
{
    if (page.looking && gameToTakeUp()) {
        const GameStart start = startSavedGame();
        if (start.begins) {
            begin(start);
        }
    }
    return view().c_str();
}

// A click or a tap on a ring: its key, but at the goal, where no ring
// moves, the page's own word on it (no key was pressed).
EMSCRIPTEN_KEEPALIVE const char *pageRing(int ring)
{
    if (refusedWhileLooking(ring >= 1 && ring <= maxItems ? ringKeys[ring - 1] : 0)) {
        return view().c_str();
    }
    if (solved(page.session.game) && !page.session.help && !page.session.solving) {
        page.session.message = {solvedClickText};
        say({sentence(solvedClickText)});
        return view().c_str();
    }
    answerKey(page.session, ring >= 1 && ring <= maxItems ? ringKeys[ring - 1] : 0);
    return view().c_str();
}

// The save that cannot be read is dropped, and a new game begun.
EMSCRIPTEN_KEEPALIVE const char *pageAfresh(const char *query)
{
    dropDamagedSave();
    beginNew(query);
    return view().c_str();
}

// The game's key for a key pressed, or 0 where the page leaves it to the
// browser: none of the game's, or Tab (moving the focus) while the solve
// does not play. While it plays, any key stops it; Tab, given as the
// negative of its key, moves the focus besides.
EMSCRIPTEN_KEEPALIVE int pageKeyOf(const char *name, int control, int otherModifier)
{
    const std::string keyName = name;
    const int key = keyNamed(keyName, control != 0, otherModifier != 0);
    if (!page.session.solving) {
        return keyName == "Tab" ? 0 : key;
    }
    if (keyName == "Tab") {
        return -keyOther;  // the solve stops, and the focus moves all the same
    }
    return key == 0 && namedKey(keyName) ? keyOther : key;
}

// Whether a key pressed while the program's frames play stops them: the
// game's leave keys, but for the shifted Q.
EMSCRIPTEN_KEEPALIVE int pageStopsWatching(const char *name)
{
    const int key = keyNamed(name, false, false);
    return key == keyEscape || key == 'q' ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char *pageKey(int key)
{
    if (refusedWhileLooking(key)) {
        return view().c_str();
    }
    answerKey(page.session, key);  // q and Esc leave nothing here: the page stays
    return view().c_str();
}

// The solve's next moves, up to moves of them, while it plays: more than
// one where the page shows no delay between them.
EMSCRIPTEN_KEEPALIVE const char *pageSolveBeat(int moves)
{
    for (int move = 0; move < moves && page.session.solving; ++move) {
        answerKey(page.session, keyTimeout);
    }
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
    reply = storedText(page.session);
    return reply.c_str();
}

// The most bytes a file may have for the page to read it as a saved game,
// as for the terminal.
EMSCRIPTEN_KEEPALIVE double pageLargestLoad()
{
    return static_cast<double>(largestSavedText);
}

// A saved game from a file of size bytes, read as the terminal reads one,
// a NUL and what follows it too, and so taken up where it was left and
// saved here, or refused with its reason.
EMSCRIPTEN_KEEPALIVE const char *pageLoad(const char *bytes, double size)
{
    GameRecord record = {};
    const std::string damage = readLoaded(bytes, size, record);
    if (!damage.empty()) {
        page.session.message = {"That file holds no saved game: " + damage};
        say({sentence(page.session.message[0])});
        return view().c_str();
    }
    const Game &game = page.session.game;
    const bool inPlay = movesMade(game.record) > 0 && !solved(game);
    const GameRecord before = game.record;
    begin(startLoadedGame(record, page.session.save));
    page.back = inPlay;
    page.before = before;
    return view().c_str();
}

// The game in play before a file was loaded over it, taken up again.
EMSCRIPTEN_KEEPALIVE const char *pageBack()
{
    if (page.back) {
        begin(startLoadedGame(page.before, page.session.save));
    }
    return view().c_str();
}

// The program's own frames of the run its command line would ask for (-n
// rings, -u where up is set, or --from, --to and --double where they are
// given), each with its hold at delay milliseconds, into the script's
// ringsFrames; and, as JSON, where the rings are after each frame's move,
// for the page to draw, or the command line's refusal.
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
        reply = "{\"refusal\":" + jsonText(options.text) + ",\"positions\":[]}";
        return reply.c_str();
    }
    openConsole({false, delay});
    watchRuns({false});
    startChosenRun(options.rings, options.up, options.walk, options.from, options.to, options.rule);
    finishOutput();
    std::vector<std::string> positions;
    const int count = options.rings;
    const bool usual = !options.walk && count <= maxItems;  // the run's ends where no position was given
    const Position goal = !usual ? options.to : options.up ? allOn(count) : allOff(count);
    for (Position at = !usual       ? options.from
                       : options.up ? allOff(count)
                                    : allOn(count);
         at != goal && count <= maxItems;) {
        at = moved(at, nextMove(at, goal, options.rule));
        positions.push_back(positionText(at));
    }
    reply = "{\"refusal\":\"\",\"positions\":" + quotedList(positions) + "}";
    return reply.c_str();
}
}
