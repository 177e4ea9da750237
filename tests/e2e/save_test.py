#!/usr/bin/env python3
"""The saved game's file as games meet it: the first save, written whole or
not at all; an empty file, which is no saved game; two games that begin to
save at the same moment; standard descriptors closed at start, whose
output must never reach the save; and a new game over an unfinished saved
game, from a pipe, at a terminal, with --save and with --no-save.
Usage: save_test.py BINARY CASE FAULTS   (or --list for the case names)
FAULTS is the library preloaded to make file calls fail, to watch them, or
to hold a game at its first save (file_faults.cpp).
"""
import os
import resource
import select
import shutil
import subprocess
import sys
import time

from ptyterm import Terminal, check, run_cases, state_home, test_environment
from terminal_test import GAME_DRAWN, game_screens, message_of, play_keys

FAULTS = []
HELD_NOTICE = "A game in another terminal holds the save: this one is not saved."


def save_folder():
    return os.path.join(state_home(), "state", "chinese-rings")


def save_file():
    return os.path.join(save_folder(), "game")


def saved_bytes():
    try:
        with open(save_file(), "rb") as save:
            return save.read()
    except FileNotFoundError:
        return None


def write_save(data):
    os.makedirs(save_folder(), exist_ok=True)
    with open(save_file(), "wb") as save:
        save.write(data)


def run_shell(line, binary, commands, env=None):
    """line run by sh with the program as $0, fed commands: status, lines, standard error."""
    done = subprocess.run(["/bin/sh", "-c", line, binary], input=commands.encode(), capture_output=True,
                          timeout=30, env=env or test_environment())
    return done.returncode, done.stdout.decode("ascii", "replace").split("\n"), done.stderr.decode()


def run_game(binary, args, commands, env=None):
    """The program with args, which may hold redirections, as the shell reads them."""
    return run_shell('exec "$0" ' + " ".join(args), binary, commands, env)


def position_saved(binary):
    """What --continue in lines says of the saved game: its status and its p line."""
    status, lines, errors = run_game(binary, ["--continue", "--plain"], "p\n")
    return status, (lines[4] if status == 0 and len(lines) > 4 else errors.strip())


def case_failed_first_save_leaves_nothing(binary):
    """A first save that cannot be written (ulimit -f 0) leaves no file under the save's name, so the next
    game saves and -c says there is no game; an older release's empty file is taken the same way."""
    for before in (None, b""):
        if before is not None:
            write_save(before)
        status, lines, errors = run_shell('ulimit -f 0; exec "$0" --play --plain -n 3', binary, "1\n3\nq\n")
        check(status == 0 and errors == "", "status %r, %r" % (status, errors))
        check(lines.count("Cannot save the game: File too large.") == 1, "%r" % lines)
        check(lines[-2] == "Left with ring 2 on, after 2 moves, 3 to go: chinese-rings --play --from 010", "%r" % lines[-2])
        check(saved_bytes() == before, "the save's name holds %r after a first save that failed" % saved_bytes())
        status, lines, errors = run_game(binary, ["--continue", "--plain"], "")
        check(status == 1 and errors == "chinese-rings: no game to continue\n", "-c: %r %r" % (status, errors))
        status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n")
        check(status == 0 and not any("cannot be read" in line for line in lines), "%r %r" % (lines, errors))
        check(lines[-2] == "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue", "%r" % lines[-2])
        check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
              "-c after: %r" % (position_saved(binary),))
        os.remove(save_file())


def case_damaged_first_bytes_are_kept(binary):
    """A save cut inside its header is damage: refused by -c, named to a new game, and kept byte for byte."""
    cut = b"chinese-rings sa"
    write_save(cut)
    status, _, errors = run_game(binary, ["--continue", "--plain"], "")
    check(status == 1 and "cannot continue the game saved in" in errors, "-c: %r %r" % (status, errors))
    status, lines, _ = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n")
    check(status == 0 and any("cannot be read" in line for line in lines), "%r" % lines)
    check(lines[-2].endswith("chinese-rings --play --from 011"), "%r" % lines[-2])
    check(saved_bytes() == cut, "the damaged save became %r" % saved_bytes())


def case_save_too_large_for_memory_is_kept(binary):
    """A valid save of some 60 MB, which the memory the program may have (ulimit -v 150000) cannot hold as a
    game: -c refuses it in a line that names the file, status 1; a new game says it is kept and plays
    unsaved; the file is kept byte for byte."""
    header = b"chinese-rings saved game 3\nrings 12\nrule single\nstart 111111111111\ngoal 000000000000\n"
    huge = header + b"m 011111111111\nm 111111111111\n" * (60 * 1024 * 1024 // 30)
    write_save(huge)

    def limit_memory():
        resource.setrlimit(resource.RLIMIT_AS, (150000 * 1024, 150000 * 1024))

    done = subprocess.run([binary, "--plain", "-c"], input=b"", capture_output=True, timeout=60,
                          env=test_environment(), preexec_fn=limit_memory)
    errors = done.stderr.decode("utf-8", "replace")
    check(done.returncode == 1, "-c: status %r, %r" % (done.returncode, errors))
    check(errors.count("\n") == 1 and errors.startswith("chinese-rings: ") and save_file() in errors,
          "-c: %r" % errors)
    check(saved_bytes() == huge, "-c changed the save")
    done = subprocess.run([binary, "--play", "--plain", "-n", "3"], input=b"1\nq\n", capture_output=True,
                          timeout=60, env=test_environment(), preexec_fn=limit_memory)
    lines = done.stdout.decode("utf-8", "replace").split("\n")
    check(done.returncode == 0 and any("cannot be read" in line and save_file() in line for line in lines),
          "a new game: status %r, %r %r" % (done.returncode, lines, done.stderr))
    check(saved_bytes() == huge, "a new game changed the save")


def case_first_save_held(binary):
    """Two new games that begin to save at once: the first holds the save from before its first byte, so
    the second is told it is not saved, its leaving line offers no --continue, and the save is the first's."""
    hold = os.path.join(state_home(), "hold")
    open(hold, "w").close()
    env = test_environment()
    first = subprocess.Popen([binary, "--play", "--plain", "-n", "3"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=faults_environment(RINGS_HOLD_SAVE=hold))
    try:
        first.stdin.write(b"1\n")
        first.stdin.flush()
        for _ in range(500):
            if os.path.exists(hold + ".reached"):
                break
            time.sleep(0.01)
        check(os.path.exists(hold + ".reached"), "the first game never reached its first save")
        status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\n3\nq\n", env)
        check(status == 0 and errors == "", "second game: %r %r" % (status, errors))
        check(lines.count(HELD_NOTICE) == 1, "the second game was not told: %r" % lines)
        check(lines[-2] == "Left with ring 2 on, after 2 moves, 3 to go: chinese-rings --play --from 010",
              "the second game's leaving line: %r" % lines[-2])
        os.remove(hold)
        out, errors = first.communicate(b"q\n", timeout=20)
    finally:
        if first.poll() is None:
            first.kill()
    lines = out.decode().split("\n")
    check(first.returncode == 0 and errors == b"", "first game: %r %r" % (first.returncode, errors))
    check(lines[-2] == "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue",
          "the first game's leaving line: %r" % lines[-2])
    check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
          "the save is not the first game's: %r" % (position_saved(binary),))


class PipeGame:
    """A game in lines from a pipe, begun and waiting for its commands: until then it has made no move."""

    def __init__(self, binary, args):
        self.process = subprocess.Popen([binary, "--play", "--plain"] + args, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=test_environment())
        self.shown = b""
        while b"lists the commands." not in self.shown:
            chunk = os.read(self.process.stdout.fileno(), 4096)
            check(chunk, "the game ended before its first lines: %r" % self.shown)
            self.shown += chunk

    def send(self, commands):
        self.process.stdin.write(commands.encode())
        self.process.stdin.flush()

    def said(self, text, seconds=5):
        """Waits until the game has said text."""
        deadline = time.time() + seconds
        while text.encode() not in self.shown and time.time() < deadline:
            if select.select([self.process.stdout], [], [], max(deadline - time.time(), 0))[0]:
                self.shown += os.read(self.process.stdout.fileno(), 4096)
        check(text.encode() in self.shown, "never said %r: %r" % (text, self.shown))

    def leave(self, commands):
        out, errors = self.process.communicate(commands.encode(), timeout=20)
        check(self.process.returncode == 0 and errors == b"", "%r %r" % (self.process.returncode, errors))
        return (self.shown + out).decode().split("\n")


def check_told_continue_is_the_save(binary, games):
    """Every game whose leaving line offers --continue is the game saved; games is (its lines, what -c says of
    it) for each game."""
    offered = [said for lines, said in games if lines[-2].endswith(": chinese-rings --continue")]
    check(len(offered) <= 1, "two games were both told --continue: %r" % [lines[-2] for lines, _ in games])
    for said in offered:
        check(position_saved(binary) == (0, said), "a game told --continue is not the save: -c says %r, not %r"
              % (position_saved(binary), said))


def case_two_games_on_one_save(binary):
    """A game claims the save as it begins and holds it to its end, solved too until it is left: a second
    game begun meanwhile, at a terminal or from a pipe, plays unsaved and says so; the first one's first move
    (or its undo after solving) never replaces a game saved in between."""
    five_left = "Rings 2, 4 and 5 on. Goal: all off. 2 moves made, 19 to go."
    for order in ("pipe then pipe", "terminal then pipe", "solved then undone"):
        if os.path.exists(save_file()):
            os.remove(save_file())
        terminal = None
        if order == "terminal then pipe":
            terminal = Terminal([binary, "--play", "-n", "5"], env=test_environment())
            terminal.expect(GAME_DRAWN, 3)
        else:
            first = PipeGame(binary, ["-n", "5" if order == "pipe then pipe" else "2"])
            if order == "solved then undone":
                first.send("2\n1\n")
                first.said("Solved 2 rings in 2 moves")
        status, second, errors = run_game(binary, ["--play", "--plain", "-n", "7"], "1\n3\nq\n")
        check(status == 0 and errors == "", "%s: the second game: %r %r" % (order, status, errors))
        check(second.count(HELD_NOTICE) == 1, "%s: the second game was not told: %r" % (order, second))
        check(second[-2].endswith("83 to go: chinese-rings --play --from 0101111"), "%s: %r" % (order, second[-2]))
        if terminal is not None:
            with terminal:
                play_keys(terminal, (b"1", b"3"), (lambda s: s[8].startswith("Moves: 1 "),
                                                   lambda s: s[8].startswith("Moves: 2 ")))
                terminal.send(b"q")
                check(terminal.wait(3) == 0, "%s: exit status %r" % (order, terminal.status))
            check(b"chinese-rings --continue" in terminal.output, "%s: %r" % (order, terminal.output[-200:]))
            check(position_saved(binary) == (0, five_left), "%s: -c: %r" % (order, position_saved(binary)))
        elif order == "pipe then pipe":
            check_told_continue_is_the_save(binary, [(first.leave("1\n3\nq\n"), five_left), (second, None)])
        else:
            first_lines = first.leave("u\nq\n")
            check(first_lines[-2] == "Left with ring 1 on, after 1 move, 1 to go: chinese-rings --continue",
                  "%s: %r" % (order, first_lines[-2]))
            check_told_continue_is_the_save(binary, [(first_lines, "Ring 1 on. Goal: all off. 1 move made, 1 to go."),
                                                     (second, None)])


def faults_environment(**faults):
    """The test's environment with the file calls' faults preloaded and set."""
    return dict(test_environment(), LD_PRELOAD=FAULTS[0], **faults)


def two_at_once(binary, args, commands, env=None):
    """Two games begun together, both fed commands: for each, its status, lines and standard error."""
    games = [subprocess.Popen([binary] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env=env or test_environment()) for _ in range(2)]
    ended = [game.communicate(commands.encode(), timeout=30) for game in games]
    return [(game.returncode, out.decode().split("\n"), errors.decode()) for game, (out, errors) in zip(games, ended)]


def case_lock_that_cannot_be_taken(binary):
    """A lock file that cannot be opened or locked, for any reason but another game's lock, never turns the
    lock off in silence: two games begun together both play unsaved, each saying why in one line (the lock
    file's name and the system's words), offer no --continue, and write no save."""
    lock = save_file() + ".lock"
    long_state = os.path.join(state_home(), "long")
    kinds = [("a folder", lambda: os.mkdir(lock), "Is a directory"),
             ("a link to itself", lambda: os.symlink(lock, lock), "Too many levels of symbolic links"),
             ("a link to /dev/null", lambda: os.symlink("/dev/null", lock), "it is not a regular file"),
             ("a name too long", None, "File name too long")]
    if os.geteuid() != 0:  # root opens a file of mode 000 all the same
        kinds.append(("mode 000", lambda: (open(lock, "w").close(), os.chmod(lock, 0)), "Permission denied"))
    for kind, make, words in kinds:
        env, name = test_environment(), lock
        if make is None:  # a folder whose game fits in a path and whose game.lock does not
            folder = long_state
            while len(folder) < 4096 - len("/chinese-rings/game.lock") - 200:
                folder = os.path.join(folder, "d" * 199)
            folder = os.path.join(folder, "e" * (4096 - len("/chinese-rings/game.lock") - len(folder) - 1))
            os.makedirs(folder)
            env = dict(env, XDG_STATE_HOME=folder)
            name = os.path.join(folder, "chinese-rings", "game.lock")
        else:
            os.makedirs(save_folder(), exist_ok=True)
            make()
        said = "This game is not saved: cannot lock %s: %s." % (name, words)
        for status, lines, errors in two_at_once(binary, ["--play", "--plain", "-n", "3"], "1\n3\nq\n", env):
            check(status == 0 and errors == "", "%s: %r %r" % (kind, status, errors))
            check(lines.count(said) == 1, "%s: not said once: %r" % (kind, lines))
            check(lines[-2] == "Left with ring 2 on, after 2 moves, 3 to go: chinese-rings --play --from 010",
                  "%s: %r" % (kind, lines[-2]))
        check(not os.path.exists(name[:-len(".lock")]), "%s: a save was written" % kind)
        if make is None:
            shutil.rmtree(long_state)
        elif os.path.isdir(lock) and not os.path.islink(lock):
            os.rmdir(lock)
        else:
            os.remove(lock)


def case_folder_made_meanwhile(binary):
    """The save's folders made by another game between a look and the call that makes them (two games begun
    together in a new home): the game saves all the same, as if it had made them."""
    shutil.rmtree(save_folder(), ignore_errors=True)
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n",
                                     faults_environment(RINGS_RACE_MKDIR="1"))
    check(status == 0 and errors == "" and not any("not saved" in line for line in lines),
          "status %r, %r %r" % (status, lines, errors))
    check(lines[-2].endswith("chinese-rings --continue"), "the leaving line: %r" % lines[-2])
    check(position_saved(binary)[1] == "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go.",
          "the save: %r" % (position_saved(binary),))


def case_file_system_without_locks(binary):
    """Where the lock call answers that no locks are kept (ENOLCK), the game saves as before and says once
    that nothing guards the save against two games there; -c takes it up, saying so again."""
    if os.path.exists(save_file()):
        os.remove(save_file())
    env = faults_environment(RINGS_FAULT_FLOCK="1")
    unguarded = "Nothing keeps two games from %s at once there: its file system keeps no locks." % save_file()
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n", env)
    check(status == 0 and errors == "", "%r %r" % (status, errors))
    check(lines.count(unguarded) == 1, "not said once: %r" % lines)
    check(lines[-2] == "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue", "%r" % lines[-2])
    status, lines, errors = run_game(binary, ["--continue", "--plain"], "p\nq\n", env)
    check(status == 0 and lines[3] == "Taken up where it was left: 1 move made. " + unguarded, "%r %r" % (status, lines))
    check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
          "-c: %r" % (position_saved(binary),))


def case_temporaries_of_ended_games(binary):
    """A game that claims the save removes the temporary files that games killed while writing it left
    behind; one of a process still running is left alone, as is a file of another name."""
    ended = subprocess.Popen(["true"])
    ended.wait()
    os.makedirs(save_folder(), exist_ok=True)
    names = {"game.%d.new" % ended.pid: False, "game.%d.new" % os.getpid(): True, "game.1x.new": True,
             "other.%d.new" % ended.pid: True}
    for name in names:
        with open(os.path.join(save_folder(), name), "w") as temporary:
            temporary.write("chinese-rings saved game 3\n")
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "q\n")
    check(status == 0 and errors == "", "%r %r" % (status, errors))
    for name, kept in names.items():
        check(os.path.exists(os.path.join(save_folder(), name)) == kept, "%s %s" % (name, "removed" if kept else "kept"))
    for name in names:
        if os.path.exists(os.path.join(save_folder(), name)):
            os.remove(os.path.join(save_folder(), name))


def case_save_at_its_goal_is_finished(binary):
    """A save whose last move reaches its goal is a finished game: -c says there is none to continue and
    keeps the file as it is, and it stands in no new game's way, from a pipe too."""
    finished = b"chinese-rings saved game 3\nrings 2\nrule single\nstart 11\ngoal 00\nm 10\nm 00\n"
    write_save(finished)
    status, lines, errors = run_game(binary, ["--continue", "--plain"], "q\n")
    check((status, errors) == (1, "chinese-rings: no game to continue\n"), "-c: %r %r" % (status, errors))
    check(saved_bytes() == finished, "-c changed the save to %r" % saved_bytes())
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n")
    check(status == 0 and lines[3] == "Ring 1 off. Now rings 2 and 3 on. 4 to go.", "%r %r" % (status, lines[3:5]))
    check(lines[-2] == "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue", "%r" % lines[-2])
    check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
          "-c: %r" % (position_saved(binary),))


def case_read_only_save_is_never_replaced(binary):
    """A save its user made read-only (no write permission for its owner, looked at by the program, so that
    root is held to it too) is taken up and played unsaved, saying why; a new game plays unsaved over it,
    saying why, with --save too; a game solved from it leaves it, saying so once. The file stays byte for
    byte, and read-only."""
    cannot = "cannot write %s: Permission denied." % save_file()
    stays = "The solved game stays in its save: cannot remove %s: Permission denied." % save_file()
    rows = (  # mode, the command line, its commands, the line said once, the last line on the rings (a solved game's
        # said with its last move, before what the save says of it)
        (0o444, ["--continue", "--plain"], "1\nq\n", "Cannot save the game: " + cannot,
         "Left with all on, after 2 moves, 5 to go: chinese-rings --play -n 3"),
        (0o444, ["--play", "--plain", "-n", "3"], "1\nq\n", "This game is not saved: " + cannot,
         "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --play --from 011"),
        (0o444, ["--play", "--plain", "-n", "3", "--save"], "1\nq\n", "This game is not saved: " + cannot,
         "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --play --from 011"),
        (0o444, ["--continue", "--plain"], "s\nu\ns\nq\n", stays,
         "Ring 1 off. Solved 3 rings in 5 moves (4 by the solve key); the shortest way takes 5. The commands u undo, "
         "r restart and q leave still work."),
        (0o044, ["--continue", "--plain"], "s\nq\n", stays,
         "Ring 1 off. Solved 3 rings in 5 moves (4 by the solve key); the shortest way takes 5. The commands u undo, "
         "r restart and q leave still work."),
        (0o400, ["--play", "--plain", "-n", "3", "--save"], "1\nq\n", "This game is not saved: " + cannot,
         "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --play --from 011"),
    )
    for mode, args, commands, said, last in rows:
        if os.path.exists(save_file()):
            os.chmod(save_file(), 0o600)
            os.remove(save_file())
        status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n")
        check(status == 0 and lines[-2].endswith("chinese-rings --continue"), "a game to take up: %r" % lines[-2:])
        before = saved_bytes()
        os.chmod(save_file(), mode)
        status, lines, errors = run_game(binary, args, commands)
        row = "%o %s" % (mode, " ".join(args))
        check(status == 0 and errors == "", "%s: status %r, %r" % (row, status, errors))
        check(sum(line.count(said) for line in lines) == 1, "%s: %r not said once: %r" % (row, said, lines))
        check(last in lines[-3:-1], "%s: %r" % (row, lines[-3:]))
        check(saved_bytes() == before and os.stat(save_file()).st_mode & 0o777 == mode,
              "%s: the save is now %r, mode %o" % (row, saved_bytes(), os.stat(save_file()).st_mode & 0o777))
        check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
              "%s: then -c: %r" % (row, position_saved(binary)))
    os.chmod(save_file(), 0o600)


def case_written_through(binary):
    """A save written whole is synced, and after its rename into place so is its folder, so that a power
    cut brings back neither part of it nor the old save. A solved game whose save cannot be removed says so
    once, and leaves a finished game, which -c does not take up."""
    if os.path.exists(save_file()):
        os.remove(save_file())
    synced = os.path.join(state_home(), "synced")
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n",
                                     faults_environment(RINGS_WATCH_FSYNC=synced))
    check(status == 0 and errors == "", "%r %r" % (status, errors))
    with open(synced) as log:
        paths = log.read().split("\n")
    folder = os.path.realpath(save_folder())
    check(folder in paths and any(path.endswith(".new") for path in paths[:paths.index(folder)]),
          "synced: %r" % paths)
    env = faults_environment(RINGS_FAULT_UNLINK="game")
    status, lines, errors = run_game(binary, ["--continue", "--plain"], "3\n1\n2\n1\nq\n", env)
    said = "The solved game stays in its save: cannot remove %s: Permission denied." % save_file()
    check(status == 0 and lines.count(said) == 1, "%r %r" % (status, lines))
    check(lines[-3].startswith("Ring 1 off. Solved 3 rings in 5 moves") and lines[-2] == said, "%r" % lines[-3:])
    status, lines, errors = run_game(binary, ["--continue", "--plain"], "q\n")
    check((status, errors) == (1, "chinese-rings: no game to continue\n"), "-c: %r %r" % (status, errors))


def case_closed_descriptors(binary):
    """Standard output or error closed at start: the save is never opened on them. Every mode ends with the
    write error and status 1 where output is closed; a closed standard error only loses the messages."""
    for args in (["--play", "--plain", "-n", "3"], ["--continue", "--plain"], ["-n", "2"], ["-n", "2", "-u"],
                 ["--help"], ["--version"]):
        if os.path.exists(save_file()):
            os.remove(save_file())
        status, _, errors = run_game(binary, args + [">&-"], "1\nq\n")
        wanted = "chinese-rings: write error: Bad file descriptor\n"
        check((status, errors) == (1, wanted), "%r with standard output closed: %r %r" % (args, status, errors))
        check(saved_bytes() is None, "%r with standard output closed saved %r" % (args, saved_bytes()))
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n")
    check(status == 0, "%r %r" % (status, errors))
    before = saved_bytes()
    for args in (["--continue", "--plain", ">&-"], ["--continue", "--plain", "2>&-", ">/dev/full"]):
        status, _, errors = run_game(binary, args, "1\nq\n")
        check(status == 1, "%r: status %r" % (args, status))
        check(errors == ("" if "2>&-" in args else "chinese-rings: write error: Bad file descriptor\n"),
              "%r: %r" % (args, errors))
        check(saved_bytes() == before, "%r changed the save to %r" % (args, saved_bytes()))
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3", "--save", "2>&-"], "1\nq\n")
    check(status == 0 and lines[-2] == "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue",
          "standard error closed: %r %r" % (status, lines))
    check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
          "standard error closed: the save is %r" % saved_bytes())


KEPT_NOTICE = ("A game left unfinished is saved, and kept as it is: this game from a pipe is not saved. --save lets it"
               " replace that one.")
REPLACED_NOTICE = "A game left unfinished is saved: chinese-rings -c takes it up. Your first move here replaces it."
NO_SAVE_NOTICE = "This game is not saved (--no-save): a saved game is neither read nor replaced."
FOUR_LEFT = "Rings 2 to 4 on. Goal: all off. 1 move made, 11 to go."


def left_unfinished(binary):
    """A four-ring game left after one move, from a pipe with nothing saved before it: saved as ever."""
    if os.path.exists(save_file()):
        os.remove(save_file())
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "4"], "1\nq\n")
    check(status == 0 and errors == "", "status %r, %r" % (status, errors))
    check(not any("saved" in line for line in lines[3:-2]), "a first game says %r" % lines[3:-2])
    check(lines[-2] == "Left with rings 2 to 4 on, after 1 move, 11 to go: chinese-rings --continue", "%r" % lines[-2])
    check(position_saved(binary) == (0, FOUR_LEFT), "-c: %r" % (position_saved(binary),))
    return saved_bytes()


def case_pipe_game_keeps_an_unfinished_save(binary):
    """From a pipe, where no one sees the notice before the first move, a new game over an unfinished saved
    game plays unsaved and says so, naming --save; the saved game stays byte for byte."""
    before = left_unfinished(binary)
    for args, again in ((["--play", "--plain", "-n", "3"], "3 to go: chinese-rings --play --from 010"),
                        (["--plain", "-2", "-p", "-n", "3"], "2 to go: chinese-rings --play --from 010 --double")):
        status, lines, errors = run_game(binary, args, "1\n3\nq\n")
        check(status == 0 and errors == "", "%r: %r %r" % (args, status, errors))
        check(lines[3] == KEPT_NOTICE, "the notice: %r" % lines[3])
        check(lines.count(KEPT_NOTICE) == 1, "said more than once: %r" % lines)
        check(lines[-2] == "Left with ring 2 on, after 2 moves, " + again, "%r" % lines[-2])
        check(saved_bytes() == before, "%r replaced the saved game with %r" % (args, saved_bytes()))
    check(position_saved(binary) == (0, FOUR_LEFT), "-c: %r" % (position_saved(binary),))


def case_save_lets_a_pipe_game_replace(binary):
    """--save from a pipe: the new game says what it replaces and replaces the saved game at its first move."""
    before = left_unfinished(binary)
    status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3", "--save"], "h\n")
    check(status == 0 and lines[3] == REPLACED_NOTICE, "%r %r" % (status, lines))
    check(saved_bytes() == before, "a game with no move replaced the save")
    status, lines, errors = run_game(binary, ["--save", "--play", "--plain", "-n", "3"], "1\n3\nq\n")
    check(status == 0 and errors == "", "status %r, %r" % (status, errors))
    check(lines[3] == REPLACED_NOTICE and KEPT_NOTICE not in lines, "%r" % lines)
    check(lines[-2] == "Left with ring 2 on, after 2 moves, 3 to go: chinese-rings --continue", "%r" % lines[-2])
    check(position_saved(binary) == (0, "Ring 2 on. Goal: all off. 2 moves made, 3 to go."),
          "-c: %r" % (position_saved(binary),))


def case_no_save_neither_reads_nor_writes(binary):
    """--no-save says in one line that the game is not saved; it leaves no save, keeps one there byte for byte,
    and plays over a save that cannot be read or is no file, which refuses any other game. With --continue or
    --save it is bad usage."""
    if os.path.exists(save_file()):
        os.remove(save_file())
    for before in (None, b"chinese-rings sa", "saved", "folder"):
        if before == "saved":
            before = left_unfinished(binary)
        elif before == "folder":
            os.remove(save_file())
            os.mkdir(save_file())
            status, _, errors = run_game(binary, ["--play", "--plain", "-n", "3"], "1\nq\n")
            check(status == 1 and errors.endswith("/game is not a regular file\n"), "%r %r" % (status, errors))
        elif before is not None:
            write_save(before)
        status, lines, errors = run_game(binary, ["--play", "--plain", "-n", "3", "--no-save"], "1\n3\nq\n")
        check(status == 0 and errors == "", "over %r: %r %r" % (before, status, errors))
        check(lines[3] == NO_SAVE_NOTICE and lines[4].startswith("Ring 1 off."), "over %r: %r" % (before, lines[3:5]))
        check(lines[-2] == "Left with ring 2 on, after 2 moves, 3 to go: chinese-rings --play --from 010", "%r" % lines[-2])
        if before == "folder":
            check(os.path.isdir(save_file()) and not os.listdir(save_file()), "the folder changed")
            os.rmdir(save_file())
        else:
            check(saved_bytes() == before, "over %r the save is %r" % (before, saved_bytes()))
    for args, problem in ((["--continue", "--no-save"], "--continue and --no-save cannot be used together"),
                          (["--play", "--save", "--no-save"], "--save and --no-save cannot be used together")):
        status, lines, errors = run_game(binary, args + ["--plain"], "1\n")
        check((status, lines) == (2, [""]), "%r: %r %r" % (args, status, lines))
        check(errors == "chinese-rings: %s\nTry 'chinese-rings --help' for more information.\n" % problem,
              "%r: %r" % (args, errors))


def case_terminal_game_replaces_after_its_notice(binary):
    """At a terminal the notice is seen before any key: the first move replaces the saved game, with --save
    or without; --no-save there keeps it."""
    for extra in ([], ["--save"], ["--no-save"]):
        before = left_unfinished(binary)
        env = dict(test_environment(), TERM="dumb")
        # Wide enough that the game in lines says each line on one line.
        with Terminal([binary, "--play", "-n", "3"] + extra, env=env, size=(200, 24)) as term:
            term.expect(b"Question mark (?) or F1 lists the keys.", 5)
            term.expect((NO_SAVE_NOTICE if extra == ["--no-save"] else REPLACED_NOTICE).encode() + b"\r\n", 3)
            term.send(b"1")
            term.expect(b"Ring 1 off. Now rings 2 and 3 on. 4 to go.\r\n", 3)
            term.send(b"q")
            check(term.wait(3) == 0, "%r: exit status %r" % (extra, term.status))
        check(KEPT_NOTICE.encode() not in term.output, "%r: %r" % (extra, term.output))
        if extra == ["--no-save"]:
            check(saved_bytes() == before, "--no-save at a terminal replaced the save")
        else:
            check(position_saved(binary) == (0, "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go."),
                  "%r: -c: %r" % (extra, position_saved(binary)))


def case_help_says_whether_the_game_is_kept(binary):
    """The full screen's help says the game is kept for --continue, or, with --no-save, that it is not, as the
    game's first message says."""
    for extra, first, kept in (([], "", "The game is kept: chinese-rings --continue (or -c) takes it up again."),
                               (["--no-save"], NO_SAVE_NOTICE, "This game is not saved: the line it leaves gives the"
                                " command that starts it again from there.")):
        if os.path.exists(save_file()):
            os.remove(save_file())
        with Terminal([binary, "--play", "-n", "3"] + extra, env=test_environment()) as term:
            term.expect(GAME_DRAWN, 3)
            check(message_of(game_screens(term.output)[-1]) == first,
                  "%r: %r" % (extra, message_of(game_screens(term.output)[-1])))
            term.send(b"?")
            term.expect(b"Help: any key goes back", 3)
            term.pump(0.2)
            help_text = " ".join(" ".join(line.split()) for line in game_screens(term.output)[-1] if line.strip())
            check(kept in help_text, "%r: the help says %r" % (extra, help_text))
            term.send(b"x")
            term.send(b"q")
            check(term.wait(3) == 0, "%r: exit status %r" % (extra, term.status))


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv, FAULTS.extend))
