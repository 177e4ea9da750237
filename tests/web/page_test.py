#!/usr/bin/env python3
"""The page (build-web/chinese-rings.html) in a real browser: headless
Chromium through chromedriver, offline, from file:// (or, for the cases that
say so, from Python's http.server on this machine, as http://rings.test:PORT/,
an origin that is not secure). Each case is one CTest test; the terminal game
(the real binary, --plain) gives the words the page must say.

page_test.py --list
page_test.py PAGE BINARY CASE ARTEFACTS

Without selenium, Chromium or chromedriver a case is reported as not run
(status 77), except under CI=1, where that is a failure.
"""
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"


def missing_tools():
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium"
    for tool in (CHROMIUM, CHROMEDRIVER):
        if not os.access(tool, os.X_OK):
            return tool
    return None


def fail(message):
    raise AssertionError(message)


def check(condition, message):
    if not condition:
        fail(message)


class Browser:
    """One headless Chromium with an empty profile of its own."""

    def __init__(self, page, artefacts, size=(1024, 800)):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        self.page = page
        self.address = page.as_uri()  # where the page is opened from
        self.artefacts = artefacts
        self.profile = tempfile.mkdtemp(prefix="rings-web-")
        self.downloads = tempfile.mkdtemp(prefix="rings-downloads-")
        options = webdriver.ChromeOptions()
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--no-proxy-server", "--host-resolver-rules=MAP rings.test 127.0.0.1"):  # see over_http
            options.add_argument(flag)
        options.add_argument("--user-data-dir=" + self.profile)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.binary_location = CHROMIUM
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_window_size(*size)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)

    def open(self, query=""):
        self.driver.get(self.address + query)
        self.wait_ready()

    def wait_ready(self):
        self.wait(lambda: self.js("return document.body.dataset.ready === '1'"), "the page never drew its game")

    def wait(self, condition, message, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.02)
        fail(message)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def text(self, element_id):
        return self.js("return document.getElementById(arguments[0]).textContent", element_id)

    def live(self):
        return self.js("return [...document.getElementById('live').children].map((p) => p.textContent)")

    def click_ring(self, ring):
        self.driver.find_element("css selector", "[data-ring='%d']" % ring).click()

    def click_button(self, label):
        buttons = self.driver.find_elements("css selector", "#buttons button")
        for button in buttons:
            if button.text.lower().startswith(label):
                button.click()
                return
        fail("no button " + label + " among " + str([b.text for b in buttons]))

    def keys(self, keys):
        from selenium.webdriver.common.action_chains import ActionChains
        self.js("document.activeElement && document.activeElement.blur()")
        ActionChains(self.driver).send_keys(keys).perform()

    def stored(self):
        return self.js("return localStorage.getItem('chinese-rings/game')")

    def errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def shot(self, name):
        self.driver.save_screenshot(str(self.artefacts / name))


def plain(binary, commands, rings=4, extra=(), state=None):
    """The terminal game in lines, from a pipe: its lines."""
    folder = state or tempfile.mkdtemp(prefix="rings-state-")
    env = dict(os.environ, XDG_STATE_HOME=folder)
    result = subprocess.run([binary, "--plain", "-d", "0"] + (["--play", "-n", str(rings)] if rings else []) + list(extra),
                            input="".join(c + "\n" for c in commands), capture_output=True, text=True, env=env,
                            timeout=60)
    return result.stdout.splitlines()


def terminal_refusal(binary, make):
    """Why the terminal's --continue refuses the saved game that make(path) writes, in its words after the save's
    name; and the save's path."""
    state = pathlib.Path(tempfile.mkdtemp(prefix="rings-state-"))
    saved = state / "chinese-rings" / "game"
    saved.parent.mkdir()
    make(saved)
    result = subprocess.run([binary, "--plain", "--continue"], input="", capture_output=True, text=True,
                            env=dict(os.environ, XDG_STATE_HOME=str(state)), timeout=60)
    prefix = "chinese-rings: cannot continue the game saved in %s: " % saved
    check(result.returncode != 0 and result.stderr.startswith(prefix), "the terminal says %r" % result.stderr)
    return result.stderr[len(prefix):].rstrip("\n"), saved


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def over_http(case):
    """The case with the page served by Python's http.server on a free port, opened as http://rings.test:PORT/
    (the browser maps rings.test to this machine): an origin that is not secure, so the browser has no Web Locks."""
    def served(browser, binary):
        handler = functools.partial(QuietHandler, directory=str(browser.page.parent))
        with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            browser.address = "http://rings.test:%d/%s" % (server.server_address[1], browser.page.name)
            try:
                case(browser, binary)
            finally:
                server.shutdown()
    served.__doc__ = case.__doc__
    return served


def on_page(line):
    """A line of the terminal's from a pipe as the page says it: of keys, not commands, and no key leaves a page,
    so the solved line names none."""
    return line.replace("The commands ", "The keys ").replace(", r restart and q leave still", " and r restart still")


def solved_of(line):
    """The solved line within the line of the move that solved the game."""
    return line[line.index("Solved "):line.index(" The commands ")]


def shortest_rings(binary, rings):
    """The rings the program's own run moves, in order (its frames' headers)."""
    out = subprocess.run([binary, "-n", str(rings), "-d", "0"], capture_output=True, text=True, timeout=60).stdout
    return [int(line.split()[2]) for line in out.splitlines() if "-------" in line]


# The cases -----------------------------------------------------------------

def case_loads_offline(browser, binary):
    """From file://, with no console error and no request but file: and data:."""
    browser.open("?rings=4")
    check(browser.text("title") == "Chinese rings, 4 rings: take them all off", "title: " + browser.text("title"))
    errors = browser.errors()
    check(errors == [], "console errors: %s" % errors)
    urls = []
    for entry in browser.driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent" and \
                message["params"].get("documentURL", "").startswith("file:"):
            urls.append(message["params"]["request"]["url"])
    outside = [url for url in urls if not url.startswith(("file:", "data:"))]
    check(urls and not outside, "requests beyond the file: %s" % outside)
    policy = browser.js("return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
    check("default-src 'none'" in policy and "'unsafe-inline'" not in policy, "policy: " + policy)


def play_to_goal(browser, binary, move):
    browser.open("?rings=4")
    rings = shortest_rings(binary, 4)
    terminal = plain(binary, [str(ring) for ring in rings])
    chosen = "return [...document.querySelectorAll('.ring.chosen')].length"
    check(browser.js(chosen) == 1, "no ring marked chosen while playing")
    for ring in rings:
        move(ring)
    check(browser.js(chosen) == 0, "a ring marked chosen at the goal, where Space moves nothing")
    check(browser.text("counts") == "Moves: 10   To go: 0", "counts: " + browser.text("counts"))
    check(browser.text("message") == solved_of(terminal[-1]),
          "message %r, the terminal says %r" % (browser.text("message"), terminal[-1]))
    check(browser.live() == [on_page(terminal[-1])], "live %r, the terminal %r" % (browser.live(), terminal[-1]))
    check(browser.live()[0].endswith("The keys u undo and r restart still work."), "solved: %r" % browser.live())
    check(browser.stored() is None, "a solved game stays stored")


def case_clicks_to_goal(browser, binary):
    """A 4-ring game played to the goal by clicks on the rings."""
    play_to_goal(browser, binary, browser.click_ring)


def case_keys_to_goal(browser, binary):
    """The same by the keys of the terminal's key table."""
    play_to_goal(browser, binary, lambda ring: browser.keys(str(ring)))


def case_browser_keys(browser, binary):
    """Ctrl-Y redoes, as in the terminal; Ctrl-R and Ctrl-L stay the browser's (its reload, its address bar):
    the page neither takes them nor says it takes them."""
    browser.open("?rings=4")
    browser.click_ring(1)
    browser.keys("u")
    press = """const event = new KeyboardEvent('keydown', {key: arguments[0], ctrlKey: true, bubbles: true,
                                                     cancelable: true});
               document.body.dispatchEvent(event);
               return event.defaultPrevented;"""
    table = [("y", True, "Moves: 1   To go: 11"), ("r", False, "Moves: 1   To go: 11"),
             ("l", False, "Moves: 1   To go: 11")]
    for key, taken, counts in table:
        check(browser.js(press, key) == taken, "Ctrl-%s taken: %r" % (key.upper(), not taken))
        check(browser.text("counts") == counts, "after Ctrl-%s: %r" % (key.upper(), browser.text("counts")))
    browser.keys("?")
    helped = browser.js("return [...document.querySelectorAll('#help-keys li')].map((item) => item.textContent)")
    check("U Ctrl-Y: redo what was undone" in helped and not any("Ctrl-R" in line for line in helped),
          "the help's keys: %r" % helped)


def case_hint_and_solve(browser, binary):
    """The hint button says the terminal's hint; solve plays the rest, saying its start and its end."""
    browser.open("?rings=4")
    browser.js("document.getElementById('pace').value = '0'")
    terminal = plain(binary, ["h", "s"])
    browser.click_button("hint")
    check(browser.text("message") == terminal[3].rstrip("."), "hint: " + browser.text("message"))
    check(browser.live() == [terminal[3]], "hint live: %r" % browser.live())
    browser.js("""window.heard = [];
        new MutationObserver(() => window.heard.push([...document.getElementById('live').children]
            .map((p) => p.textContent).join(' | '))).observe(document.getElementById('live'), {childList: true});""")
    browser.click_button("solve")
    browser.wait(lambda: browser.text("counts").endswith("To go: 0"), "the solve never reached the goal")
    check(browser.text("message") == solved_of(terminal[-1]),
          "solved: %r, terminal %r" % (browser.text("message"), terminal[-1]))
    heard = browser.js("return window.heard")
    check(heard == ["Solving: any key stops.", on_page(terminal[-1])], "heard during the solve: %r" % heard)
    check(browser.text("counts") == "Moves: 10 (10 by the solve key)   To go: 0", browser.text("counts"))


def case_solve_stops(browser, binary):
    """Any key or tap stops the solve, with the terminal's words."""
    browser.open("?rings=6")
    browser.js("document.getElementById('pace').value = '250'")
    for stop in (lambda: browser.keys("x"), lambda: browser.driver.find_element("id", "title").click()):
        browser.click_button("solve")
        browser.wait(lambda: browser.text("counts") != "Moves: 0   To go: 42" and "solve key" in browser.text("counts"),
                     "the solve never moved")
        stop()
        moves = browser.text("counts")
        check(browser.text("message") == "Stopped: the rings are yours again", browser.text("message"))
        time.sleep(0.6)
        check(browser.text("counts") == moves, "the solve went on: %s, then %s" % (moves, browser.text("counts")))


def case_refused_move(browser, binary):
    """A move the rule forbids is refused, in the terminal's words."""
    browser.open("?rings=4")
    terminal = plain(binary, ["4"])
    browser.click_ring(4)
    check(browser.text("message") == "Ring 4 cannot move: rings 1 and 2 must be off", browser.text("message"))
    check(browser.live() == [terminal[3]], "live %r, terminal %r" % (browser.live(), terminal[3]))
    check(browser.text("counts") == "Moves: 0   To go: 10", browser.text("counts"))


def case_undo_redo_restart(browser, binary):
    """Undo, redo and restart by their buttons, each with the full screen's words."""
    browser.open("?rings=4")
    table = [  # what is pressed, the message, the counts
        (lambda: browser.click_ring(2), "", "Moves: 1   To go: 9"),
        (lambda: browser.click_ring(1), "", "Moves: 2   To go: 8"),
        (lambda: browser.click_button("undo"), "Undone: ring 1 is back on", "Moves: 1   To go: 9"),
        (lambda: browser.click_button("redo"), "Redone: ring 1 off again", "Moves: 2   To go: 8"),
        (lambda: browser.click_button("restart"), "Back at the start: u undoes the restart", "Moves: 0   To go: 10"),
        (lambda: browser.click_button("undo"), "Undone: the restart; the moves before it are back", "Moves: 2   To go: 8"),
        (lambda: browser.keys("U"), "Redone: back at the start", "Moves: 0   To go: 10"),
        (lambda: browser.keys("U"), "Nothing to redo", "Moves: 0   To go: 10"),
    ]
    for press, message, counts in table:
        press()
        check((browser.text("message"), browser.text("counts")) == (message, counts),
              "after a press: %r %r, wanted %r %r" % (browser.text("message"), browser.text("counts"), message, counts))


def case_help_panel(browser, binary):
    """? opens the help from the key table; Esc and q close it, and otherwise do nothing."""
    browser.open("?rings=4&double")
    shown = lambda: browser.js("return !document.getElementById('help').hidden")  # noqa: E731
    for close in ("\ue00c", "q"):  # Esc, q
        browser.keys("?")
        check(shown(), "no help after ?")
        keys = browser.js("return [...document.querySelectorAll('#help-keys li')].map((li) => li.textContent)")
        check("u: undo a move or a restart" in keys and any(k.startswith("d: move rings 1 and 2") for k in keys),
              "help keys: %r" % keys)
        check(not any("leave" in k for k in keys), "the help offers leaving: %r" % keys)
        check(browser.text("help-rule").endswith("Rings 1 and 2 may also move together, both on or both off."),
              browser.text("help-rule"))
        browser.keys(close)
        check(not shown(), "the help stays after %r" % close)
    for key in ("\ue00c", "q"):
        browser.keys(key)
        check((browser.text("counts"), browser.text("message")) == ("Moves: 0   To go: 7", ""),
              "%r did something: %r" % (key, browser.text("message")))


def case_reload_takes_up(browser, binary):
    """Every change is stored first; a reload takes the game up where it was left, and offers the address's game
    where that is another one."""
    browser.open("?rings=5&double")
    browser.keys("d")
    browser.keys("4")
    stored = browser.stored()
    check(stored is not None and stored.count("\n") > 5, "stored: %r" % stored)
    counts = browser.text("counts")
    browser.driver.get(browser.page.as_uri() + "?rings=3")
    browser.wait_ready()
    check(browser.text("counts") == counts, "after the reload %r, before %r" % (browser.text("counts"), counts))
    check(browser.text("message") == "Taken up where it was left: 2 moves made", browser.text("message"))
    check(browser.js("return location.search") == "?rings=3", browser.js("return location.search"))
    check(not browser.js("return document.getElementById('link').hidden"), "the address's game is not offered")


def case_damaged_kept(browser, binary):
    """A stored game that cannot be read is refused with its reason and kept; it downloads; afresh drops it."""
    browser.open("?rings=4")
    damaged = "chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 9999\n"
    browser.js("localStorage.setItem('chinese-rings/game', arguments[0])", damaged)
    browser.driver.refresh()
    browser.wait_ready()
    kept = browser.text("kept-text")
    check(browser.js("return !document.getElementById('kept').hidden"), "the damage is not shown")
    check(kept.startswith("The saved game in this browser's storage cannot be read (line 6"), "said: " + kept)
    browser.click_ring(1)
    check(browser.stored() == damaged, "the damaged game was not kept")
    browser.driver.find_element("id", "kept-download").click()
    download = pathlib.Path(browser.downloads) / ("chinese-rings-%s-rings.save" % browser.text("title").split()[2])
    browser.wait(download.exists, "no download")
    check(download.read_text() == damaged, "downloaded: %r" % download.read_text())
    browser.driver.find_element("id", "kept-afresh").click()
    check(browser.js("return document.getElementById('kept').hidden"), "still refused after starting afresh")
    browser.click_ring(1)
    check(browser.stored() is not None and browser.stored() != damaged, "afresh is not saved")


def second_tab(browser, binary, locks):
    """Two tabs on the same save, moves made in both: one saves, the other plays unsaved and says so; the saving
    tab's reload takes its game up."""
    browser.open("?rings=4")
    check(browser.js("return navigator.locks !== undefined") == locks,
          "Web Locks: %r" % browser.js("return navigator.locks"))
    browser.click_ring(1)
    stored = browser.stored()
    first = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    second = browser.driver.current_window_handle
    browser.open("?rings=4")
    for tab, ring in ((second, 2), (first, 3), (second, 1)):  # each ring may move in each tab's game
        browser.driver.switch_to.window(tab)
        browser.click_ring(ring)
        said = browser.text("save")
        if tab == first:
            check(browser.stored() != stored, "the first page did not save its move: %r" % browser.stored())
            check(said == "Saved in this browser as you play.", "first page: " + said)
            stored = browser.stored()
        else:
            check(browser.stored() == stored, "the second page wrote the save: %r" % browser.stored())
            check(said.startswith("Not saved: A game in another tab holds the save"), "second page: " + said)
    browser.driver.switch_to.window(first)
    counts = browser.text("counts")
    browser.driver.get(browser.address + "?rings=3")
    browser.wait_ready()
    check((browser.text("counts"), browser.text("message")) == (counts, "Taken up where it was left: 2 moves made"),
          "after the reload: %r %r, before %r" % (browser.text("counts"), browser.text("message"), counts))
    check(browser.text("save") == "Saved in this browser as you play.", "after the reload: " + browser.text("save"))


def case_second_tab_looks_on(browser, binary):
    """A second page on a saved game that another page plays (the save claimed by a Web Lock) shows it as it
    stands, read again as the other changes it, plays no key on it and downloads it; Play it here takes the claim
    (the first page then shows the game as it stands and says so), and the first takes it up by itself once the
    second is closed."""
    looking = lambda: not browser.js("return document.getElementById('looking').hidden")  # noqa: E731
    browser.open("?rings=4")
    for ring in (1, 3, 1):
        browser.click_ring(ring)
    first = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    second = browser.driver.current_window_handle
    browser.open("?rings=4")
    browser.wait(looking, "the second page does not show the saved game")
    check(browser.text("looking-text") == "Another tab is playing this game: here it is as it stands, and Play it "
          "here takes it up", browser.text("looking-text"))
    check(browser.text("counts") == "Moves: 3   To go: 13", "the second page shows " + browser.text("counts"))
    check(browser.text("save") == "" and browser.text("message") == "", "said twice: %r %r" % (
        browser.text("save"), browser.text("message")))
    stored = browser.stored()
    browser.click_ring(1)
    refused = "Another tab is playing this game: Play it here takes it up"
    check((browser.text("message"), browser.text("counts"), browser.stored()) == (refused, "Moves: 3   To go: 13", stored),
          "a click on the second page: %r %r" % (browser.text("message"), browser.text("counts")))
    browser.driver.switch_to.window(first)
    browser.click_ring(2)
    counts = browser.text("counts")
    browser.driver.switch_to.window(second)
    browser.wait(lambda: browser.text("counts") == counts, "the second page still shows " + browser.text("counts"))
    browser.driver.find_element("id", "more").click()
    browser.driver.find_element("id", "download").click()
    download = pathlib.Path(browser.downloads) / "chinese-rings-4-rings.save"
    browser.wait(download.exists, "no download")
    check(download.read_text() == browser.stored(), "the download is not the saved game: %r" % download.read_text())
    browser.driver.find_element("id", "looking-play").click()
    browser.wait(lambda: not looking(), "Play it here did not take the game up")
    check(browser.text("save") == "Saved in this browser as you play.", "after Play it here: " + browser.text("save"))
    browser.click_ring(1)
    counts = browser.text("counts")
    check(counts.startswith("Moves: 5 ") and browser.stored() != stored, "the move is not saved")
    browser.driver.switch_to.window(first)
    browser.wait(looking, "the first page does not say that the game was taken")
    check(browser.text("looking-text").startswith("Another tab took this game up"), browser.text("looking-text"))
    browser.wait(lambda: browser.text("counts") == counts, "the first page shows " + browser.text("counts"))
    browser.driver.switch_to.window(second)
    browser.driver.close()
    browser.driver.switch_to.window(first)
    browser.wait(lambda: not looking(), "the first page did not take the game up once the second was closed")
    check(browser.text("save") == "Saved in this browser as you play.", "taken up again: " + browser.text("save"))
    browser.click_ring(1)
    check(browser.text("counts").startswith("Moves: 6 "), browser.text("counts"))


@over_http
def case_second_tab_unsaved_http(browser, binary):
    """Where the browser has no Web Locks (the save claimed in the storage), a second page on the same save plays
    unsaved and says so."""
    second_tab(browser, binary, False)


def case_storage_changed(browser, binary):
    """Between two moves the stored game is removed (by another tab, or the browser's tools), or written by
    another tab: the next move writes the game whole again, or stops saving and says why, never appending to a
    journal it did not write; a reload takes up what is stored."""
    other = "chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 0111\nm 0101\n"
    wrote = "Cannot save the game: another tab has written the saved game since"
    table = [  # what is done to the storage, then what the move says, what is stored, what the reload says
        ("localStorage.removeItem('chinese-rings/game')", "", "Saved in this browser as you play.", None,
         "Taken up where it was left: 3 moves made"),
        ("localStorage.setItem('chinese-rings/game', arguments[0]);"
         "localStorage.setItem('chinese-rings/game-writer', 'another-tab 1')", wrote, "Not saved: " + wrote, other,
         "Taken up where it was left: 2 moves made"),
    ]
    for change, message, save, stored, reloaded in table:
        browser.open("?rings=4")
        browser.js("localStorage.clear()")
        browser.open("?rings=4")
        browser.click_ring(1)
        browser.click_ring(3)
        before = browser.stored()
        browser.js(change, other)
        browser.click_ring(1)
        check((browser.text("message"), browser.text("save")) == (message, save),
              "after %s: %r %r" % (change, browser.text("message"), browser.text("save")))
        now = browser.stored()
        if stored is None:
            check(now is not None and now.startswith(before) and len(now) > len(before), "after %s: %r" % (change, now))
        else:
            check(now == stored, "after %s: %r" % (change, now))
        browser.driver.get(browser.address + "?rings=3")
        browser.wait_ready()
        check(browser.text("message") == reloaded, "after %s, the reload: %r" % (change, browser.text("message")))


def case_storage_full(browser, binary):
    """Storage that refuses writes: the game plays unsaved and says so."""
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };"""})
    browser.open("?rings=4")
    browser.click_ring(1)
    check(browser.text("message") == "Cannot save the game: the browser's storage is full", browser.text("message"))
    check(browser.text("save") == "Not saved: Cannot save the game: the browser's storage is full", browser.text("save"))
    browser.click_ring(1)
    check(browser.text("counts") == "Moves: 2   To go: 10", browser.text("counts"))


def case_save_to_terminal(browser, binary):
    """A downloaded save is taken up by the terminal's --continue; a terminal's save is loaded by the page."""
    browser.open("?rings=5")
    for ring in (1, 3, 1):
        browser.click_ring(ring)
    browser.driver.find_element("id", "more").click()
    browser.driver.find_element("id", "download").click()
    download = pathlib.Path(browser.downloads) / ("chinese-rings-%s-rings.save" % browser.text("title").split()[2])
    browser.wait(download.exists, "no download")
    state = tempfile.mkdtemp(prefix="rings-state-")
    (pathlib.Path(state) / "chinese-rings").mkdir()
    shutil.copy(download, pathlib.Path(state) / "chinese-rings" / "game")
    lines = plain(binary, ["p", "q"], rings=0, extra=["--continue"], state=state)
    check("Taken up where it was left: 3 moves made." in lines, "the terminal says %r" % lines)
    check("Rings 1, 2, 4 and 5 on. Goal: all off. 3 moves made, 18 to go." in lines, "the terminal says %r" % lines)
    # And back: the terminal game's save, two more moves, loaded by the page.
    plain(binary, ["1", "1"], rings=0, extra=["--continue"], state=state)
    saved = pathlib.Path(state) / "chinese-rings" / "game"
    browser.driver.find_element("id", "load").send_keys(str(saved))
    browser.wait(lambda: browser.text("counts") == "Moves: 5   To go: 18", "loaded: " + browser.text("counts"))
    check(browser.text("message") == "Taken up where it was left: 5 moves made", browser.text("message"))
    check(browser.stored() == saved.read_text(), "the loaded game is not stored as it was")


def case_load_refused(browser, binary):
    """A file that holds no saved game is refused with the terminal's reason, its bytes read as the terminal reads
    them: a NUL and what follows it, a binary file, a file larger than any save (refused by its size, unread)."""
    journal = b"chinese-rings saved game 3\nrings 4\nrule single\nstart 1111\ngoal 0000\nm 0111\n"
    files = [  # how each file is made
        lambda path: path.write_bytes(journal + b"\0junk\n"),
        lambda path: path.write_bytes(bytes(range(256)) * 100),
        lambda path: (path.write_bytes(journal), os.truncate(path, 70 * 1024 * 1024)),  # sparse
    ]
    browser.open("?rings=5")
    browser.click_ring(1)
    before = (browser.text("counts"), browser.stored())
    browser.driver.find_element("id", "more").click()
    for make in files:
        reason, saved = terminal_refusal(binary, make)
        browser.js("document.getElementById('message').textContent = ''")
        browser.driver.find_element("id", "load").send_keys(str(saved))
        browser.wait(lambda: browser.text("message") != "", "the load said nothing")
        check(browser.text("message") == "That file holds no saved game: " + reason,
              "the page says %r, the terminal %r" % (browser.text("message"), reason))
        check((browser.text("counts"), browser.stored()) == before, "the refused file changed the game")
        shutil.rmtree(saved.parent.parent)


def case_live_as_plain(browser, binary):
    """The live region says, change by change, the lines --plain says."""
    browser.open("?rings=4")
    commands = ["4", "h", "2", "u", "U", "r", "u", "x", "1", "4", "1", "2", "1", "3", "1", "2", "1"]
    terminal = plain(binary, [c for c in commands if c != "x"])
    heard = [browser.live()]
    for command in commands:
        browser.keys(command)
        heard.append(browser.live())
    wanted = [[terminal[0]]] + [[on_page(line)] for line in terminal[3:]]  # solved: no leaving line
    wanted.insert(8, ["That key does nothing here: ? or F1 shows the keys."])
    check(heard == wanted, "heard %s\nwanted %s" % (json.dumps(heard, indent=1), json.dumps(wanted, indent=1)))
    said = {  # positions as the rings that are on, undo and redo on or off and where they leave the rings, two
        # rings as "1 and 2"
        1: "Ring 4 cannot move: rings 1 and 2 must be off.",
        3: "Ring 2 off. Now rings 1, 3 and 4 on. 9 to go.",
        4: "Undone: ring 2 is back on. Now all on. 10 to go.",
        5: "Redone: ring 2 off again. Now rings 1, 3 and 4 on. 9 to go.",
        6: "Back at the start: u undoes the restart. Now all on. 10 to go.",
        12: "Ring 2 on. Now rings 1 to 3 on. 5 to go.",
    }
    for index, line in said.items():
        check(heard[index] == [line], "heard %r, wanted %r" % (heard[index], line))


def case_layouts(browser, binary):
    """From 360x640 to 1920x1080: no sideways scrolling, rings and buttons inside and apart."""
    for width, height in ((360, 640), (768, 1024), (1920, 1080)):
        for rings in (12, 4):
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            browser.open("?rings=%d" % rings)
            boxes = browser.js("""const box = (e) => { const r = e.getBoundingClientRect();
                    return [r.left, r.top, r.right, r.bottom]; };
                return {scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
                        rings: [...document.querySelectorAll('.ring')].map(box),
                        buttons: [...document.querySelectorAll('#buttons button')].map(box)};""")
            check(boxes["scroll"] <= boxes["width"], "%dx%d scrolls sideways: %s" % (width, height, boxes))
            everything = boxes["rings"] + boxes["buttons"]
            for box in everything:
                check(box[0] >= 0 and box[2] <= width and box[2] - box[0] >= 20 and box[3] - box[1] >= 20,
                      "%dx%d: outside or too small: %s" % (width, height, box))
            for i, a in enumerate(everything):
                for b in everything[i + 1:]:
                    apart = a[2] <= b[0] + 0.5 or b[2] <= a[0] + 0.5 or a[3] <= b[1] + 0.5 or b[3] <= a[1] + 0.5
                    check(apart, "%dx%d: %s overlaps %s" % (width, height, a, b))
            check(boxes["rings"][0][3] <= height, "%dx%d: the rings are not in view" % (width, height))
            browser.shot("page-%dx%d-%d.png" % (width, height, rings))


def case_watch_frames(browser, binary):
    """The Watch button shows the program's own frames, byte for byte, at the fastest pace: the run of -n and
    -u, and a walk from one position to another under the double move, as the command line asks for them."""
    runs = (
        (("7", "0", "", "", False), ["-n", "7"], 85),
        (("3", "1", "", "", False), ["-n", "3", "-u"], 5),
        (("7", "0", "0110100", "1011001", True), ["--from", "0110100", "--to", "1011001", "--double"], None),
    )
    browser.open("?rings=4")
    browser.driver.find_element("id", "more").click()
    browser.js("""window.frames = [];
        new MutationObserver((records) => { for (const r of records) for (const n of r.addedNodes)
            window.frames.push(n.textContent); }).observe(document.getElementById('frame'), {childList: true});""")
    for (rings, way, start, goal, double), argv, count in runs:
        browser.js("window.frames = []; const byId = (id) => document.getElementById(id);"
                   "byId('pace').value = '0'; byId('watch-rings').value = arguments[0];"
                   "byId('watch-way').value = arguments[1]; byId('watch-from').value = arguments[2];"
                   "byId('watch-to').value = arguments[3]; byId('watch-double').checked = arguments[4];",
                   rings, way, start, goal, double)
        browser.driver.find_element("id", "watch").click()
        browser.wait(lambda: browser.text("watch-stop") == "Back to the game", "the run never ended")
        frames = browser.js("return window.frames")
        own = subprocess.run([binary] + argv + ["-d", "0"], capture_output=True, text=True, timeout=60).stdout
        check(count is None or len(frames) == count, "%r: %d frames" % (argv, len(frames)))
        check(len(frames) > 1 and "".join(frames) == own, "%r: the frames differ from the program's" % argv)
        check(browser.js("return getComputedStyle(document.getElementById('frame')).whiteSpace") == "pre", "not pre")
        browser.driver.find_element("id", "watch-stop").click()


def case_click_hits_its_ring(browser, binary):
    """What a click reaches at the middle of each ring's hoop, on the bar or hanging below it, is that ring's
    button, at three window sizes and three ring counts."""
    for width, height in ((360, 640), (768, 1024), (1600, 900)):
        browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        for query in ("?rings=2", "?rings=7&from=1010011", "?rings=12&from=110011001011"):
            browser.open(query)
            hits = browser.js("""return [...document.querySelectorAll('.ring')].map((button) => {
                    const r = button.querySelector('ellipse').getBoundingClientRect();
                    const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    const ring = hit && hit.closest('.ring');
                    return ring ? Number(ring.dataset.ring) : null; });""")
            check(hits == list(range(1, len(hits) + 1)), "%dx%d %s: the middles reach %s" % (width, height, query, hits))


def case_focus_is_the_chosen_ring(browser, binary):
    """Right then Space with the focus on a ring, on a button, nowhere: the arrow chooses the next ring and the
    focus on a ring goes with it, so that Space moves the ring it said was chosen; on a button Space presses it."""
    from selenium.webdriver.common.action_chains import ActionChains
    table = [  # where the focus is, where it is after Right, the message and counts after Space
        ("document.querySelector('.ring.chosen').focus()", "ring 2", "", "Moves: 1   To go: 9"),
        ("[...document.querySelectorAll('#buttons button')].find((b) => b.dataset.key == 104).focus()", "button 104",
         "Hint: take ring 2 off", "Moves: 0   To go: 10"),
        ("document.activeElement.blur()", "body", "", "Moves: 1   To go: 9"),
    ]
    where = """const e = document.activeElement;
        return e.dataset.ring ? 'ring ' + e.dataset.ring : e.dataset.key ? 'button ' + e.dataset.key
            : e.tagName.toLowerCase();"""
    for focus, focused, message, counts in table:
        browser.js("localStorage.clear()")
        browser.open("?rings=4")
        browser.js(focus)
        ActionChains(browser.driver).send_keys("\ue014").perform()  # Right
        check(browser.text("message") == "Ring 2 chosen: Space or Enter moves it", browser.text("message"))
        check(browser.js(where) == focused, "after Right from %s the focus is on %s" % (focus, browser.js(where)))
        tabbable = browser.js("return [...document.querySelectorAll('.ring')].filter((r) => r.tabIndex === 0)"
                              ".map((r) => r.dataset.ring)")
        check(tabbable == ["2"], "the rings in the tab order: %r" % tabbable)
        ActionChains(browser.driver).send_keys(" ").perform()
        check((browser.text("message"), browser.text("counts")) == (message, counts),
              "Space with the focus on %s: %r %r" % (focused, browser.text("message"), browser.text("counts")))
        if counts == "Moves: 1   To go: 9":
            check(browser.live() == ["Ring 2 off. Now rings 1, 3 and 4 on. 9 to go."], "live: %r" % browser.live())


def case_bad_addresses(browser, binary):
    """An address the page cannot play is said in the page's own words, on the page and in the live region, and
    kept as it was written; the usual game is begun instead. Names are read in any case and values decoded."""
    instead = ". Here is a game of 7 rings instead"
    table = [  # the address, what the page says (empty: nothing), the title
        ("?rings=13", "A game has at most 12 rings, not \u201c13\u201d" + instead, "7 rings"),
        ("?rings=0", "A game has 1 to 12 rings, and \u201c0\u201d is not a number of them" + instead, "7 rings"),
        ("?rings=abc", "A game has 1 to 12 rings, and \u201cabc\u201d is not a number of them" + instead, "7 rings"),
        ("?rings=", "The number of rings is missing: a game has 1 to 12" + instead, "7 rings"),
        ("?rings=9&from=1111", "The start \u201c1111\u201d has 4 rings, but the game has 9" + instead, "7 rings"),
        ("?to=01x1", "The goal \u201c01x1\u201d is not a position: one digit a ring, 1 for on and 0 for off" + instead,
         "7 rings"),
        ("?from=0000&to=0000", "The start is the goal: there is nothing to do" + instead, "7 rings"),
        ("?rings=%35", "", "5 rings"),
        ("?RINGS=5", "", "5 rings"),
    ]
    for query, said, rings in table:
        browser.open(query)
        shown = "" if browser.js("return document.getElementById('problem').hidden") else browser.text("problem")
        check(shown == said, "%s: the page says %r" % (query, shown))
        check(browser.text("title") == "Chinese rings, %s: take them all off" % rings, query + ": " + browser.text("title"))
        live = browser.live()
        check(live[:1] == [said + "."] if said else not any("ring" in line and "12" in line for line in live[:-1]),
              "%s: the live region says %r" % (query, live))
        address = browser.js("return location.search")
        check(address == query if said else address == "?rings=5", "%s: the address is now %r" % (query, address))
        check("chinese-rings" not in shown and "--" not in shown, "%s: terminal words %r" % (query, shown))


def saved_four(browser):
    """A 4-ring game with one move made, saved: its stored text."""
    browser.js("localStorage.clear()")
    browser.open("?rings=4")
    browser.click_ring(1)
    check(browser.stored() is not None, "the 4-ring game is not saved")
    return browser.stored()


def case_size_choice(browser, binary):
    """The size choice beside the buttons begins a new game, From optional: the game in play stays saved until the
    new game's first move, with the page's warning; a refused choice keeps the game in play and its save, and says
    why on the page and in the live region."""
    replaces = "A game left unfinished is saved: a reload takes it up. Your first move here replaces it."
    refused = "The start \u201c1111\u201d has 4 rings, but the game has 9. The game in play goes on"
    table = [  # rings, double, From, the title after, the message after, whether the new game is begun
        (9, False, "", "Chinese rings, 9 rings: take them all off", replaces, True),
        (5, False, "10110", "Chinese rings, 5 rings: take them all off", replaces, True),
        (3, True, "", "Chinese rings, 3 rings with the double move: take them all off", replaces, True),
        (9, False, "1111", "Chinese rings, 4 rings: take them all off", refused, False),
    ]
    for rings, double, start, title, message, begun in table:
        before = saved_four(browser)
        check(browser.js("return document.getElementById('new-from').value") == "", "From is filled in")
        check(browser.js("return document.getElementById('choose-rings').value") == "4", "the choice is not 4")
        if start:
            browser.driver.find_element("id", "more").click()
            browser.driver.find_element("id", "new-from").send_keys(start)
        browser.js("document.getElementById('choose-rings').value = arguments[0];"
                   "document.getElementById('choose-double').checked = arguments[1]", str(rings), double)
        browser.driver.find_element("id", "choose-new").click()
        row = "%d rings from %r" % (rings, start)
        check((browser.text("title"), browser.text("message")) == (title, message),
              "%s: %r %r" % (row, browser.text("title"), browser.text("message")))
        check(browser.live()[-1] == message if begun else browser.live() == [message + "."],
              "%s: live %r" % (row, browser.live()))
        check(browser.stored() == before, "%s: the saved game changed before the first move" % row)
        check(browser.text("counts").startswith("Moves: 0" if begun else "Moves: 1"), row + ": " + browser.text("counts"))
        browser.click_ring(1)
        wanted = "rings %d\n" % (rings if begun else 4)
        check(wanted in browser.stored() and browser.stored() != before, "%s: after a move %r" % (row, browser.stored()))


def case_help_focus(browser, binary):
    """Esc after Help puts the focus back where it was; the help's top is in view as it opens on a phone; a click
    outside the help closes it and does nothing else."""
    from selenium.webdriver.common.action_chains import ActionChains
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 360, "height": 640, "deviceScaleFactor": 1, "mobile": True})
    shown = "return !document.getElementById('help').hidden"
    where = "const e = document.activeElement; return e.dataset.ring ? 'ring ' + e.dataset.ring : e.id || e.dataset.key"
    table = [  # where the focus is, how the help opens
        ("document.querySelector('#buttons [data-key=\"63\"]').focus()", " ", "63"),
        ("document.querySelector('.ring.chosen').focus()", "?", "ring 1"),
    ]
    for focus, opens, focused in table:
        browser.open("?rings=7")
        browser.js(focus)
        ActionChains(browser.driver).send_keys(opens).perform()
        check(browser.js(shown), "no help from %s" % focused)
        top = browser.js("return document.getElementById('help-title').getBoundingClientRect().top")
        check(0 <= top < 640, "the help's heading at %r, out of view" % top)
        ActionChains(browser.driver).send_keys("\ue00c").perform()  # Esc
        check(not browser.js(shown), "the help stays after Esc")
        check(browser.js(where) == focused, "after Esc the focus is on %r, not %s" % (browser.js(where), focused))
    browser.keys("?")
    counts = browser.text("counts")
    for outside in ("title", "rings"):
        browser.keys("?")
        browser.driver.find_element("id", outside).click()
        check(not browser.js(shown), "a click on %s leaves the help up" % outside)
        check(browser.text("counts") == counts and browser.text("message") == "",
              "a click on %s did more: %r %r" % (outside, browser.text("counts"), browser.text("message")))


def case_solved_offers(browser, binary):
    """At the goal the rings are drawn as done, a click on one says so in the page's words, and Play again and One
    ring more are in view beside the size choice."""
    rings = shortest_rings(binary, 3)
    browser.open("?rings=3")
    offers = "return [...document.querySelectorAll('#offers button')].filter((b) => b.offsetParent).map((b) => b.textContent)"
    check(browser.js(offers) == [], "offers before the goal: %r" % browser.js(offers))
    for ring in rings:
        browser.click_ring(ring)
    check(browser.text("counts") == "Moves: 5   To go: 0", browser.text("counts"))
    check(browser.js("return document.getElementById('rings').classList.contains('solved')"), "not drawn as solved")
    check(browser.js(offers) == ["Play again", "One ring more"], "offers: %r" % browser.js(offers))
    check(browser.js("return document.getElementById('choose').offsetParent !== null"), "no size choice in view")
    in_view = browser.js("""return [...document.querySelectorAll('#offers button')].every((b) => {
        const r = b.getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight; })""")
    check(in_view, "the offers are out of view")
    browser.click_ring(2)
    said = "Solved: no ring moves now. Play again, or take one ring more"
    check((browser.text("message"), browser.live()) == (said, [said + "."]),
          "a click at the goal: %r %r" % (browser.text("message"), browser.live()))
    table = [("Play again", "Chinese rings, 3 rings: take them all off"),
             ("One ring more", "Chinese rings, 4 rings: take them all off")]
    for offer, title in table:
        for ring in rings if offer == "One ring more" else ():
            browser.click_ring(ring)
        browser.driver.find_element("xpath", "//div[@id='offers']/button[text()='%s']" % offer).click()
        check((browser.text("title"), browser.text("counts")[:8]) == (title, "Moves: 0"),
              "%s: %r %r" % (offer, browser.text("title"), browser.text("counts")))
        check(browser.js(offers) == [], "%s: offers stay %r" % (offer, browser.js(offers)))
        check(browser.js("return document.getElementById('choose-rings').value") == title.split()[2],
              "%s: the size choice is not the game's" % offer)


def case_link_with_a_save(browser, binary):
    """An address that asks for another game than the saved one: the saved game, and the page offers both in words
    that name them; the link's game keeps the saved one until its first move."""
    link = "?rings=9&from=110110100&double"
    table = [  # the choice, the title after, the address after
        ("link-play", "Chinese rings, 9 rings with the double move: take them all off", link),
        ("link-keep", "Chinese rings, 4 rings: take them all off", "?rings=4"),
    ]
    for choice, title, address in table:
        before = saved_four(browser)
        browser.open(link)
        check(browser.text("title") == "Chinese rings, 4 rings: take them all off", "opened " + browser.text("title"))
        check(not browser.js("return document.getElementById('link').hidden"), "no word of the saved game")
        texts = (browser.text("link-text"), browser.text("link-play"), browser.text("link-keep"))
        check(texts == ("The link asks for a 9-ring game with the double move, and your 4-ring game is saved here.",
                        "Play the 9-ring game with the double move from the link (your 4-ring game stays saved "
                        "until its first move)", "Go on with your 4-ring game"), "offered %r" % (texts,))
        check(texts[0] in browser.live(), "the live region: %r" % browser.live())
        check(browser.js("return location.search") == link, "the address became " + browser.js("return location.search"))
        browser.driver.find_element("id", choice).click()
        check(browser.text("title") == title, "%s: %r" % (choice, browser.text("title")))
        check(browser.js("return document.getElementById('link').hidden"), choice + ": the offer stays")
        check(browser.js("return location.search") == address, "%s: %s" % (choice, browser.js("return location.search")))
        check(browser.stored() == before, choice + ": the saved game changed")


def case_narrow_labels(browser, binary):
    """At 320 and 360 px, and with the text at 200%, 12 rings with ring 11 chosen and everything open: every ring's
    drawing at one height, each label on one line and apart from the others, no sideways scroll."""
    from selenium.webdriver.common.action_chains import ActionChains
    for width in (320, 360):
        for text in ("100%", "200%"):
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                           {"width": width, "height": 640, "deviceScaleFactor": 1, "mobile": True})
            browser.js("localStorage.clear()")
            browser.open("?rings=12")
            browser.js("document.documentElement.style.fontSize = arguments[0]", text)
            browser.js("document.querySelector('.ring.chosen').focus()")
            ActionChains(browser.driver).send_keys("\ue014" * 10).perform()  # Right, to ring 11
            check(browser.js("return document.querySelector('.ring.chosen').dataset.ring") == "11", "not ring 11")
            browser.js("document.getElementById('more').open = true")
            ActionChains(browser.driver).send_keys("?").perform()
            laid = browser.js("""const text = (e) => { const range = document.createRange();
                    range.selectNodeContents(e); const r = range.getBoundingClientRect();
                    return [r.left, r.top, r.right, r.bottom, range.getClientRects().length]; };
                return {scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
                        drawings: [...document.querySelectorAll('.ring svg')].map((s) => {
                            const r = s.getBoundingClientRect(); return [r.top, r.height]; }),
                        labels: [...document.querySelectorAll('.ring .number')].map(text)};""")
            where = "%d px, text %s" % (width, text)
            check(laid["scroll"] <= laid["width"], "%s: scrolls sideways (%d > %d)" % (where, laid["scroll"], laid["width"]))
            check(len({(round(top, 1), round(height, 1)) for top, height in laid["drawings"]}) == 1, "%s: drawings at %s" % (where, laid["drawings"]))
            labels = laid["labels"]
            check(all(label[4] == 1 for label in labels), "%s: a label wraps: %s" % (where, labels))
            for left, right in zip(labels, labels[1:]):
                check(left[2] <= right[0], "%s: labels overlap: %s %s" % (where, left, right))
            browser.shot("narrow-%d-%s.png" % (width, text.rstrip("%")))


def case_marks_not_colour_alone(browser, binary):
    """A ring that may move, and the chosen one, carry a mark beside the colour; the legend in view says what the
    marks and the road's letters mean."""
    for query in ("?rings=5", "?rings=4&from=0100&double"):
        browser.open(query)
        rings = browser.js("""return [...document.querySelectorAll('.ring')].map((b) => ({name: b.getAttribute('aria-label'),
            chosen: b.classList.contains('chosen'), mark: b.querySelector('.mark') ? b.querySelector('.mark').textContent
            : null, shown: b.querySelector('.mark') ? b.querySelector('.mark').getBBox().width > 0 : false}))""")
        for ring in rings:
            wanted = ("+" if ring["name"].endswith("may move") else "d" if ring["name"].endswith("ring 1") else "") + \
                ("*" if ring["chosen"] else "")
            check(ring["mark"] == wanted and (ring["shown"] or not wanted), "%s: %s" % (query, ring))
        legend = browser.text("legend")
        marks = ["+ may move now", "* chosen", "S is the start", "G the goal"] + (["d moves only with ring 1"]
                                                                                   if "double" in query else [])
        check(all(mark in legend for mark in marks), "%s: the legend says %r" % (query, legend))
        check(browser.js("const r = document.getElementById('legend').getBoundingClientRect();"
                         "return r.height > 0 && r.bottom <= innerHeight"), query + ": the legend is out of view")


def case_names_and_shortcuts(browser, binary):
    """The document's title is the game's; each button is named once, by its text, with its key as
    aria-keyshortcuts, u and U told apart; the download's name says what it is."""
    browser.open("?rings=6&double")
    check(browser.js("return document.title") == browser.text("title"), "title: " + browser.js("return document.title"))
    buttons = {button.get_attribute("data-key"): (button.accessible_name, button.get_attribute("aria-keyshortcuts"))
               for button in browser.driver.find_elements("css selector", "#buttons button")}
    table = [("117", ("Undo", "U")), ("85", ("Redo", "Shift+U")), ("104", ("Hint", "H")), ("63", ("Help", "?"))]
    for button, wanted in table:
        check(buttons.get(button) == wanted, "%s: %r" % (button, buttons.get(button)))
    browser.click_ring(1)
    browser.driver.find_element("id", "more").click()
    browser.driver.find_element("id", "download").click()
    download = pathlib.Path(browser.downloads) / "chinese-rings-6-rings.save"
    browser.wait(download.exists, "no download named %s: %s" % (download.name, os.listdir(browser.downloads)))


def case_tab_during_solve(browser, binary):
    """Tab while the solve plays stops it, and moves the focus as it always does."""
    from selenium.webdriver.common.action_chains import ActionChains
    browser.open("?rings=8")
    browser.js("document.getElementById('pace').value = '250'")
    browser.click_button("solve")
    browser.wait(lambda: "solve key" in browser.text("counts"), "the solve never moved")
    before = browser.js("return document.activeElement.outerHTML")
    ActionChains(browser.driver).send_keys("\ue004").perform()  # Tab
    check(browser.text("message") == "Stopped: the rings are yours again", browser.text("message"))
    check(browser.js("return document.activeElement.outerHTML") != before, "the focus did not move")


def case_site_installs_and_plays_offline(browser, binary):
    """The site beside the page (site/), served by http.server on 127.0.0.1: the browser finds it installable, its
    policy allows the manifest and the worker from the site alone, and once the server is gone a reload plays the
    game from the worker's cache, the address's game too."""
    site = browser.page.parent / "site"
    check((site / "index.html").exists(), "no site beside the page at %s" % site)
    manifest = json.loads((site / "manifest.webmanifest").read_text())
    sizes = sorted(icon["sizes"] for icon in manifest["icons"])
    check(sizes == ["192x192", "512x512"] and manifest["display"] == "standalone" and manifest["start_url"],
          "manifest: %r" % manifest)
    for icon in manifest["icons"]:
        check((site / icon["src"]).read_bytes()[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG: " + icon["src"])
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        browser.driver.get(address + "?rings=5")
        browser.wait_ready()
        browser.driver.set_script_timeout(20)
        check(browser.driver.execute_async_script("navigator.serviceWorker.ready.then((r) => arguments[0](!!r.active))"),
              "the service worker never became active")
        errors = browser.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        check(errors == [], "not installable: %r" % errors)
        policy = browser.js("return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        check("manifest-src 'self'" in policy and "worker-src 'self'" in policy and "'unsafe-inline'" not in policy,
              "policy: " + policy)
        check(browser.errors() == [], "console errors: %r" % browser.errors())
    finally:
        server.shutdown()
        server.server_close()
    browser.driver.get(address + "?rings=6")
    browser.wait_ready()
    check(browser.text("title") == "Chinese rings, 6 rings: take them all off", "offline: " + browser.text("title"))
    browser.click_ring(1)
    check(browser.text("counts").startswith("Moves: 1 "), "offline: " + browser.text("counts"))
    one_file = browser.page.read_text()
    check("manifest" not in one_file.split("<style>")[0] and "serviceWorker" not in one_file,
          "the one file links a manifest or a worker")


def axe_script():
    """npm's axe-core, as tools/install-deps installs it (npm install -g), or None."""
    try:
        root = subprocess.run(["npm", "root", "-g"], capture_output=True, text=True, timeout=60).stdout.strip()
    except OSError:
        return None
    path = pathlib.Path(root) / "axe-core" / "axe.min.js"
    return path.read_text() if root and path.exists() else None


def case_accessibility(browser, binary):
    """axe-core's checks over the page's states: a game begun, the help up, a move refused, everything open, an
    address refused, a saved game in the way of the address's, the goal with its offers, dark mode; a violation
    fails."""
    axe = axe_script()
    if axe is None:
        if os.environ.get("CI"):
            fail("npm's axe-core is missing: tools/install-deps installs it")
        print("not run: npm's axe-core is missing")
        sys.exit(SKIP)
    from selenium.webdriver.common.action_chains import ActionChains
    click = lambda element_id: browser.driver.find_element("id", element_id).click()  # noqa: E731
    states = [  # the state's name, the address, then what is done
        ("begun", "?rings=7", lambda: None),
        ("help", "?rings=5&double", lambda: ActionChains(browser.driver).send_keys("?").perform()),
        ("refused move", "?rings=4", lambda: browser.click_ring(4)),
        ("everything open", "?rings=12", lambda: click("more")),
        ("address refused", "?rings=13", lambda: None),
        ("saved game in the way", "?rings=4", lambda: (browser.click_ring(1), browser.open("?rings=6&double"))),
        ("goal", "?rings=2", lambda: [browser.click_ring(ring) for ring in (2, 1)]),
    ]
    browser.driver.set_script_timeout(60)
    for dark in (False, True):
        browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-color-scheme", "value": "dark" if dark else "light"}]})
        for name, query, act in states:
            browser.js("localStorage.clear()")
            browser.open(query)
            act()
            browser.js(axe)
            found = browser.driver.execute_async_script("""const done = arguments[arguments.length - 1];
                axe.run(document).then((result) => done(result.violations.map((v) => v.id + ': ' +
                    v.nodes.map((n) => n.target.join(' ')).join(', ')))).catch((error) => done(['axe: ' + error]));""")
            check(found == [], "%s%s: %s" % (name, " (dark)" if dark else "", found))


def case_watch_draws_rings(browser, binary):
    """The Watch starts with the game in play's rings and rule, draws each of the program's frames with the page's
    rings under the frame's own header line, and its live region says the latest header once a second at most."""
    browser.open("?rings=9&from=110110100&double")
    browser.driver.find_element("id", "more").click()
    chosen = browser.js("return [document.getElementById('watch-rings').value, "
                        "document.getElementById('watch-double').checked]")
    check(chosen == ["9", True], "the Watch would start with %r" % chosen)
    browser.js("""window.seen = []; window.heard = [];
        new MutationObserver(() => window.seen.push([document.getElementById('frame-header').textContent,
            [...document.querySelectorAll('#watch-drawing ellipse')].map((e) => e.getAttribute('cy') === '60' ? '1'
            : '0').join(''), document.getElementById('frame').textContent]))
            .observe(document.getElementById('frame'), {childList: true});
        new MutationObserver(() => window.heard.push([performance.now(), document.getElementById('watch-live')
            .textContent])).observe(document.getElementById('watch-live'), {childList: true});
        document.getElementById('pace').value = '0';""")
    browser.driver.find_element("id", "watch").click()
    browser.wait(lambda: browser.text("watch-stop") == "Back to the game", "the run never ended")
    own = subprocess.run([binary, "-n", "9", "--double", "-d", "0"], capture_output=True, text=True, timeout=60).stdout
    frames = []  # each frame's lines, from its header on
    for line in own.split("\n"):
        if " ------- " in line:
            frames.append([])
        if frames:
            frames[-1].append(line)
    seen = browser.js("return window.seen")
    check(len(seen) == len(frames) > 1, "%d frames drawn, the program's %d" % (len(seen), len(frames)))
    for (header, drawn, text), lines in zip(seen, frames):
        on = "".join("1" if c == "O" else "0" for c in lines[2].ljust(9))
        check(header == lines[0] and drawn == on, "frame %r drawn as %r %r" % (lines[0], header, drawn))
        check(text.strip("\n") == "\n".join(lines).strip("\n"), "the frame's text differs: %r" % text)
    browser.driver.find_element("id", "watch-stop").click()
    browser.js("window.heard = []; window.seen = []; const byId = (id) => document.getElementById(id);"
               "byId('pace').value = '100'; byId('watch-rings').value = '4'; byId('watch-double').checked = false;")
    browser.driver.find_element("id", "watch").click()
    browser.wait(lambda: browser.text("watch-stop") == "Back to the game", "the run never ended", 30)
    time.sleep(1.2)
    drawn = [position for _, position, _ in browser.js("return window.seen")]
    check(drawn[:3] == ["1011", "0011", "0010"] and drawn[-1] == "0000", "the 4-ring run drawn as %r" % drawn)
    heard = browser.js("return window.heard")
    check(heard and heard[-1][1].startswith("010 -------"), "the last frame was never said: %r" % heard)
    gaps = [later[0] - earlier[0] for earlier, later in zip(heard, heard[1:])]
    check(all(gap >= 950 for gap in gaps) and len(heard) >= 2, "said at gaps of %r ms: %r" % (gaps, heard))


def case_load_has_a_way_back(browser, binary):
    """A file loaded over a game in play offers the way back to that game, which is taken up and saved again; over
    a game not begun it offers none."""
    state = tempfile.mkdtemp(prefix="rings-state-")
    plain(binary, ["1", "3"], rings=6, state=state)
    saved = pathlib.Path(state) / "chinese-rings" / "game"
    table = [  # the moves made before the load, whether a way back is offered
        ((1, 3, 1), True),
        ((), False),
    ]
    for moves, offered in table:
        browser.js("localStorage.clear()")
        browser.open("?rings=4")
        for ring in moves:
            browser.click_ring(ring)
        counts = browser.text("counts")
        browser.driver.find_element("id", "more").click()
        browser.driver.find_element("id", "load").send_keys(str(saved))
        browser.wait(lambda: browser.text("title").startswith("Chinese rings, 6 rings"), "not loaded: " +
                     browser.text("title"))
        shown = not browser.js("return document.getElementById('back').hidden")
        check(shown == offered, "after %r moves the way back is %s" % (moves, "offered" if shown else "not offered"))
        if offered:
            check(browser.text("back") == "Back to your 4-ring game", browser.text("back"))
            browser.driver.find_element("id", "back").click()
            check((browser.text("title"), browser.text("counts")) == ("Chinese rings, 4 rings: take them all off",
                                                                       counts), "back: " + browser.text("counts"))
            check("rings 4\n" in browser.stored(), "the game back is not saved: %r" % browser.stored())
            check(browser.js("return document.getElementById('back').hidden"), "the way back stays offered")
        browser.driver.find_element("id", "more").click()
    shutil.rmtree(state)


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(CASES))
        return 0
    page, binary, case, artefacts = sys.argv[1:]
    missing = missing_tools()
    if missing:
        print("not run: %s is missing" % missing)
        return 1 if os.environ.get("CI") else SKIP
    page = pathlib.Path(page).resolve()
    check(page.exists(), "no page at %s: make web builds it" % page)
    artefacts = pathlib.Path(artefacts)
    artefacts.mkdir(parents=True, exist_ok=True)
    browser = Browser(page, artefacts)
    try:
        CASES[case](browser, binary)
    except Exception:
        browser.shot("failed-%s.png" % case)
        raise
    finally:
        browser.close()
    print("passed:", case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
