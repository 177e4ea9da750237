#!/usr/bin/env python3
"""The game in lines (--plain), as a screen reader's user and a script meet it.
Usage: plain_test.py BINARY CASE   (or --list for the case names)
From a pipe the game reads one command a line; at a terminal whose TERM is
dumb or unset it is chosen by itself and reads keys. Every line it writes is
plain ASCII, without one escape code.
"""
import fcntl
import os
import re
import select
import signal
import subprocess
import sys
import termios
import textwrap
import time

from ptyterm import Terminal, check, run_cases, state_home, test_environment
from terminal_test import (GAME_DRAWN, counts_of, expect_game_left, expect_restored, game_screens, message_of,
                           play_keys, screen_text)

HEADER_3 = [
    "3 rings, all on; goal: all off; 5 moves to go.",
    "Ring 1 moves freely; others need the ring before on and all before that off.",
    "Question mark (?) or help lists the commands.",
]


def plain_env(**changes):
    env = test_environment()
    env.update(changes)
    return env


def run_plain(args, commands, env=None):
    """The game fed commands on a pipe: its status, its lines, standard error."""
    done = subprocess.run(args, input=commands.encode(), capture_output=True, timeout=30,
                          env=env if env is not None else plain_env())
    return done.returncode, done.stdout.decode("ascii").split("\n"), done.stderr.decode()


def expect_lines(seen, wanted):
    for number, (line, want) in enumerate(zip(seen, wanted), start=1):
        check(line == want, "line %d: %r, wanted %r" % (number, line, want))
    check(len(seen) == len(wanted), "%d lines, wanted %d: %r" % (len(seen), len(wanted), seen[len(wanted):]))


def case_pipe_whole_game(binary):
    """Three rings off from a pipe, against the transcript a listener hears."""
    status, lines, errors = run_plain([binary, "--play", "--plain", "-n", "3"], "1\n3\n1\n2\n1\n")
    check(status == 0 and errors == "", "status %r, %r" % (status, errors))
    expect_lines(lines, HEADER_3 + [
        "Ring 1 off. Now rings 2 and 3 on. 4 to go.",
        "Ring 3 off. Now ring 2 on. 3 to go.",
        "Ring 1 on. Now rings 1 and 2 on. 2 to go.",
        "Ring 2 off. Now ring 1 on. 1 to go.",
        "Ring 1 off. Solved 3 rings in 5 moves; the shortest way takes 5. The commands u undo, r restart and q leave "
        "still work.",
        "",
    ])


def case_pipe_commands(binary):
    """Refusals, a hint, undo, redo, restart, p, a comment, a blank line, an
    unknown command and the words; solve to the end; end of input leaves as q does."""
    env = plain_env()
    commands = "# a comment\n\n3\nhint\n1\njump\nu\nundo\nredo\nU\n  p  \n4\nr\nrestart\nu\nq\n1\n"
    status, lines, _ = run_plain([binary, "--play", "--plain", "-n", "3"], commands, env)
    check(status == 0, "status %r" % status)
    expect_lines(lines, HEADER_3 + [
        "Ring 3 cannot move: ring 1 must be off.",
        "Hint: take ring 1 off.",
        "Ring 1 off. Now rings 2 and 3 on. 4 to go.",
        "Not a command here: jump. ? or help lists the commands.",
        "Undone: ring 1 is back on. Now all on. 5 to go.",
        "Nothing to undo.",
        "Redone: ring 1 off again. Now rings 2 and 3 on. 4 to go.",
        "Nothing to redo.",
        "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go.",
        "There is no ring 4 in a game of 3 rings.",
        "Back at the start: u undoes the restart. Now all on. 5 to go.",
        "Already at the start.",
        "Undone: the restart; the moves before it are back. Now rings 2 and 3 on. 4 to go.",
        "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue",
        "",
    ])
    status, lines, _ = run_plain([binary, "--continue", "--plain", "-d", "0"], "solve\n", env)
    check(status == 0, "status %r" % status)
    expect_lines(lines, [
        "3 rings, only rings 2 and 3 on; goal: all off; 4 moves to go.",
        HEADER_3[1], HEADER_3[2],
        "Taken up where it was left: 1 move made.",
        "Solving.",
        "Ring 3 off. Now ring 2 on. 3 to go.",
        "Ring 1 on. Now rings 1 and 2 on. 2 to go.",
        "Ring 2 off. Now ring 1 on. 1 to go.",
        "Ring 1 off. Solved 3 rings in 5 moves (4 by the solve key); the shortest way takes 5. The commands u undo, "
        "r restart and q leave still work.",
        "",
    ])
    status, _, errors = run_plain([binary, "--continue", "--plain"], "", env)
    check(status == 1 and errors == "chinese-rings: no game to continue\n", "after the solved game: %r" % errors)


def case_pipe_paced_solve(binary):
    """From a pipe the solve key plays the rest at the -d pace, to the end."""
    done = subprocess.Popen([binary, "--play", "--plain", "-n", "4", "-d", "150"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, env=plain_env())
    started = time.monotonic()
    out, _ = done.communicate(b"s\n", timeout=30)
    took = time.monotonic() - started
    moves = [line for line in out.decode().split("\n") if line.startswith("Ring ") and "to go" in line]
    moves += [line for line in out.decode().split("\n") if line.startswith("Ring ") and "Solved" in line]
    check(len(moves) == 10, "%d moves: %r" % (len(moves), out))
    check(took >= 10 * 0.15 * 0.9, "ten moves at 150 ms took %.2f s" % took)  # load makes them late, never early


def case_play_refused_without_plain(binary):
    """--play from a pipe without --plain is bad usage that names --plain; --plain alone too."""
    usage = "\nTry 'chinese-rings --help' for more information.\n"
    for args, problem in (
            (["--play"], "--play needs a terminal on standard input and output; --plain plays in lines from a pipe"),
            (["--continue"], "--continue needs a terminal on standard input and output; --plain plays in lines"
                             " from a pipe"),
            (["--plain"], "--plain goes only with --play or --continue")):
        status, lines, errors = run_plain([binary] + args, "1\n")
        check(status == 2 and lines == [""] and errors == "chinese-rings: " + problem + usage,
              "%r: %r %r" % (args, status, errors))


def case_c_locale_ascii(binary):
    """Under LC_ALL=C every byte written is below 0x80, the help and a refused non-ASCII command too."""
    env = plain_env(LC_ALL="C")
    env.pop("LANG", None)
    for args in (["--play", "--plain", "-n", "12", "-2", "-d", "0"],
                 ["--play", "--plain", "--from", "0110", "--to", "1001", "-d", "0"]):
        done = subprocess.run([binary] + args, input="?\nh\n1\n\xe9t\xe9\n\x1b[2J\nd\np\ns\n".encode(),
                              capture_output=True, timeout=60, env=env)
        check(done.returncode == 0, "status %r" % done.returncode)
        high = [byte for byte in done.stdout + done.stderr if byte >= 0x80 or byte == 0x1b]
        check(not high and len(done.stdout) > 500, "bytes %r in %r" % (high[:5], done.stdout[-300:]))


def dumb_envs():
    with_dumb = plain_env(TERM="dumb")
    unset = plain_env()
    unset.pop("TERM", None)
    return with_dumb, unset


def case_dumb_terminal_plays_in_lines(binary):
    """TERM dumb or unset: the game in lines by itself, keys without echo, not one ESC byte, the terminal as before."""
    for env in dumb_envs():
        with Terminal([binary, "--play", "-n", "3"], env=env) as term:
            term.expect(b"Question mark (?) or F1 lists the keys.", 5)
            check(not (term.settings()[3] & termios.ECHO), "echo is on during the game")
            term.send(b"3")
            term.expect(b"Ring 3 cannot move: ring 1 must be off.\r\n", 5)
            term.send(b"h")
            term.expect(b"Hint: take ring 1 off.\r\n", 3)
            term.send(b"1")
            term.expect(b"Ring 1 off. Now rings 2 and 3 on. 4 to go.\r\n", 3)
            term.send(b"x")
            term.expect(b"That key does nothing here: ? or F1 shows the keys.\r\n", 3)
            term.send(b"?")
            term.expect(b"q or Esc or Enter: at the goal, leave.\r\n", 3)
            term.send(b"q")
            check(term.wait(3) == 0, "exit status %r" % term.status)
            check(screen_text(term.output).endswith(b"Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue\n"),
                  "leaving %r" % term.output[-200:])
            check(b"\x1b" not in term.output, "escape codes written: %r" % term.output)
            expect_restored(term)


def case_terminal_solve_stopped_and_interrupted(binary):
    """At a terminal the solve key plays a line a move until a key stops it; Ctrl-C leaves with the leaving line."""
    with Terminal([binary, "--play", "--plain", "-n", "5", "-d", "100"]) as term:
        term.expect(b"lists the keys.", 5)
        term.send(b"s")
        term.expect(b"Solving: any key stops.\r\n", 3)
        term.expect(b"Ring 2 on.", 5)
        term.send(b"k")
        end = term.expect(b"Stopped: the rings are yours again.\r\n", 3)
        term.pump(0.4)
        check(b"Ring" not in term.output[end:], "moves after the stop: %r" % term.output[end:])
        term.send(b"\x03")
        check(term.wait(3) == -signal.SIGINT, "exit status %r" % term.status)
        check(re.search(rb"to go:( |\r\n)chinese-rings --continue -d 100\r\n$", term.output) is not None,
              "no leaving line: %r" % term.output[-200:])
        check(b"\x1b" not in term.output, "escape codes written, where TERM understands them: %r" % term.output)
        expect_restored(term)


def case_left_in_lines_continued_on_the_screen(binary):
    """A game left in lines is taken up on the full screen, and one left there is taken up in lines."""
    env = plain_env()
    status, lines, _ = run_plain([binary, "--play", "--plain", "-n", "3"], "1\n3\n", env)
    check(status == 0 and lines[-2] == "Left with ring 2 on, after 2 moves, 3 to go: chinese-rings --continue", "%r" % lines)
    with Terminal([binary, "--continue"], env=env) as term:
        term.expect(GAME_DRAWN, 3)
        check(counts_of(game_screens(term.output)[-1]).startswith("Moves: 2 "), "not taken up")
        play_keys(term, (b"u",), (lambda s: message_of(s) == "Undone: ring 3 is back on",))
        play_keys(term, (b"1",), (lambda s: s[8].startswith("Moves: 2 "),))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 111 after 2 moves, 5 to go: chinese-rings --continue\n")
    status, lines, _ = run_plain([binary, "--continue", "--plain"], "p\nu\n", env)
    check(status == 0, "status %r" % status)
    expect_lines(lines[3:], [
        "Taken up where it was left: 2 moves made.",
        "All on. Goal: all off. 2 moves made, 5 to go.",
        "Undone: ring 1 is back off. Now rings 2 and 3 on. 4 to go.",
        "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue",
        "",
    ])

def case_solved_said_once(binary):
    """The solved line is said once, as the game is solved, and not again on leaving: from a pipe and at a
    terminal, solved by hand, by the solve key and by a redo (solved twice: once a time)."""
    solved = "Solved 2 rings in 2 moves"
    for how, commands, times in (("by hand", "2 1 q", 1), ("by the solve key", "s q", 1),
                                 ("by a redo", "2 1 u U q", 2)):
        status, lines, _ = run_plain([binary, "--play", "--plain", "-n", "2", "--no-save", "-d", "0"],
                                     "\n".join(commands.split()) + "\n")
        check(status == 0, "from a pipe, %s: status %r" % (how, status))
        check(sum(line.count(solved) for line in lines) == times, "from a pipe, %s: %r" % (how, lines))
        check(solved in lines[-2], "from a pipe, %s: ends %r" % (how, lines[-2:]))
        with Terminal([binary, "--play", "--plain", "-n", "2", "--no-save", "-d", "0"]) as term:
            term.expect(b"lists the keys.", 5)
            for key in commands.split()[:-1]:
                term.send(key.encode())
                term.pump(0.2)
            term.expect(solved.encode(), 3)
            term.send(b"q")
            check(term.wait(3) == 0, "at a terminal, %s: exit status %r" % (how, term.status))
            check(term.output.count(solved.encode()) == times, "at a terminal, %s: %r" % (how, term.output[-400:]))
            expect_restored(term)

def case_ring_out_of_the_game(binary):
    """A ring the game does not have is named as typed: 0, - and = as the keys of rings 10 to 12, a number as
    the ring; from a pipe and at a terminal."""
    rows = (("0", "0 is ring 10's key; this game has rings 1 to 5."),
            ("-", "- is ring 11's key; this game has rings 1 to 5."),
            ("=", "= is ring 12's key; this game has rings 1 to 5."),
            ("10", "There is no ring 10 in a game of 5 rings."),
            ("7", "There is no ring 7 in a game of 5 rings."))
    for typed, said in rows:
        status, lines, _ = run_plain([binary, "--play", "--plain", "-n", "5", "--no-save"], typed + "\n")
        check(status == 0 and lines[4] == said, "from a pipe, %s: %r" % (typed, lines[4:]))
    with Terminal([binary, "--play", "--plain", "-n", "5", "--no-save"]) as term:
        term.expect(b"lists the keys.", 5)
        for typed, said in rows:
            if len(typed) == 1:
                term.send(typed.encode())
                term.expect(said.encode() + b"\r\n", 3)
        term.send(b"q")
        check(term.wait(3) == 0, "exit status %r" % term.status)


TOO_LONG = "Too long for a command: a line of more than 256 characters. ? or help lists the commands."


def start_fed(args, env, stdin, on_terminal=False):
    """The game with standard input from stdin (a pipe that the test holds open), standard output on a pipe
    or, as `cat | chinese-rings --play --plain` at a shell, on a terminal of its own; the signals it gets
    act by default where it does not catch them. Returns the process, the descriptor its output is read
    from and the terminal's side that the program has (None without one)."""
    master, slave = os.openpty() if on_terminal else (None, None)

    def child():
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
            signal.signal(number, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_SETMASK, [])
        if on_terminal:
            fcntl.ioctl(1, termios.TIOCSCTTY, 0)

    output = slave if on_terminal else subprocess.PIPE
    process = subprocess.Popen(args, stdin=stdin, stdout=output, stderr=output, env=env,
                               start_new_session=on_terminal, preexec_fn=child)
    return process, master if on_terminal else process.stdout.fileno(), slave


def read_output(fd):
    try:
        return os.read(fd, 65536)
    except OSError:  # a terminal whose other side has closed
        return b""


def read_until(fd, seen, pattern, seconds):
    """What the program has written, once it holds pattern."""
    deadline = time.monotonic() + seconds
    while pattern not in seen:
        left = deadline - time.monotonic()
        check(left > 0, "no %r within %.1f s; last output %r" % (pattern, seconds, seen[-200:]))
        if select.select([fd], [], [], left)[0]:
            data = read_output(fd)
            check(data, "output ended before %r: %r" % (pattern, seen[-200:]))
            seen += data
    return seen


def read_to_end(process, fd, seen, seconds):
    """The rest of what the program writes, and its status (-N for signal N) once it has ended."""
    deadline = time.monotonic() + seconds
    ended = False  # the output's end has been read
    while True:
        if not ended and select.select([fd], [], [], 0.05)[0]:
            data = read_output(fd)
            seen += data
            ended = not data
            continue
        if process.poll() is not None and (ended or not select.select([fd], [], [], 0)[0]):
            return process.wait(), seen
        check(time.monotonic() < deadline, "still running %.1f s later: %r" % (seconds, seen[-200:]))
        time.sleep(0.02 if ended else 0)


def saved_game(env):
    path = os.path.join(env["XDG_STATE_HOME"], "chinese-rings", "game")
    with open(path, "rb") as save:
        return save.read()


def case_terminal_lines_wrap_between_words(binary):
    """At a terminal 40 columns wide every line of the game in lines is broken between words at its width,
    as a braille display or a review of the screen wants them, and the leaving line before its command,
    which stays whole; with standard output a file, at the same terminal, one line stays one line."""
    status, piped, _ = run_plain([binary, "--play", "--plain", "-n", "5"], "q\n")
    check(status == 0 and len(piped[1]) > 40, "from a pipe: %r" % piped[:2])  # the rule, broken at 40 columns
    with Terminal([binary, "--play", "--plain", "-n", "5"], env=plain_env(TERM="dumb"), size=(40, 24)) as term:
        term.expect(b"lists the keys.", 5)
        term.send(b"?")
        term.pump(0.5)
        term.send(b"q")
        check(term.wait(3) == 0, "exit status %r" % term.status)
        lines = screen_text(term.output).decode("ascii").split("\n")[:-1]
        check(all(len(line) <= 40 for line in lines), "lines wider than the terminal: %r" %
              [line for line in lines if len(line) > 40])
        header = textwrap.wrap(piped[0], 40, break_on_hyphens=False) + \
            textwrap.wrap(piped[1], 40, break_on_hyphens=False)
        check(lines[:len(header)] == header, "the puzzle and the rule at 40 columns: %r" % lines[:len(header)])
        leaving = [line for line in piped if line][-1]
        check(lines[-1].endswith("chinese-rings --play -n 5") and
              any(" ".join(lines[-k:]) == leaving for k in (2, 3)),
              "the leaving line %r at 40 columns: %r" % (leaving, lines[-3:]))
        expect_restored(term)
    kept = os.path.join(state_home(), "plain-lines.txt")
    with Terminal(["/bin/sh", "-c", "exec \"$0\" --play --plain -n 5 > \"$1\"", binary, kept],
                  env=plain_env(TERM="dumb"), size=(40, 24)) as term:
        term.send(b"?\r")
        term.pump(0.3)
        term.send(b"q\r")
        check(term.wait(3) == 0, "into a file: exit status %r" % term.status)
    with open(kept) as written:
        lines = written.read().split("\n")
    check(lines[:2] == piped[:2] and lines[-2] == piped[-2] and len(piped[-2]) > 40,
          "into a file at a narrow terminal: %r" % lines)


def case_pipe_signal_leaves_with_its_line(binary):
    """Commands on a pipe that stays open: SIGINT, SIGTERM or SIGHUP, while the game waits for a command or
    plays the solve at its pace, ends it as q does, with its leaving line, then as the signal; the save is
    the game left as it was. With standard output a terminal, not one code is written there nor a setting
    changed."""
    moved = b"Ring 1 off. Now rings 2 to 5 on. 20 to go."
    by_hand = "Left with rings 2 to 5 on, after 1 move, 20 to go: chinese-rings --continue -d 0"  # the pace kept
    by_solve = "Left with rings 2 to 5 on, after 1 move (1 by the solve key), 20 to go: chinese-rings --continue"
    rows = (  # the signal, output on a terminal, the commands, the pace, the leaving line
        (signal.SIGINT, False, b"1\n", "0", by_hand),
        (signal.SIGTERM, False, b"1\n", "0", by_hand),
        (signal.SIGHUP, False, b"1\n", "0", by_hand),
        (signal.SIGINT, True, b"1\n", "0", by_hand),
        (signal.SIGTERM, False, b"s\n", "500", by_solve),
        (signal.SIGINT, True, b"s\n", "500", by_solve),
    )
    for number, (sent, on_terminal, commands, pace, leaving) in enumerate(rows):
        row = "%s, output on a %s, %r" % (sent.name, "terminal" if on_terminal else "pipe", commands)
        env = plain_env(XDG_STATE_HOME=os.path.join(state_home(), "signal-%d" % number))
        game, fd, slave = start_fed([binary, "--play", "--plain", "-n", "5", "-d", pace], env, subprocess.PIPE,
                                    on_terminal)
        try:
            before = termios.tcgetattr(slave) if on_terminal else None
            game.stdin.write(commands)
            game.stdin.flush()
            seen = read_until(fd, b"", moved, 10)
            save = saved_game(env)
            game.send_signal(sent)
            status, seen = read_to_end(game, fd, seen, 10)
            text = seen.decode("ascii").replace("\r\n", "\n")
            check(status == -sent, "%s: status %r" % (row, status))
            check(text.endswith("\n" + leaving + "\n"), "%s: no leaving line: %r" % (row, text[-300:]))
            check(text.count("Ring ") < 20, "%s: the solve went on: %r" % (row, text[-300:]))
            if pace == "0":  # a paced solve's next move may be saved as the signal is sent
                check(saved_game(env) == save, "%s: the save changed: %r, was %r" % (row, saved_game(env), save))
            if on_terminal:
                check(b"\x1b" not in seen, "%s: codes written: %r" % (row, seen))
                check(termios.tcgetattr(slave) == before, "%s: the terminal's settings changed" % row)
                check("\r\n" in seen.decode("ascii"), "%s: lines not ended as the terminal ends them" % row)
            else:
                check(game.stderr.read() == b"", "%s: a message on standard error" % row)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
            game.stdin.close()
            if on_terminal:
                os.close(fd)
                os.close(slave)
            else:
                game.stdout.close()
                game.stderr.close()
        status, lines, _ = run_plain([binary, "--continue", "--plain", "-d", pace], "", env)
        check(status == 0 and lines[-2] == leaving, "%s: taken up as %r" % (row, lines[-4:]))


def case_pipe_reader_gone(binary):
    """Its lines into a pipe whose reader has gone: the game ends as SIGPIPE ends it, or with SIGPIPE
    ignored with status 1; quietly both ways."""
    for action, wanted in ((signal.SIG_DFL, -signal.SIGPIPE), (signal.SIG_IGN, 1)):
        reader, writer = os.pipe()
        os.close(reader)
        done = subprocess.run([binary, "--play", "--plain", "-n", "3"], input=b"p\n", stdout=writer,
                              stderr=subprocess.PIPE, timeout=30, env=plain_env(),
                              preexec_fn=lambda: signal.signal(signal.SIGPIPE, action))
        os.close(writer)
        check(done.returncode == wanted and done.stderr == b"", "SIGPIPE %r: status %r, %r" % (
            action, done.returncode, done.stderr))


def case_pipe_long_line_refused(binary):
    """A line of 20 MB, in a program whose memory is limited to 20 MB (ulimit -v in a child shell): refused
    once as too long, in words, and the commands after it are taken."""
    commands = b"x" * (20 << 20) + b"\np\n1\n"
    done = subprocess.run(["/bin/sh", "-c", 'ulimit -v 20000 && exec "$0" --play --plain -n 3', binary],
                          input=commands, capture_output=True, timeout=60, env=plain_env())
    check(done.returncode == 0 and done.stderr == b"", "status %r, %r" % (done.returncode, done.stderr[-300:]))
    expect_lines(done.stdout.decode("ascii").split("\n"), HEADER_3 + [
        TOO_LONG,
        "All on. Goal: all off. 0 moves made, 5 to go.",
        "Ring 1 off. Now rings 2 and 3 on. 4 to go.",
        "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue",
        "",
    ])


def resident_kilobytes(pid):
    with open("/proc/%d/status" % pid) as status:
        return int(next(line for line in status if line.startswith("VmRSS:")).split()[1])


def case_pipe_endless_input_in_flat_memory(binary):
    """`cat /dev/zero |`: a line without end is read in the same few megabytes for as long as it comes
    (looked at twice, a second and a half apart), and SIGTERM still ends the game with its leaving line."""
    feeder = subprocess.Popen(["cat", "/dev/zero"], stdout=subprocess.PIPE)
    game, fd, _ = start_fed([binary, "--play", "--plain", "-n", "5"], plain_env(), feeder.stdout)
    feeder.stdout.close()
    try:
        seen = read_until(fd, b"", b"lists the commands.", 10)
        time.sleep(0.5)
        first = resident_kilobytes(game.pid)
        time.sleep(1.5)
        second = resident_kilobytes(game.pid)
        check(second < first + 4096 and second < 32768, "resident %d kB, then %d kB" % (first, second))
        game.send_signal(signal.SIGTERM)
        status, seen = read_to_end(game, fd, seen, 10)
        check(status == -signal.SIGTERM, "status %r" % status)
        check(seen.endswith(b"Left with all on, after 0 moves, 21 to go: chinese-rings --play -n 5\n"),
              "no leaving line: %r" % seen[-300:])
        check(TOO_LONG.encode() not in seen, "refused before the line ended: %r" % seen[-300:])
    finally:
        for process in (game, feeder):
            if process.poll() is None:
                process.kill()
                process.wait()
        game.stdout.close()
        game.stderr.close()


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv))
