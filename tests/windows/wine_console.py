"""The Windows build under Wine in a real terminal (a tmux pane), checked on
the screen as a person sees it: each frame alone on a cleared screen, every
header in order, the cursor hidden during the run, keys typed during the run
neither shown nor ending the wait, and the terminal's settings as before."""
import fcntl
import os
import shlex
import shutil
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from expected import run_frames, step_frames  # noqa: E402

PROMPT = "Press any key to continue . . ."
SHELL_PROMPT = "$ "


CYRILLIC_FOLDER = "Данные"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Pane:
    """A bash in an 80x24 tmux pane on a server of its own."""
    opened = 0

    def __init__(self, env):
        Pane.opened += 1  # a server of its own each, not one still shutting down
        self.socket = "chinese-rings-wine-%d-%d" % (os.getpid(), Pane.opened)
        self.lines = 24
        self.tmux(["new-session", "-d", "-s", "wine", "-x", "80", "-y", "24",
                   "env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"])
        self.tty = self.tmux(["display", "-p", "-t", "wine", "#{pane_tty}"]).strip()
        self.wait_for(lambda screen: screen[0] == SHELL_PROMPT.rstrip(), 10, "no shell prompt")
        exports = " ".join("%s=%s" % (name, shlex.quote(env[name])) for name in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"))
        self.type("export %s; clear" % exports, enter=True)
        self.wait_for(lambda screen: screen[0] == SHELL_PROMPT.rstrip() and not any(screen[1:]), 10, "no clear screen")

    def tmux(self, argv):
        return subprocess.run(["tmux", "-L", self.socket] + argv, capture_output=True, text=True, check=True).stdout

    def type(self, text, enter=False):
        self.tmux(["send-keys", "-t", "wine", "-l", text])
        if enter:
            self.tmux(["send-keys", "-t", "wine", "Enter"])

    def resize(self, columns, lines):
        self.tmux(["resize-window", "-t", "wine", "-x", str(columns), "-y", str(lines)])
        self.lines = lines
        # nothing is started in the pane before its terminal has the new size
        deadline = time.monotonic() + 5
        while self.size() != (lines, columns):
            check(time.monotonic() < deadline, "the pane is %r, not %dx%d" % (self.size(), columns, lines))
            time.sleep(0.05)

    def size(self):
        fd = os.open(self.tty, os.O_RDWR | os.O_NOCTTY)
        try:
            return struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, bytes(8)))[:2]
        finally:
            os.close(fd)

    def given_back(self, before, what):
        """Waits until the cursor shows and the settings are as before: Wine's console draws the
        last of the program's screen on its own, so that may come after the shell's next line, and on a
        loaded machine the shell takes its terminal back seconds after."""
        deadline = time.monotonic() + 15
        while not (self.sample()[1] and self.settings() == before):
            check(time.monotonic() < deadline, "cursor or settings not given back after %s: cursor %s, settings %s"
                  % (what, "shown" if self.sample()[1] else "hidden",
                     "as before" if self.settings() == before else "%r, before %r" % (self.settings(), before)))
            time.sleep(0.05)

    def key(self, name):
        self.tmux(["send-keys", "-t", "wine", name])

    def sample(self):
        """The screen's lines (24, blanks below a smaller window), without trailing blanks, and whether the
        cursor shows."""
        out = self.tmux(["capture-pane", "-p", "-t", "wine", ";", "display", "-p", "-t", "wine", "#{cursor_flag}"])
        lines = out.split("\n")
        return [line.rstrip() for line in lines[:self.lines]] + [""] * (24 - self.lines), lines[self.lines] == "1"

    def wait_for(self, done, seconds, message):
        deadline = time.monotonic() + seconds
        while True:
            screen, _ = self.sample()
            if done(screen):
                return screen
            check(time.monotonic() < deadline, "%s; screen: %r" % (message, screen))
            time.sleep(0.05)

    def settings(self):
        fd = os.open(self.tty, os.O_RDWR | os.O_NOCTTY)
        try:
            return termios.tcgetattr(fd)
        finally:
            os.close(fd)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def frame_lines(frame):
    return [line.rstrip() for line in frame.decode().split("\n")[:4]]


def watch_run(pane, frames, typed_at):
    """Samples the screen until the prompt; returns the headers in the order seen."""
    by_header = {frame_lines(frame)[0]: frame_lines(frame) for frame in frames}
    seen = []
    deadline = time.monotonic() + len(frames) * 2 + 20
    suspect = None
    while True:
        screen, cursor = pane.sample()
        if PROMPT in "\n".join(screen):
            return seen, screen
        check(time.monotonic() < deadline, "no prompt; screen: %r" % screen)
        header = screen[0]
        if header in by_header:
            alone = screen[:4] == by_header[header] and not any(screen[4:])
            if not alone:  # a screen caught half redrawn passes; one that stays so does not
                check(suspect != screen, "frame %r not alone on a cleared screen: %r" % (header, screen))
                suspect = screen
                continue
            suspect = None
            # the cursor comes back with the last frame, just before the prompt
            check(not cursor or header == frame_lines(frames[-1])[0], "cursor shown during frame %r" % header)
            if not seen or seen[-1] != header:
                seen.append(header)
                if len(seen) in typed_at:
                    pane.type("typed")
                    pane.key("Enter")
                    pane.key("Up")
        time.sleep(0.02)


def run(pane, exe, wine, argv):
    pane.type("%s %s %s; echo status=$?" % (wine, exe, " ".join(argv)), enter=True)


def clear(pane):
    pane.type("clear", enter=True)
    pane.wait_for(lambda s: s[0] == SHELL_PROMPT.rstrip() and not any(s[1:]), 5, "no clear screen")


def check_step(w):
    """--step: the start first, each key one more frame, an arrow one key, then the prompt; q ends at once;
    Esc ends a paced run."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before
    guided = step_frames("111", run_frames(3))
    frames = [frame_lines(frame) for frame in guided]
    clear(pane)
    run(pane, exe, wine, ["-n", "3", "--step"])
    for shown, key in ((0, "x"), (1, "Right"), (2, "F1"), (3, "Space"), (4, "y"), (5, "z")):
        pane.wait_for(lambda s: s[:4] == frames[shown], 10, "frame %d not shown" % (shown + 1))
        time.sleep(0.5)
        screen, _ = pane.sample()
        check(screen[:4] == frames[shown], "went on without a key: %r" % screen)
        check(PROMPT not in screen, "prompted before the last frame's key: %r" % screen)
        pane.key(key)
    pane.wait_for(lambda s: s[4:7] == guided[-1].decode().split("\n")[4:7] and s[7] == PROMPT, 3,
                  "no ruler, guide line and prompt after the last frame's key")
    pane.type("k")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "a key did not end it")
    check("status=0" in screen, "exit status: %r" % screen)
    clear(pane)
    run(pane, exe, wine, ["-n", "3", "-s"])
    pane.wait_for(lambda s: s[:4] == frames[0], 10, "the step run did not start")
    for key, shown in (("Left", 0), ("Right", 1), ("Space", 2), ("Left", 1), ("BSpace", 0), ("b", 0), ("Enter", 1)):
        pane.key(key)
        pane.wait_for(lambda s: s[:4] == frames[shown] and s[6].startswith(("start", "move %d " % shown)), 10,
                      "after %s, frame %d not shown" % (key, shown))
    pane.type("q")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 3, "q did not end it")
    check("status=0" in screen and screen[:4] == frames[1], "after q: %r" % screen)
    check("Left at move 1 of 5 (rings 011): chinese-rings --from 011 --step" in screen,
          "no leaving line: %r" % screen)
    pane.given_back(before, "the step run")
    clear(pane)
    run(pane, exe, wine, ["-n", "3", "-d", "5000"])
    pane.wait_for(lambda s: s[0].startswith("001 -------"), 10, "the paced run did not start")
    pane.type("x")
    time.sleep(0.5)
    check(not any(line.startswith("status=") for line in pane.sample()[0]), "a key that is not q ended the run")
    pane.key("Escape")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 3, "Esc did not end the run")
    check("status=0" in screen and any(line.startswith("Left at move 1 of 5 (rings 011): ") for line in screen),
          "after Esc: %r" % screen)
    pane.given_back(before, "the paced run left by Esc")
    return "--step a frame a key, back and forth, q ends it saying where; Esc ends a paced run"


def check_play(w):
    """--play: a three-ring game by its keys (a refused move, a hint, undo, an arrow and Enter) to the
    solved screen; q in a second game, which --continue then takes up in a small window; the screen,
    cursor and settings as before, the line left."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before

    def message(screen):
        return (screen[10] + " " + screen[11]).strip()

    def rings(screen, top=2):
        return [(line + "   ")[:3].rstrip() for line in screen[top:top + 2]]

    clear(pane)
    run(pane, exe, wine, ["--play", "-n", "3"])
    pane.wait_for(lambda s: s[0] == "Chinese rings, 3 rings: take them all off" and s[2] == "OOO", 10, "no game")
    check(not pane.sample()[1], "cursor shown during the game")
    steps = (("3", lambda s: message(s) == "Ring 3 cannot move: ring 1 must be off" and s[2] == "OOO"),
             ("h", lambda s: message(s) == "Hint: take ring 1 off"),
             ("1", lambda s: rings(s) == ["vOO", "O"]),
             ("u", lambda s: s[2] == "OOO" and s[8].startswith("Moves: 0")),
             ("U", lambda s: rings(s) == ["vOO", "O"] and s[8].startswith("Moves: 1")),
             ("3", lambda s: rings(s) == [" Ov", "O O"]),
             ("1", lambda s: rings(s) == ["OO", "^ O"]),
             ("Right", lambda s: s[6].startswith(" *")),
             ("Enter", lambda s: rings(s) == ["Ov", " OO"]),
             ("1", lambda s: message(s) == "Solved 3 rings in 5 moves; the shortest way takes 5."))
    for key, shown in steps:
        if len(key) == 1:
            pane.type(key)
        else:
            pane.key(key)
        pane.wait_for(shown, 5, "after %s" % key)
    pane.type("q")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "q did not leave")
    # The console has no alternate screen: the game's screen is cleared, then the line is left on it.
    check(screen[:2] == ["Solved 3 rings in 5 moves; the shortest way takes 5.", "status=0"], "ending %r" % screen)
    pane.given_back(before, "the game")
    clear(pane)
    run(pane, exe, wine, ["-p", "-n", "3"])
    pane.wait_for(lambda s: s[2] == "OOO", 10, "no second game")
    pane.type("1")
    pane.wait_for(lambda s: s[2] == "vOO", 5, "ring 1 did not move")
    pane.type("q")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "q did not leave")
    check(screen[0] == "Left at 011 after 1 move, 4 to go: chinese-rings --continue", "ending %r" % screen)
    pane.given_back(before, "q")
    pane.resize(40, 12)
    try:
        clear(pane)
        run(pane, exe, wine, ["-c"])
        # At 40x12 the short rule stands under the title, before the rings.
        pane.wait_for(lambda s: s[0] == "3 rings: take them all off" and s[1].startswith("Ring 1 moves freely")
                      and s[3] == "vOO" and s[8].startswith("Moves: 1"), 10, "the game not taken up in a 40x12 window")
        pane.type("u")
        pane.wait_for(lambda s: s[3] == "OOO" and s[8].startswith("Moves: 0"), 5, "u did not undo the move")
        pane.type("q")
        screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "q did not leave")
        check(screen[:2] == ["Left at 111 after 0 moves, 5 to go:", "chinese-rings --continue"],
              "ending, broken before the command at 40 columns: %r" % screen)
    finally:
        pane.resize(80, 24)
        time.sleep(1)  # Wine's console can take the new size a moment after the terminal has it
    return "a game played to its end, and one left with q and taken up by --continue in a 40x12 window"


def check_double_play(w):
    """--play --double: rings 1 and 2 by d, a refusal, a hint, to the solved screen; then a double game left
    with q, which --continue takes up under its rule."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before

    def message(screen):
        return (screen[10] + " " + screen[11]).strip()

    def rings(screen):
        return [(line + "   ")[:3].rstrip() for line in screen[2:4]]

    clear(pane)
    run(pane, exe, wine, ["--play", "--double", "-n", "3"])
    pane.wait_for(lambda s: s[0] == "Chinese rings, 3 rings with the double move: take them all off" and s[2] == "OOO",
                  10, "no double game")
    steps = (("1", lambda s: rings(s) == ["vOO", "O"]),
             ("d", lambda s: message(s) == "Rings 1 and 2 cannot move together: one is on and the other off"),
             ("3", lambda s: rings(s) == [" Ov", "O O"]),
             ("h", lambda s: message(s) == "Hint: put ring 1 on"),
             ("1", lambda s: rings(s) == ["OO", "^ O"]),
             ("d", lambda s: rings(s) == ["vv", "OOO"]
              and message(s) == "Solved 3 rings in 4 moves; the shortest way takes 4."))
    for key, shown in steps:
        pane.type(key)
        pane.wait_for(shown, 5, "after %s" % key)
    pane.type("q")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "q did not leave")
    check(screen[:2] == ["Solved 3 rings in 4 moves; the shortest way takes 4.", "status=0"], "ending %r" % screen)
    pane.given_back(before, "the double game")
    clear(pane)
    run(pane, exe, wine, ["-p", "-2", "-n", "3"])
    pane.wait_for(lambda s: s[2] == "OOO", 10, "no second double game")
    pane.type("d")
    pane.wait_for(lambda s: rings(s) == ["vvO", "OO"], 5, "d did not move rings 1 and 2")
    pane.type("q")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "q did not leave")
    check(screen[0] == "Left at 001 after 1 move, 5 to go: chinese-rings --continue", "ending %r" % screen)
    clear(pane)
    run(pane, exe, wine, ["-c"])
    pane.wait_for(lambda s: s[0] == "Chinese rings, 3 rings with the double move: take them all off"
                  and rings(s) == ["vvO", "OO"] and s[8].startswith("Moves: 1   To go: 5"), 10,
                  "the double game not taken up under its rule")
    pane.type("d")
    pane.wait_for(lambda s: rings(s) == ["OOO", "^^"], 5, "d did not move rings 1 and 2 after --continue")
    pane.type("q")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "q did not leave")
    check(screen[0] == "Left at 111 after 2 moves, 4 to go: chinese-rings --continue", "ending %r" % screen)
    return "a double game solved, and one taken up by --continue under its rule"


def shell(pane, line, seconds=10):
    """Runs line (which echoes status=...) on a screen cleared of the line itself; returns the screen once the
    status shows."""
    clear(pane)
    pane.type("clear; " + line, enter=True)
    return pane.wait_for(lambda s: any(l.startswith("status=") for l in s), seconds, "no status after %r" % line)


def status_of(screen):
    """The first status shown ("status=N"), after any ^C that the shell echoed."""
    return next(line[line.index("status="):] for line in screen if "status=" in line)


def check_closed_pipe(w):
    """A reader that leaves early: no message, status 1 as on POSIX with SIGPIPE ignored (Windows has none)."""
    pane, exe, wine = w.pane, w.exe, w.wine
    screen = shell(pane, "%s %s -n 12 -d 0 | head -2; echo status=${PIPESTATUS[0]}" % (wine, exe))
    check(screen[:3] == ["001 ------- 2 Down -------", "", "status=1"], "into a pipe closed early: %r" % screen[:4])
    return "a closed pipe quiet with status 1"


def cyrillic_folder(w):
    """The folder outside the code page that LOCALAPPDATA names, made empty, and the shell line (with %s for the
    program's arguments) that runs the exe through cmd with LOCALAPPDATA there."""
    folder = os.path.join(w.env["WINEPREFIX"], "drive_c", CYRILLIC_FOLDER)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    windows_exe = "Z:" + w.exe.replace("/", "\\")
    return folder, "%s cmd /c 'set LOCALAPPDATA=C:\\%s&& %s %%s'; echo status=$?" % (w.wine, CYRILLIC_FOLDER, windows_exe)


def check_cyrillic_save(w):
    """A game saved under a LOCALAPPDATA outside the code page is found there and taken up."""
    pane = w.pane
    folder, line = cyrillic_folder(w)
    clear(pane)
    pane.type("clear; " + line % "--play -n 3", enter=True)
    pane.wait_for(lambda s: s[2] == "OOO", 15, "no game under the Cyrillic folder")
    pane.type("1")
    pane.wait_for(lambda s: s[2] == "vOO", 5, "1 did not move ring 1")
    pane.type("q")
    screen = pane.wait_for(lambda s: any(l.startswith("status=") for l in s), 5, "q did not leave")
    left = "Left at 011 after 1 move, 4 to go: chinese-rings --continue"
    check(screen[:2] == [left, "status=0"], "leaving the game saved under %s: %r" % (CYRILLIC_FOLDER, screen[:3]))
    check(os.path.isfile(os.path.join(folder, "chinese-rings", "game")), "no save in C:\\%s" % CYRILLIC_FOLDER)
    clear(pane)
    pane.type("clear; " + line % "-c", enter=True)
    pane.wait_for(lambda s: s[2] == "vOO" and s[8].startswith("Moves: 1"), 15, "the game not taken up by -c")
    pane.type("q")
    screen = pane.wait_for(lambda s: any(l.startswith("status=") for l in s), 5, "q did not leave")
    check(screen[:2] == [left, "status=0"], "leaving the game taken up: %r" % screen[:3])
    return "a game saved and taken up under C:\\" + CYRILLIC_FOLDER


def check_save_claimed_by_its_lock(w):
    """A game's claim on the save is its lock file, not the save's name: -c is refused while a game holds the
    save, in another window; with the save taken away from under a game that holds it (as another game's
    rename would), a second game is still told it is not saved."""
    pane, exe, wine, env = w.pane, w.exe, w.wine, w.env
    folder = os.path.join(env["WINEPREFIX"], "drive_c", "lock-case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    windows_exe = "Z:" + exe.replace("/", "\\")
    line = "%s cmd /c 'set LOCALAPPDATA=C:\\lock-case&& %s --play -n 3'; echo status=$?" % (wine, windows_exe)
    clear(pane)
    pane.type("clear; " + line, enter=True)
    pane.wait_for(lambda s: s[2] == "OOO", 15, "no game")
    pane.type("1")
    pane.wait_for(lambda s: s[2] == "vOO", 5, "1 did not move ring 1")
    save = os.path.join(folder, "chinese-rings", "game")
    check(os.path.isfile(save + ".lock"), "no lock file beside the save: %r" % os.listdir(os.path.dirname(save)))
    refused = subprocess.run([wine, "cmd", "/c", "set LOCALAPPDATA=C:\\lock-case&& %s -c --plain" % windows_exe],
                             stdin=subprocess.DEVNULL, env=env, capture_output=True, timeout=60)
    check(refused.returncode == 1 and refused.stderr == b"chinese-rings: the saved game (3 rings at 011 after 1 move) is"
          b" open in another window: leave it there to take it up here\r\n",
          "-c while another game holds the save: status %d, %r" % (refused.returncode, refused.stderr))
    os.remove(save)
    second = subprocess.run([wine, "cmd", "/c", "set LOCALAPPDATA=C:\\lock-case&& %s --play --plain -n 3" % windows_exe],
                            input=b"1\r\nq\r\n", env=env, capture_output=True, timeout=60)
    lines = second.stdout.decode("utf-8", "replace").replace("\r\n", "\n").split("\n")
    check("A game in another window holds the save: this one is not saved." in lines,
          "a second game while the first holds the save: %r" % lines)
    check(lines[-2] == "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --play --from 011",
          "the second game's leaving line: %r" % lines[-2:])
    pane.type("q")
    screen = pane.wait_for(lambda s: any(l.startswith("status=") for l in s), 5, "q did not leave")
    check(screen[:2] == ["Left at 011 after 1 move, 4 to go: chinese-rings --continue", "status=0"],
          "leaving the first game: %r" % screen[:3])
    return ("-c refused while a game holds the save, in another window; a second game told the save is held by the"
            " first's lock file, with the save's name taken away")


def written_whole(log, first, last):
    """Whether one write in strace's log holds both first and last."""
    with open(log, "rb") as writes:
        return any(b"write" in entry and first in entry and last in entry for entry in writes)


def check_message_in_one_write(w):
    """A message leaves in one write: a save that cannot be read, refused by -c, reaches the terminal in one
    write of the console (MinGW's fprintf on an unbuffered stderr writes a character at a time); so does --help
    on standard output, through the console's one write path (fwrite to an unbuffered stdout writes a character
    at a time too)."""
    pane = w.pane
    folder, line = cyrillic_folder(w)
    os.makedirs(os.path.join(folder, "chinese-rings"))
    with open(os.path.join(folder, "chinese-rings", "game"), "w") as save:
        save.write("not a saved game\n")
    log = os.path.join(folder, "..", "..", "writes.log")
    trace = "strace -f -s 8192 -e trace=write,writev -o %s " % log
    screen = shell(pane, trace + line % "-c", seconds=120)
    message = "chinese-rings: cannot continue the game saved in C:\\%s\\chinese-rings\\game" % CYRILLIC_FOLDER
    check(screen[0] + screen[1] == message + ": not a game saved by chinese-rings" and status_of(screen) == "status=1",
          "-c of a save that cannot be read: %r" % screen[:3])
    check(written_whole(log, b"cannot continue the game saved in", b"not a game saved by"),
          "the -c refusal reached the terminal in pieces, not in one write")
    screen = shell(pane, trace + line % "--help", seconds=120)
    check(status_of(screen) == "status=0", "--help under strace: %r" % screen)
    check(written_whole(log, b"Usage: chinese-rings", b"2 for bad usage"),
          "--help reached the terminal in pieces, not in one write")
    return "a message and --help each in one write"


def check_solve_typed_output_piped(w):
    """The solve in lines from commands typed at the console while the output goes to a pipe: the clock needs
    no console opened for keys."""
    pane, exe, wine = w.pane, w.exe, w.wine
    clear(pane)
    pane.type("clear; %s %s --play --plain -n 3 -d 50 | tail -2; echo status=${PIPESTATUS[0]}" % (wine, exe),
              enter=True)
    time.sleep(2)
    pane.type("s", enter=True)
    time.sleep(2)  # the solve is over in a quarter of a second; then q leaves
    pane.type("q", enter=True)
    screen = pane.wait_for(lambda s: any(l.startswith("status=") for l in s), 30, "the solve typed did not end")
    solved = "Solved 3 rings in 5 moves (5 by the solve key); the shortest way takes 5."
    said = "".join(screen).replace(" ", "")  # the solved line, said with the last move, wraps in the pane
    check(status_of(screen) == "status=0" and solved.replace(" ", "") in said,
          "the solve typed, output piped: %r" % screen[:6])
    return "the solve typed with the output piped"


def check_command_lines(w):
    """Lookalike characters are refused as on POSIX, and what was typed is quoted as typed."""
    pane, exe, wine = w.pane, w.exe, w.wine
    for argument, said in (("-n３", "invalid ring count '３'"), ("‐‐help", "extra operand '‐‐help'"),
                           ("－n 3", "extra operand '－n'"), ("--日本", "unrecognized option '--日本'")):
        screen = shell(pane, "%s %s %s -d 0; echo status=$?" % (wine, exe, argument))
        check("".join(screen[:2]).startswith("chinese-rings: " + said) and status_of(screen) == "status=2",
              "%s: %r" % (argument, screen[:4]))
    return "lookalikes refused with status 2 and quoted as typed"


def check_help(w):
    """--help names where the Windows program saves, and only that; a failed write of it is told."""
    pane, exe, wine = w.pane, w.exe, w.wine
    screen = shell(pane, "%s %s --help; echo status=$?" % (wine, exe))
    check(any(line.endswith("in %LOCALAPPDATA%\\chinese-rings\\game.") for line in screen) and "XDG_STATE_HOME" not in "\n".join(screen)
          and status_of(screen) == "status=0", "--help: %r" % screen)
    screen = shell(pane, "%s %s --help > /dev/full; echo status=$?" % (wine, exe))
    check(screen[:2] == ["chinese-rings: write error: No space left on device", "status=1"],
          "--help into a full device: %r" % screen[:3])
    screen = shell(pane, "%s %s --version > /dev/full; echo status=$?" % (wine, exe))
    check(screen[:2] == ["chinese-rings: write error: No space left on device", "status=1"],
          "--version into a full device: %r" % screen[:3])
    return "--help names %LOCALAPPDATA%, and a failed write of it or of --version is told"


def check_prompt_interrupted(w):
    """Ctrl-C at the prompt ends its line, so that the shell's next line starts on one of its own."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before
    clear(pane)
    run(pane, exe, wine, ["-n", "1", "-d", "0"])
    pane.wait_for(lambda s: PROMPT in "\n".join(s), 10, "no prompt")
    pane.key("C-c")
    screen = pane.wait_for(lambda s: any("status=" in l for l in s), 5, "Ctrl-C at the prompt did not end it")
    at = next(i for i, l in enumerate(screen) if PROMPT in l)
    check(screen[at] == PROMPT and screen[at + 1].startswith("status="), "after Ctrl-C at the prompt: %r" % screen)
    pane.given_back(before, "Ctrl-C at the prompt")
    return "Ctrl-C at the prompt ends its line"


def check_screen_buffer(w):
    """In process: the user's buffer after a game as before it (screen_buffer_check.cpp)."""
    pane, wine, before = w.pane, w.wine, w.before
    buffer_check = os.path.join(w.build, "tests", "screen_buffer_check.exe")
    screen = shell(pane, "%s %s; echo status=$?" % (wine, buffer_check))
    check("screen buffer check passed" in screen and status_of(screen) == "status=0",
          "the screen buffer check: %r" % [line for line in screen if line])
    pane.given_back(before, "the game's buffer")
    return "the user's screen buffer as before after a game, clicks read only while the game's buffer shows"


def check_game_interrupted(w):
    """Ctrl-C in a game leaves it as q does, from the game's buffer back to the user's; twice, at once."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before
    for moved, keys in ((True, ["C-c"]), (False, ["C-c", "C-c"])):
        clear(pane)
        pane.type("clear; %s %s --play -n 3; echo status=$?" % (wine, exe), enter=True)
        pane.wait_for(lambda s: s[2] == "OOO", 10, "no game")
        if moved:
            pane.type("1")
            pane.wait_for(lambda s: s[2] == "vOO", 5, "1 did not move ring 1")
        for key in keys:
            pane.key(key)
        # A second Ctrl-C may come after the game has ended, for the shell to echo. Ended by it at once, the
        # game's buffer is given back as the process ends, and under load Wine's console draws the user's
        # again as late as after the shell's status line: only the status, cursor and settings are checked.
        screen = pane.wait_for(lambda s: any("status=" in l for l in s), 5, "Ctrl-C did not end the game")
        left = "Left at 011 after 1 move, 4 to go: chinese-rings --continue"
        check(status_of(screen) != "status=0" and (not moved or screen[0] == left),
              "after %s in a game: %r" % (" ".join(keys), screen[:4]))
        pane.given_back(before, "Ctrl-C in a game")
    return "the user's screen buffer shown again after Ctrl-C in a game, once and twice"


def foregrounds(line):
    """The characters of a line captured with its escapes (capture-pane -e), each with the SGR foreground it
    is drawn in (30 to 37 or 90 to 97; None for the default)."""
    cells = []
    colour = None
    at = 0
    while at < len(line):
        if line.startswith("\033[", at) and line.find("m", at) > 0:
            end = line.index("m", at)
            for value in [int(part or 0) for part in line[at + 2:end].split(";")]:
                if value in (0, 39):
                    colour = None
                elif 30 <= value <= 37 or 90 <= value <= 97:
                    colour = value
            at = end + 1
            continue
        cells.append((line[at], colour))
        at += 1
    return cells


def check_colour_and_title(w):
    """A three-ring game draws rings 1 and 2, which may move, in green and ring 3 plain, by the console's
    attributes; NO_COLOR set draws none in colour. The window's title names the game while its buffer is up,
    and not once it is left."""
    pane, exe, wine = w.pane, w.exe, w.wine
    green = (32, 92)
    for prefix, coloured in (("", True), ("NO_COLOR=1 ", False), ("NO_COLOR= ", True)):
        clear(pane)
        pane.type("clear; %s%s %s --play -n 3; echo status=$?" % (prefix, wine, exe), enter=True)
        pane.wait_for(lambda s: s[2] == "OOO", 15, "no game")
        time.sleep(0.5)  # the colours follow the characters
        captured = pane.tmux(["capture-pane", "-e", "-p", "-t", "wine"]).split("\n")
        rings = foregrounds(captured[2])[:3]
        in_green = sum(colour in green for line in captured[:12] for _, colour in foregrounds(line))
        row = prefix.strip() or "no NO_COLOR"
        if coloured:
            check([character for character, _ in rings] == ["O", "O", "O"] and rings[0][1] in green
                  and rings[1][1] in green and rings[2][1] is None,
                  "%s: the rings that may move not green: %r" % (row, captured[2]))
        else:
            check(in_green == 0, "%s: %d characters in green: %r" % (row, in_green, captured[:12]))
        title = pane.tmux(["display", "-p", "-t", "wine", "#{pane_title}"]).strip()
        check(title == "Chinese rings - chinese-rings", "%s: the title during the game is %r" % (row, title))
        pane.type("q")
        pane.wait_for(lambda s: any(l.startswith("status=") for l in s), 5, "q did not leave")
        deadline = time.monotonic() + 5
        while pane.tmux(["display", "-p", "-t", "wine", "#{pane_title}"]).strip() == title:
            check(time.monotonic() < deadline, "%s: the game's title stays after it" % row)
            time.sleep(0.05)
    return "the rings that may move in green, none under NO_COLOR, the title the game's while it is up"


def check_paced_run(w, rings=5, delay=400):
    """The paced run: each frame alone on a cleared screen, every header in order, keys typed during the run
    neither shown nor ending the wait, the cursor hidden until the prompt; one key ends it."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before
    frames = run_frames(rings)
    clear(pane)
    run(pane, exe, wine, ["-n", str(rings), "-d", str(delay)])
    seen, screen = watch_run(pane, frames, typed_at=(3, 10, len(frames) - 1))
    check(seen == [frame_lines(frame)[0] for frame in frames], "headers seen: %r" % seen)
    check(screen[:4] == frame_lines(frames[-1]) and screen[5] == PROMPT, "at the prompt: %r" % screen)
    check("typed" not in "\n".join(screen), "keys typed during the run shown: %r" % screen)
    time.sleep(1.0)
    screen, cursor = pane.sample()
    check(not any("status=" in line for line in screen), "keys typed during the run ended the wait: %r" % screen)
    check(cursor, "cursor hidden at the prompt")
    pane.type("k")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "a key did not end it")
    check("status=0" in screen, "exit status: %r" % screen)
    pane.given_back(before, "the run")
    return "%d frames alone on the screen in order, typed keys unseen, one key ends it" % len(frames)


def check_run_interrupted(w):
    """Ctrl-C during the run ends it, not with status 0, the cursor and the settings given back."""
    pane, exe, wine, before = w.pane, w.exe, w.wine, w.before
    clear(pane)
    run(pane, exe, wine, [])
    pane.wait_for(lambda s: s[0].startswith("003 -------"), 10, "the run did not start")
    check(not pane.sample()[1], "cursor shown during the run")
    pane.key("C-c")
    screen = pane.wait_for(lambda s: any(line.startswith("status=") for line in s), 5, "Ctrl-C did not end it")
    check(not any(line.startswith("status=0") for line in screen), "Ctrl-C ended it with status 0")
    pane.given_back(before, "Ctrl-C")
    return "Ctrl-C in the run leaves cursor and settings right"
