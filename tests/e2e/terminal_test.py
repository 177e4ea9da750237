#!/usr/bin/env python3
"""The real binary in a pseudo-terminal, the way a person meets it.

Usage: terminal_test.py BINARY CASE VERSION   (or --list for the case names)

Each case starts the program on a fresh pseudo-terminal of which it is the
controlling process, types at it, signals it, and checks what reached the
screen, how the program ended and that the terminal's settings are exactly
what they were before it started.
"""
import fcntl
import os
import random
import re
import signal
import subprocess
import sys
import termios
import time

from expected import (double_walk_frames, place_of, run_frames, start_frame, step_frame, step_frames, take_off_frames,
                      walk_frames)
from ptyterm import CLEAR, Failure, Terminal, check, run_cases, state_home
from vtscreen import screens_of

HIDE_CURSOR = b"\x1b[?25l"
SHOW_CURSOR = b"\x1b[?25h"
PROMPT = b"Press any key to continue . . . "
FRAMES = 85
RUN_SECONDS = 42.5
VERSION = None  # the project's, from the command line
PAGER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pager.py")


EXPECTED = take_off_frames()


def screen_text(raw):
    """What the program wrote, with the terminal's CR before LF taken out."""
    return raw.replace(b"\r\n", b"\n")


def frames_of(raw):
    """The frames between the clears; what preceded the first clear comes first."""
    return screen_text(raw).split(CLEAR)


def expect_restored(term):
    check(term.settings() == term.before, "terminal settings changed: %r -> %r" % (term.before, term.settings()))
    out = term.output
    check(out.rfind(SHOW_CURSOR) >= out.rfind(HIDE_CURSOR), "cursor left hidden")


def expect_whole_run(term, prompt_end, expected=EXPECTED):
    """All the run's frames (the 85 of seven rings), byte for byte, each on a freshly cleared screen."""
    run = term.output[:prompt_end - len(PROMPT)]
    parts = frames_of(run)
    check(parts[0] == HIDE_CURSOR, "before the first clear: %r" % parts[0])
    frames = parts[1:]
    check(len(frames) == len(expected), "%d frames" % len(frames))
    check(frames[-1].endswith(SHOW_CURSOR), "no cursor shown after the last frame")
    frames[-1] = frames[-1][:-len(SHOW_CURSOR)]
    for number, (seen, wanted) in enumerate(zip(frames, expected), start=1):
        check(seen == wanted, "frame %d: %r, wanted %r" % (number, seen, wanted))


def expect_paced(term, raw_marker, frames, hold=0.5):
    """Frames keep their beat, `hold` seconds each, and none comes ahead of it:
    frame k arrives no sooner than k holds after the first. A loaded machine
    can only make a frame late, and the beat catches up after it, so only
    earliness (frames written without their hold) fails; a quarter of a hold
    allows for this reader being late to see the first."""
    out = term.output
    offsets = [m.start() for m in re.finditer(re.escape(raw_marker), out)][:frames]
    check(len(offsets) == frames, "only %d frames seen" % len(offsets))
    times = [term.arrival(offset) for offset in offsets]
    ahead = max(hold * k - (t - times[0]) for k, t in enumerate(times))
    check(ahead < hold / 4, "a frame came %.3f s ahead of its beat" % ahead)  # the reader may lag too
    return times


def program(binary, redirections=""):
    """A shell line that replaces the shell by the program, redirected."""
    return ["/bin/sh", "-c", "exec \"$0\" %s" % redirections, binary]


def expect_key_ends_wait(term, prompt_end, key):
    """A key after the prompt ends the program with status 0, unechoed."""
    term.send(key)
    check(term.wait(2) == 0, "exit status %r" % term.status)
    rest = screen_text(term.output[prompt_end:])
    check(rest == b"\n", "after the prompt: %r" % rest)
    expect_restored(term)


def expect_ends_after_last_frame(term):
    """With nothing to read, the program ends at once after the last frame."""
    term.expect(EXPECTED[-1].replace(b"\n", b"\r\n"), RUN_SECONDS + 15)
    last = term.arrival(term.output.rfind(CLEAR))
    check(term.wait(5) == 0, "exit status %r" % term.status)
    check(term.ended_at - last < 3.0, "ended %.2f s after the last frame" % (term.ended_at - last))
    check(PROMPT not in term.output, "prompted with nothing to read")
    expect_restored(term)


def expect_killed_by(term, number, seconds=5):
    """Ended as the signal, long before the run's end (a loaded machine may
    take a while to let it finish)."""
    status = term.wait(seconds)
    check(status == -number, "ended with %r, wanted signal %d" % (status, number))
    expect_restored(term)


# The cases --------------------------------------------------------------------


def case_whole_run(binary):
    """85 exact frames at half-second pace, one key ends it, nothing echoed."""
    with Terminal([binary]) as term:
        prompt_end = term.expect(PROMPT, RUN_SECONDS + 15)
        expect_whole_run(term, prompt_end)
        times = expect_paced(term, CLEAR, FRAMES)
        check(41.5 < times[-1] - times[0] < 45, "run took %.2f s" % (times[-1] - times[0]))
        check(not (term.settings()[3] & termios.ECHO), "echo is on during the wait")
        term.pump(0.3)
        check(term.poll() is None, "ended before a key was pressed")
        expect_key_ends_wait(term, prompt_end, b"x")


def case_stray_keys(binary):
    """Keys typed during the run are not echoed and do not end the wait."""
    expected = run_frames(4)  # ten frames: keys early, halfway and a hold before the wait
    with Terminal([binary, "-n", "4", "-d", "200"]) as term:
        for frames in (3, 6, 9):
            term.expect_frames(frames, 15)
            term.send(b"abc\n\x1b[A ")
        prompt_end = term.expect(PROMPT, 15)
        expect_whole_run(term, prompt_end, expected)
        term.pump(0.5)
        check(term.poll() is None, "a key typed during the run ended the wait")
        expect_key_ends_wait(term, prompt_end, b"\x1b[B")  # an arrow key: three bytes, one key
        os.set_blocking(term.slave, False)
        try:
            left = os.read(term.slave, 100)
        except BlockingIOError:
            left = b""
        check(left == b"", "left for the shell: %r" % left)


def case_interrupt_during_frames(binary):
    """Ctrl-C in the middle of a hold ends the run at once, as SIGINT."""
    with Terminal([binary]) as term:
        term.expect_frames(3, 10)
        check(not (term.settings()[3] & termios.ECHO), "echo is on during the run")
        term.send(b"\x03")
        expect_killed_by(term, signal.SIGINT)


def case_signals_during_frames(binary):
    """SIGTERM, SIGHUP and Ctrl-\\ (SIGQUIT) each restore and end the run."""
    for number, key in ((signal.SIGTERM, None), (signal.SIGHUP, None), (signal.SIGQUIT, b"\x1c")):
        with Terminal([binary]) as term:
            term.expect_frames(2, 10)
            if key:
                term.send(key)
            else:
                os.kill(term.pid, number)
            expect_killed_by(term, number)


def case_interrupt_at_wait(binary):
    """Ctrl-C at the final wait leaves the terminal as it was."""
    with Terminal([binary, "-d", "0"]) as term:
        term.expect(PROMPT, RUN_SECONDS + 15)
        term.send(b"\x03")
        status = term.wait(5)
        check(status in (0, -signal.SIGINT), "ended with %r" % status)
        expect_restored(term)


def case_ignored_interrupt_stays_ignored(binary):
    """Started with SIGINT ignored (nohup, a background job), Ctrl-C does nothing."""
    with Terminal([binary], ignore=(signal.SIGINT,)) as term:
        term.expect_frames(2, 10)
        term.send(b"\x03")
        term.pump(0.8)
        check(term.poll() is None, "ended by an ignored SIGINT")
        os.kill(term.pid, signal.SIGTERM)
        expect_killed_by(term, signal.SIGTERM)


def case_suspend_and_resume(binary):
    """Ctrl-Z under a job-control shell restores; fg takes the terminal again."""
    shell = ["/bin/bash", "--norc", "--noprofile", "--noediting", "-i"]
    env = dict(os.environ, PS1="$ ", TERM="xterm")
    with Terminal(shell, env=env) as term:
        mark = term.expect(b"$ ", 10)
        idle = term.settings()
        term.send(b"'%s'\n" % binary.encode())
        term.expect_frames(2, 10)
        check(term.settings() != idle, "terminal not taken during the run")
        term.send(b"\x1a")
        mark = term.expect(b"$ ", 5, term.output.rfind(CLEAR))
        stopped_at = term.output.rfind(CLEAR)
        check(term.settings() == idle, "settings not restored on stop")
        check(term.output.rfind(SHOW_CURSOR) > term.output.rfind(HIDE_CURSOR), "cursor hidden while stopped")
        term.pump(1.2)
        check(term.output.rfind(CLEAR) == stopped_at, "frames went on while stopped")
        term.send(b"fg\n")
        term.expect(CLEAR, 3, mark)
        term.pump(0.6)
        check(term.settings() != idle, "terminal not taken again after fg")
        check(term.output.rfind(HIDE_CURSOR) > term.output.rfind(SHOW_CURSOR), "cursor not hidden again")
        term.send(b"\x03")
        term.expect(b"$ ", 3, term.output.rfind(CLEAR))
        check(term.settings() == idle, "settings not restored after Ctrl-C")
        term.send(b"exit\n")
        term.wait(5)


def case_step_frame_drawn_again_after_fg(binary):
    """--step, Ctrl-Z, fg: the frame that waits for its key is drawn again at once."""
    shell = ["/bin/bash", "--norc", "--noprofile", "--noediting", "-i"]
    env = dict(os.environ, PS1="$ ", TERM="xterm")
    with Terminal(shell, env=env) as term:
        term.expect(b"$ ", 10)
        term.send(b"'%s' -n 3 --step\n" % binary.encode())
        term.expect_frames(1, 10)
        term.send(b"\x1a")
        mark = term.expect(b"$ ", 5, term.output.rfind(CLEAR))
        term.send(b"fg\n")
        term.expect(b"start, 5 moves to go", 3, mark)
        check(term.output.rfind(CLEAR) > mark, "not drawn on a cleared screen")
        check(frames_of(term.output[mark:])[-1].startswith(b"000 ------- start -------\n\nOOO\n   \n123\n\n"),
              "not the start frame: %r" % term.output[mark:])
        term.send(b"x")
        term.expect(b"001 ------- 1 Down", 3, mark)
        term.send(b"q")
        term.expect(b"$ ", 3, term.output.rfind(CLEAR))
        term.send(b"exit\n")
        term.wait(5)


def case_stdin_null(binary):
    """With no input to read the program ends right after the last frame."""
    with Terminal(program(binary, "-d 50 </dev/null")) as term:
        expect_ends_after_last_frame(term)


def case_stdin_closed(binary):
    """With standard input closed the program ends right after the last frame."""
    with Terminal(program(binary, "-d 50 <&-")) as term:
        expect_ends_after_last_frame(term)


def expect_write_error(term, message):
    """A run whose output cannot be written ends at once, with status 1."""
    check(term.wait(5) == 1, "exit status %r" % term.status)
    check(term.ended_at - term.started < 5.0, "ended %.2f s after exec" % (term.ended_at - term.started))
    check(screen_text(term.output) == message, "wrote %r" % term.output)
    expect_restored(term)


def case_stdout_full(binary):
    """Output that cannot be written ends the run, said on stderr, status 1."""
    with Terminal(program(binary, ">/dev/full")) as term:
        expect_write_error(term, b"chinese-rings: write error: No space left on device\n")


def case_stdout_closed(binary):
    """With standard output closed the run ends at once, status 1."""
    with Terminal(program(binary, ">&-")) as term:
        expect_write_error(term, b"chinese-rings: write error: Bad file descriptor\n")


def case_pipe_closed_with_sigpipe_ignored(binary):
    """`| head -n 3` with SIGPIPE ignored: the run ends at the first failed write, status 1, quietly."""
    line = "trap '' PIPE; \"$0\" | head -n 3; echo \"status=${PIPESTATUS[0]}\""
    with Terminal(["/bin/bash", "-c", line, binary]) as term:
        term.expect(b"status=", 3)
        term.wait(1)
        out = screen_text(term.output)
        check(out == b"001 ------- 1 Down -------\n\nvOOOOOO\nstatus=1\n", "wrote %r" % out)
        expect_restored(term)


def case_stdout_pipe(binary):
    """Through a pipe the frames come one at a time, uncleared, at the run's pace."""
    with Terminal(["/bin/sh", "-c", "\"$0\" | cat", binary]) as term:
        term.expect(b"004 -------", 10)
        term.pump(0.1)
        out = screen_text(term.output)
        check(CLEAR not in out and HIDE_CURSOR not in out, "terminal codes written into a pipe")
        check(out.startswith(b"".join(EXPECTED[:4])), "frames through the pipe: %r" % out[:300])
        expect_paced(term, b"------- ", 4)
        term.send(b"\x03")
        term.wait(1)
        expect_restored(term)


def case_pipe_closed_early(binary):
    """`chinese-rings | head -n 3` ends promptly, of SIGPIPE."""
    with Terminal(["/bin/bash", "-c", "\"$0\" | head -n 3; echo \"status=${PIPESTATUS[0]}\"", binary]) as term:
        term.expect(b"status=", 3)
        term.wait(1)
        check(b"status=%d" % (128 + signal.SIGPIPE) in term.output, "ended with %r" % term.output[-20:])
        expect_restored(term)


def shell_terminal():
    """An interactive bash with job control on a new terminal, at its prompt."""
    shell = ["/bin/bash", "--norc", "--noprofile", "--noediting", "-i"]
    term = Terminal(shell, env=dict(os.environ, PS1="$ ", TERM="xterm"))
    term.expect(b"$ ", 10)
    return term


def child_of(pid):
    """The one process that pid has started, waiting a little for it."""
    for _ in range(100):
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
                found = children.read().split()
        except OSError:
            found = []
        if found:
            return int(found[0])
        time.sleep(0.02)
    raise Failure("process %d started no child" % pid)


def state_of(pid):
    """The process's state letter (R, S, T, Z...), or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def reaches(pid, states, seconds):
    """Waits until process pid is in one of `states`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if state_of(pid) in states:
            return True
        time.sleep(0.02)
    return False


def gone(pid, seconds):
    """Waits until process pid has ended (a zombie counts as ended)."""
    return reaches(pid, (None, "Z"), seconds)


def expect_taken(term, idle):
    check(term.settings() != idle, "terminal not taken")
    check(not (term.settings()[3] & termios.ECHO), "echo is on")
    check(term.output.rfind(HIDE_CURSOR) > term.output.rfind(SHOW_CURSOR), "cursor not hidden")


def case_background_then_fg(binary):
    """Started with `&`, it leaves the terminal alone; `fg` (no SIGCONT) lets it take it."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s' -n 6 -d 100 &\n" % binary.encode())  # 42 frames: over well after the keys typed
        term.expect_frames(2, 10)
        check(term.settings() == idle, "terminal changed by a background job")
        check(HIDE_CURSOR not in term.output, "cursor hidden by a background job")
        term.send(b"fg\n")
        term.expect(b"fg\r\n", 2)
        fg_at = len(term.output)
        term.pump(0.7)
        expect_taken(term, idle)
        term.send(b"typed")
        term.pump(0.6)
        check(b"typed" not in term.output[fg_at:], "keys echoed after fg")
        prompt_end = term.expect(PROMPT, RUN_SECONDS + 15, fg_at)
        term.pump(0.3)
        check(term.output.endswith(PROMPT), "after the prompt: %r" % term.output[prompt_end:])
        term.send(b"k")
        term.expect(b"$ ", 3, prompt_end)
        check(screen_text(term.output[prompt_end:]) == b"\n$ ", "after the key: %r" % term.output[prompt_end:])
        check(term.settings() == idle, "settings not restored")
        check(term.output.rfind(SHOW_CURSOR) > term.output.rfind(HIDE_CURSOR), "cursor left hidden")
        term.send(b"exit\n")
        term.wait(5)


def case_background_at_the_wait(binary):
    """Reaching the wait in the background it stops; after fg it takes the terminal and prompts."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s' -n 2 -d 100 &\n" % binary.encode())
        check(reaches(child_of(term.pid), ("T",), 5), "did not stop at the wait in the background")
        term.send(b"jobs\n")
        term.expect(b"Stopped", 3)
        check(PROMPT not in term.output, "prompted from the background")
        check(term.settings() == idle, "terminal changed by a background job")
        term.send(b"fg\n")
        prompt_end = term.expect(PROMPT, 3)
        check(term.settings() != idle, "terminal not taken after fg")
        term.send(b"k")
        term.expect(b"$ ", 3, prompt_end)
        check(term.settings() == idle, "settings not restored")
        term.send(b"exit\n")
        term.wait(5)


def case_suspend_when_orphaned(binary):
    """Ctrl-Z with no shell to stop it for (the pty's own command): it takes the terminal back."""
    with Terminal([binary]) as term:
        term.expect_frames(2, 10)
        idle = term.before
        term.send(b"\x1a")
        term.pump(0.2)
        term.expect_frames(4, 3)
        expect_taken(term, idle)
        term.send(b"\x03")
        expect_killed_by(term, signal.SIGINT)


def case_newly_caught_signals(binary):
    """Every signal that ends the process restores the terminal and ends it as that signal."""
    numbers = (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXFSZ, signal.SIGXCPU, signal.SIGVTALRM,
               signal.SIGPROF, signal.SIGSYS, signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
               signal.SIGABRT, signal.SIGTRAP)
    terms = [Terminal([binary]) for _ in numbers]
    try:
        for term in terms:
            term.expect_frames(2, 10)
        for number, term in zip(numbers, terms):
            os.kill(term.pid, number)
        for number, term in zip(numbers, terms):
            try:
                expect_killed_by(term, number)
            except Failure as failure:
                raise Failure("%s: %s" % (signal.Signals(number).name, failure))
    finally:
        for term in terms:
            term.close()


def case_stop_term_cont(binary):
    """SIGSTOP, then SIGTERM and SIGCONT: it ends at once from the background, terminal right."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s'\n" % binary.encode())
        term.expect_frames(2, 10)
        pid = child_of(term.pid)
        os.kill(pid, signal.SIGSTOP)
        term.expect(b"Stopped", 3)
        os.kill(pid, signal.SIGTERM)
        os.kill(pid, signal.SIGCONT)
        check(gone(pid, 1.0), "still running a second after SIGTERM and SIGCONT")
        term.pump(0.2)
        check(term.settings() == idle, "settings not restored")
        check(term.output.rfind(SHOW_CURSOR) > term.output.rfind(HIDE_CURSOR), "cursor left hidden")
        term.send(b"exit\n")
        term.wait(5)


def case_output_stopped_then_term(binary):
    """Ctrl-S, then SIGTERM: the restore does not wait for Ctrl-Q."""
    with Terminal([binary]) as term:
        term.expect_frames(2, 10)
        term.send(b"\x13")
        term.pump(1.2)
        os.kill(term.pid, signal.SIGTERM)
        expect_killed_by(term, signal.SIGTERM)


def case_stdin_nonblocking(binary):
    """A non-blocking standard input is waited on, not taken for the end of input."""
    wrapper = "import os, sys; os.set_blocking(0, False); os.execv(sys.argv[1], sys.argv[1:])"
    with Terminal([sys.executable, "-c", wrapper, binary, "-n", "3", "-d", "100"]) as term:
        prompt_end = term.expect(PROMPT, RUN_SECONDS + 15)
        term.pump(0.5)
        check(term.poll() is None, "ended without a key")
        expect_key_ends_wait(term, prompt_end, b"k")


def case_stdin_pipe(binary):
    """With standard input a pipe it runs as a filter: no wait, no cursor codes, nothing read."""
    with Terminal(["/bin/bash", "-c", "exec \"$0\" -n 3 -d 100 < <(sleep 60)", binary]) as term:
        term.expect(run_frames(3)[-1].replace(b"\n", b"\r\n"), 5)
        last = term.arrival(term.output.rfind(CLEAR))
        check(term.wait(5) == 0, "exit status %r" % term.status)
        check(term.ended_at - last < 3.0, "ended %.2f s after the last frame" % (term.ended_at - last))
        check(PROMPT not in term.output and HIDE_CURSOR not in term.output, "treated the pipe as a person")
        check(frames_of(term.output)[1:] == run_frames(3), "frames %r" % term.output)
        expect_restored(term)


def case_no_controlling_terminal(binary):
    """Under setsid the terminal is not its own: it runs as a filter."""
    with Terminal(["/usr/bin/setsid", "-w", binary, "-n", "3", "-d", "100"]) as term:
        check(term.wait(5) == 0, "exit status %r" % term.status)
        check(PROMPT not in term.output and HIDE_CURSOR not in term.output, "took a terminal that is not its own")
        check(frames_of(term.output)[1:] == run_frames(3), "frames %r" % term.output)
        expect_restored(term)


def case_pager(binary):
    """Piped into a pager that saves and restores the terminal's modes, as less does."""
    with Terminal(["/bin/sh", "-c", "\"$0\" -n 3 -d 100 | \"$1\" \"$2\"", binary, sys.executable, PAGER]) as term:
        term.expect(b"pager read 5 frames", 10)
        check(term.wait(3) == 0, "exit status %r" % term.status)
        expect_restored(term)


def case_dumb_terminal(binary):
    """With TERM=dumb (or unset) no escape codes at all; paced; the key wait as ever."""
    for env in (dict(os.environ, TERM="dumb"), {k: v for k, v in os.environ.items() if k != "TERM"}):
        with Terminal([binary, "-n", "3", "-d", "200"], env=env) as term:
            prompt_end = term.expect(PROMPT, 10)
            run = screen_text(term.output[:prompt_end - len(PROMPT)])
            check(b"\x1b" not in term.output, "escape codes written: %r" % term.output)
            check(run == b"".join(run_frames(3)), "transcript %r" % run)
            expect_paced(term, b"------- ", 5, 0.2)
            check(not (term.settings()[3] & termios.ECHO), "echo is on during the wait")
            expect_key_ends_wait(term, prompt_end, b"k")


def case_step_by_step(binary):
    """--step: the start first, then a key shows exactly one more frame, each with the line that says
    how far along it is; an arrow is one key, q ends at once."""
    expected = step_frames("1111", run_frames(4))
    with Terminal([binary, "-n", "4", "--step"]) as term:
        term.expect_frames(1, 3)
        for shown, key in ((1, b"x"), (2, b"\x1b[C"), (3, b"\x1bOP"), (4, b" ")):
            term.pump(0.4)
            check(term.output.count(CLEAR) == shown, "%d frames shown, wanted %d" % (term.output.count(CLEAR), shown))
            check(frames_of(term.output)[1:] == expected[:shown], "frames %r" % term.output)
            term.send(key)
            term.expect_frames(shown + 1, 2)
        check(not (term.settings()[3] & termios.ECHO), "echo is on")
        term.send(b"q")
        check(term.wait(5) == 0, "exit status %r" % term.status)
        check(term.output.count(CLEAR) == 5 and PROMPT not in term.output, "went on after q")
        expect_restored(term)
    with Terminal([binary, "-n", "2", "-s"]) as term:
        term.expect_frames(1, 3)
        term.send(b"a")
        term.expect_frames(2, 2)
        term.send(b"c")
        term.expect_frames(3, 2)
        term.pump(0.4)
        check(PROMPT not in term.output, "the last frame did not wait for its key")
        term.send(b"k")
        prompt_end = term.expect(PROMPT, 2)  # its key brings the prompt
        frames = frames_of(term.output[:prompt_end - len(PROMPT) - len(SHOW_CURSOR)])
        check(frames[1:] == step_frames("11", run_frames(2)), "frames %r" % term.output)
        expect_key_ends_wait(term, prompt_end, b"b")


def case_delay(binary):
    """-d 100: the frames come 100 ms apart, each on a cleared screen (five rings: 21 frames, 2 s)."""
    expected = run_frames(5)
    with Terminal([binary, "-n", "5", "-d", "100"]) as term:
        prompt_end = term.expect(PROMPT, 20)
        expect_whole_run(term, prompt_end, expected)
        times = expect_paced(term, CLEAR, len(expected), 0.1)
        check(1.9 < times[-1] - times[0] < 4.6, "run took %.2f s" % (times[-1] - times[0]))
        expect_key_ends_wait(term, prompt_end, b"x")


def case_bad_usage_on_terminal(binary):
    """A bad command line: two lines on stderr, status 2, the terminal untouched."""
    for argv, problem in (([binary, "--bogus"], b"unrecognized option '--bogus'"),
                          ([binary, "-n", "abc"], b"invalid ring count 'abc'"),
                          ([binary, "-s", "-d", "5"], b"--step and --delay cannot be used together")):
        with Terminal(argv) as term:
            check(term.wait(2) == 2, "exit status %r" % term.status)
            wanted = b"chinese-rings: %s\nTry 'chinese-rings --help' for more information.\n" % problem
            check(screen_text(term.output) == wanted, "wrote %r" % term.output)
            expect_restored(term)


def case_too_many_rings_on_terminal(binary):
    """-n 13 is refused by the driver: its line, status 1, no frame, no wait, terminal untouched."""
    with Terminal([binary, "-n", "13"]) as term:
        check(term.wait(2) == 1, "exit status %r" % term.status)
        check(screen_text(term.output) == b"Too many items\n", "wrote %r" % term.output)
        expect_restored(term)


def case_transcripts(binary):
    """Into a pipe with -d 0: whole runs at once, exact against the Gray-code oracle."""
    for argv, frames in ((["-n", "12", "-d", "0"], run_frames(12)), (["-n", "12", "-d", "0", "-u"], run_frames(12, True)),
                         (["--up", "--delay=0"], run_frames(7, True)), (["-n1", "-d0"], run_frames(1))):
        started = time.monotonic()
        run = subprocess.run([binary] + argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        took = time.monotonic() - started
        check(run.returncode == 0 and run.stderr == b"", "%s: status %d, stderr %r" % (argv, run.returncode, run.stderr))
        check(run.stdout == b"".join(frames), "%s: %d frames differ" % (argv, len(frames)))
        check(took < 5, "%s took %.1f s: not written at once" % (argv, took))
    for argv, status, out in ((["-n", "13"], 1, b"Too many items\n"), (["-n", "13", "-u"], 1, b"Too many items\n"),
                              (["--version"], 0, b"chinese-rings %s\nLicense MIT: you may use, copy, change and pass it "
                                                 b"on; there is NO WARRANTY.\n" % VERSION.encode())):
        run = subprocess.run([binary] + argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=5)
        check((run.returncode, run.stdout, run.stderr) == (status, out, b""), "%s: %r" % (argv, run))
    for argv in (["--help"], ["--version"], ["-n", "13"]):  # a failed write is told, not passed over
        with open("/dev/full", "wb") as full:
            run = subprocess.run([binary] + argv, stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE)
        wanted = (1, b"chinese-rings: write error: No space left on device\n")
        check((run.returncode, run.stderr) == wanted, "%s > /dev/full: %r" % (argv, run))


def run_piped(binary, argv):
    run = subprocess.run([binary] + argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
    return run.returncode, run.stdout, run.stderr


def case_walks(binary):
    """--from and --to through a pipe: exact against the oracle; the full runs byte for byte; no way, one line."""
    for start, goal in (("110110100", "000000000"), ("0110100", "1011001"), ("000000000001", "000000000000"),
                        ("1111", "0101"), ("10", "01")):
        argv = ["--from", start, "--to", goal, "-d", "0"]
        status, out, err = run_piped(binary, argv)
        check((status, err) == (0, b""), "%s: status %d, stderr %r" % (argv, status, err))
        check(out == b"".join(walk_frames(start, goal)), "%s: frames differ" % argv)
    check(run_piped(binary, ["-t", "0101", "-d0"]) == run_piped(binary, ["-f", "1111", "-t", "0101", "-d0"]),
          "--to alone does not start from all on")
    for alike, base in ((["--from", "1111111", "-d", "0"], ["-d", "0"]),
                        (["--from", "0000000", "-u", "-d", "0"], ["-u", "-d", "0"])):
        check(run_piped(binary, alike) == run_piped(binary, base), "%s is not the run of %s" % (alike, base))
    usage = b"\nTry 'chinese-rings --help' for more information.\n"
    for argv, wanted in (
            (["--from", "0110", "--to", "0110"], (0, b"Nothing to do: the rings are already there.\n", b"")),
            (["--from", "1" * 13], (1, b"Too many items\n", b"")),
            (["-f", "0" * 13, "-t", "1" * 13], (1, b"Too many items\n", b"")),
            (["--from", "10x1"], (2, b"", b"chinese-rings: invalid position '10x1': use 1 for a ring that is on, "
                                         b"0 for one that is off" + usage)),
            (["-f", "101", "-t", "10"], (2, b"", b"chinese-rings: --from has 3 rings but --to has 2" + usage)),
            (["-u", "-t", "10"], (2, b"", b"chinese-rings: --up and --to cannot be used together" + usage))):
        check(run_piped(binary, argv) == wanted, "%s: %r" % (argv, run_piped(binary, argv)))


def case_double_transcripts(binary):
    """-2/--double in every run mode through a pipe: exact against a search over the double rule."""
    on, off = "1" * 12, "0" * 12
    for argv, start, goal in ((["--double", "-d", "0"], "1111111", "0000000"),
                              (["-2", "-u", "-d0"], "0000000", "1111111"),
                              (["-n", "12", "-2", "-d", "0"], on, off), (["-2", "-n", "12", "-u", "-d", "0"], off, on),
                              (["-2", "-n", "1", "-d", "0"], "1", "0"), (["-2", "-n", "2", "-d", "0"], "11", "00"),
                              (["--double", "--to", "100000000001", "--from", off, "-d", "0"], off, "100000000001"),
                              (["-2", "--from", "110110100", "-d", "0"], "110110100", "000000000"),
                              (["-2", "-f", "0110100", "-t", "1011001", "-d0"], "0110100", "1011001")):
        status, out, err = run_piped(binary, argv)
        check((status, err) == (0, b""), "%s: status %d, stderr %r" % (argv, status, err))
        check(out == b"".join(double_walk_frames(start, goal)), "%s: frames differ" % argv)
    counts = [run_piped(binary, ["-2", "-n", str(n), "-d", "0"])[1].count(b" -------\n") for n in range(1, 13)]
    check(counts == [1, 1, 4, 7, 16, 31, 64, 127, 256, 511, 1024, 2047], "double counts %r" % counts)
    for argv, wanted in ((["-2", "-n", "13"], (1, b"Too many items\n", b"")),
                         (["--double", "-f", "0110", "-t", "0110"],
                          (0, b"Nothing to do: the rings are already there.\n", b"")),
                         (["--double=1"], (2, b"", b"chinese-rings: option '--double' doesn't allow an argument\n"
                                                   b"Try 'chinese-rings --help' for more information.\n"))):
        check(run_piped(binary, argv) == wanted, "%s: %r" % (argv, run_piped(binary, argv)))


def case_double_step_by_step(binary):
    """--double --step: the start as frame 000, then the double move as one frame and one key, the guide line
    counting the moves of the double rule."""
    expected = step_frames("111", double_walk_frames("111", "000"))
    check(len(expected) == 5 and b"move 2 of 4" in expected[2], "the expected frames %r" % expected)
    with Terminal([binary, "-n", "3", "--double", "--step"]) as term:
        for shown in range(1, len(expected) + 1):
            term.expect_frames(shown, 3)
            term.send(b"n")
        prompt_end = term.expect(PROMPT, 3)
        frames = frames_of(term.output[:prompt_end - len(PROMPT) - len(SHOW_CURSOR)])
        check(frames[1:] == expected, "frames %r" % term.output)
        expect_key_ends_wait(term, prompt_end, b"k")


def case_walk_step_by_step(binary):
    """--from with --step at a terminal: the start, one frame per key, then the prompt; nothing to do: no prompt."""
    expected = step_frames("0110", walk_frames("0110", "0000"))
    with Terminal([binary, "--from", "0110", "--step"]) as term:
        for shown in range(1, len(expected) + 1):
            term.expect_frames(shown, 3)
            term.pump(0.2)
            check(frames_of(term.output)[1:] == expected[:shown], "frames %r" % term.output)
            term.send(b"n")
        prompt_end = term.expect(PROMPT, 3)
        frames = frames_of(term.output[:prompt_end - len(PROMPT) - len(SHOW_CURSOR)])
        check(frames[1:] == expected, "frames %r" % term.output)
        expect_key_ends_wait(term, prompt_end, b"k")
    with Terminal([binary, "--from", "01", "--to", "01"]) as term:
        check(term.wait(2) == 0, "exit status %r" % term.status)
        out = screen_text(term.output)
        check(out == b"Nothing to do: the rings are already there.\n", "wrote %r" % out)
        expect_restored(term)


def case_step_ruler_under_the_start(binary):
    """--step: a ruler under the rows of frame 000 numbers the rings' columns, tens above units from ten rings."""
    for argv, rows, ruler in (([], "OOOOOOO\n       \n", "1234567\n"),
                              (["--from", "000000000011", "--to", "0" * 12], " " * 10 + "OO\n" + "O" * 10 + "  \n",
                               "         111\n123456789012\n")):
        with Terminal([binary, "--step"] + argv) as term:
            term.expect_frames(1, 3)
            term.expect(b"q: quit\r\n", 3)
            frame = frames_of(term.output)[1]
            wanted = b"000 ------- start -------\n\n" + (rows + ruler).encode() + b"\nstart, "
            check(frame.startswith(wanted), "%s: frame 000 %r" % (argv, frame))
            term.send(b"q")
            check(term.wait(2) == 0, "exit status %r" % term.status)


def case_step_back_and_forth(binary):
    """--step: Left, Backspace and b go back a move, the frame before drawn again with its count; at the start
    they do nothing but say so; Right, Space, Enter and other keys go forward."""
    forward = step_frames("1111", run_frames(4))
    at_start = start_frame("1111", 10, "nothing to take back   ")
    with Terminal([binary, "-n", "4", "--step"]) as term:
        term.expect_frames(1, 3)
        shown = [forward[0]]
        for key, frame in ((b"b", at_start), (b"\x1b[C", forward[1]), (b" ", forward[2]), (b"\r", forward[3]),
                           (b"\x1b[D", forward[2]), (b"\x7f", forward[1]), (b"\x08", forward[0]),
                           (b"B", at_start), (b"x", forward[1]), (b"b", forward[0])):
            term.send(key)
            shown.append(frame)
            term.expect_frames(len(shown), 3)
            seen = frames_of(term.output)[1:]
            headers = [f.split(b"\n")[0] for f in seen]
            check(headers == [f.split(b"\n")[0] for f in shown], "after %r the headers %r" % (key, headers))
            check(seen == shown, "after %r: %r" % (key, seen[-1]))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_restored(term)


LEFT_LINE = re.compile(rb"Left at move (\d+) of (\d+) \(rings ([01]+)\):[ \r\n]+chinese-rings ([^\r\n]*)\r\n")


def case_step_quit_says_how_to_go_on(binary):
    """--step: q or Esc leaves with the move reached and a command; that command starts at the position left,
    with the moves that were left to go."""
    for argv, keys, quit, start, goal in (
            (["--from", "110110100"], b"xxxx\x7f", b"q", "110110100", "000000000"),
            (["-n", "5", "--double", "-u"], b"x", b"\x1b", "00000", "11111"),
            (["--from", "0110", "--to", "1011"], b"", b"Q", "0110", "1011")):
        double = "--double" in argv
        oracle = double_walk_frames if double else walk_frames
        with Terminal([binary, "--step"] + argv) as term:
            term.expect_frames(1, 3)
            for key in keys:
                term.send(bytes([key]))
                term.pump(0.15)
            term.send(quit)
            check(term.wait(2) == 0, "%s: exit status %r" % (argv, term.status))
            expect_restored(term)
            found = LEFT_LINE.search(term.output)
            check(found is not None, "%s: no leaving line in %r" % (argv, term.output[-300:]))
            check(PROMPT not in term.output, "%s: prompted after q" % argv)
        reached, total, position = int(found.group(1)), int(found.group(2)), found.group(3).decode()
        moves = keys.count(b"x") - keys.count(b"\x7f")
        way = oracle(start, goal)
        check((reached, total) == (moves, len(way)), "%s: move %d of %d" % (argv, reached, total))
        command = found.group(4).decode().split()
        check(command[-2:] == ["--step", "--double"] if double else command[-1] == "--step",
              "%s: the command %r" % (argv, command))
        with Terminal([binary] + command) as term:
            term.expect(b"q: quit\r\n", 3)
            frame = frames_of(term.output)[1]
            check(frame == start_frame(position, total - reached), "%s: goes on with %r" % (argv, frame))
            for _ in range(total - reached):
                term.send(b"n")
            term.expect(b"the end of the way", 5)
            term.send(b"n")
            term.expect(PROMPT, 5)
            last = frames_of(term.output[:term.output.rfind(PROMPT)])[-1]
            wanted = step_frame(way[-1].replace(b"%03d" % total, b"%03d" % (total - reached), 1), len(goal),
                                total - reached, total - reached)
            check(last.startswith(wanted), "%s: the last frame %r, wanted %r" % (argv, last, wanted))
            term.send(b"k")
            check(term.wait(2) == 0, "exit status %r" % term.status)


def case_step_one_move(binary):
    """--step -n 1 counts in English: 1 move to go."""
    with Terminal([binary, "--step", "-n", "1"]) as term:
        term.expect_frames(1, 3)
        term.expect(b"q: quit\r\n", 3)
        check(b"start, 1 move to go   " in term.output, "wrote %r" % term.output)
        term.send(b"n")
        term.expect(b"move 1 of 1   all off: the end of the way   any key: done   b: back\r\n", 3)
        term.send(b"k")
        term.expect(PROMPT, 3)
        term.send(b"k")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_step_last_frame_waits_for_its_key(binary):
    """--step: the last frame says the end of the way and waits for a key: b goes back a frame, forward comes
    back to it, any other key (q too) brings the prompt, unchanged, and one more key ends the run."""
    expected = step_frames("111", run_frames(3))
    with Terminal([binary, "-n", "3", "--step"]) as term:
        for shown in range(1, len(expected)):
            term.expect_frames(shown, 3)
            term.send(b"n")
        term.expect_frames(len(expected), 3)
        check(expected[-1].endswith(b"move 5 of 5   all off: the end of the way   any key: done   b: back\n"),
              "the expected last frame %r" % expected[-1])
        term.pump(0.4)
        check(PROMPT not in term.output and term.poll() is None, "the last frame did not wait: %r" % term.output[-200:])
        for key, frame in ((b"b", expected[-2]), (b" ", expected[-1]), (b"\x1b[D", expected[-2]), (b"x", expected[-1])):
            shown = term.output.count(CLEAR)
            term.send(key)
            term.expect_frames(shown + 1, 3)
            check(frames_of(term.output)[-1] == frame, "after %r: %r" % (key, frames_of(term.output)[-1]))
            check(PROMPT not in term.output, "prompted after %r" % key)
        term.send(b"q")
        prompt_end = term.expect(PROMPT, 3)
        check(term.output.count(CLEAR) == len(expected) + 4, "a frame drawn after the last one's key")
        check(b"Left at" not in term.output, "q at the last frame left the run: %r" % term.output[-200:])
        check(term.output[prompt_end - len(PROMPT) - len(SHOW_CURSOR) - 2:].startswith(b"\r\n" + SHOW_CURSOR + PROMPT),
              "the prompt is not the one after a run: %r" % term.output[-120:])
        term.pump(0.3)
        check(term.poll() is None, "ended before the key after the prompt")
        expect_key_ends_wait(term, prompt_end, b"k")


def leaving_lines(term):
    """The lines written after the run or the game gave the terminal back (the cursor shown again)."""
    tail = term.output[term.output.rfind(SHOW_CURSOR) + len(SHOW_CURSOR):]
    return tail.split(b"\r\n")[:-1]


def position_at(place, rings):
    """The position at a place of the line, ring 1 first."""
    return "".join("1" if gray(place) >> ring & 1 else "0" for ring in range(rings))


def case_leaving_lines_fit_the_terminal(binary):
    """A run left by q, step by step or paced, and a game left by q: the leaving line fits the terminal
    (80 columns at most), broken between words and before the command, which stays whole on a line of its
    own; the command leaves the defaults out and goes on at the run's pace."""
    start = "101101011010"
    total = place_of(start)
    twelve = position_at(2730 - 1, 12)  # one move on from twelve rings on
    for argv, size, frames, wanted in (
            (["--from", start, "--step"], (80, 24), 1,
             [b"Left at move 0 of %d (rings %s):" % (total, start.encode()),
              b"chinese-rings --from %s --step" % start.encode()]),
            (["--from", start, "--step"], (30, 24), 1,
             [b"Left at move 0 of %d (rings" % total, b"%s):" % start.encode(),
              b"chinese-rings --from %s --step" % start.encode()]),
            (["-n", "5", "--step"], (80, 24), 1, [b"Left at move 0 of 21 (rings 11111): chinese-rings -n 5 --step"]),
            (["-n", "12", "-d", "5000"], (80, 24), 1,
             [b"Left at move 1 of 2730 (rings %s):" % twelve.encode(),
              b"chinese-rings --from %s -d 5000" % twelve.encode()]),
            (["-n", "3", "-u", "-d", "4000"], (80, 24), 1,
             [b"Left at move 1 of 5 (rings 100): chinese-rings --from 100 -u -d 4000"])):
        with Terminal([binary] + argv, size=size) as term:
            term.expect_frames(frames, 5)
            term.send(b"q")
            check(term.wait(3) == 0, "%s: exit status %r" % (argv, term.status))
            lines = leaving_lines(term)
            check(lines == wanted, "%s at %d columns: %r" % (argv, size[0], lines))
            expect_restored(term)
    for argv, command in ((["--play", "-n", "4"], b"chinese-rings --play -n 4"),
                          (["--play"], b"chinese-rings --play"),
                          (["--play", "-u", "-n", "5", "-2"], b"chinese-rings --play -n 5 -u --double")):
        with Terminal([binary] + argv) as term:
            term.expect(GAME_DRAWN, 3)
            term.send(b"q")
            check(term.wait(3) == 0, "%s: exit status %r" % (argv, term.status))
            lines = leaving_lines(term)
            check(lines and lines[-1].endswith(command) and b" to go: " + command in b" ".join(lines),
                  "%s: a game left before its first move: %r" % (argv, lines))
            check(all(len(line) <= 80 for line in lines), "%s: %r" % (argv, lines))


def case_resize_redraws_the_frame(binary):
    """In tmux, step by step and in the paced run: the pane shrunk and grown again shows the frame alone,
    one header and no piece of the frames before it."""
    for number, (argv, frame) in enumerate(((["-n", "5", "--step"], "003 ------- 1 Up   -------"),
                        (["-n", "5", "-d", "4000"], "002 ------- 3 Down -------"))):
        socket = "chinese-rings-e2e-resize-%d-%d" % (os.getpid(), number)  # one server each, none shared
        tmux(socket, "new-session", "-d", "-s", "rings", "-x", "80", "-y", "24",
             "env -i PATH=/usr/bin:/bin TERM=screen PS1='$ ' bash --norc --noprofile -i")
        try:
            wait_for_pane(socket, lambda lines: "$" in lines, 10, "no shell prompt")
            tmux(socket, "send-keys", "-t", "rings", "-l", "'%s' %s\n" % (binary, " ".join(argv)))
            for key in ("x", "x", "x") if "--step" in argv else ():
                time.sleep(0.3)
                tmux(socket, "send-keys", "-t", "rings", "-l", key)
            wait_for_pane(socket, lambda lines: frame in lines, 12, "%s: no frame %s" % (argv, frame))
            tmux(socket, "resize-window", "-t", "rings", "-x", "20", "-y", "6")
            time.sleep(0.3)
            tmux(socket, "resize-window", "-t", "rings", "-x", "80", "-y", "24")
            deadline = time.monotonic() + 3
            while True:  # the screen tmux shows, without its history
                shown = [line.rstrip() for line in tmux(socket, "capture-pane", "-p", "-t", "rings").split("\n")]
                if [line for line in shown if " ------- " in line] == [frame] and shown[0] == frame:
                    break
                check(time.monotonic() < deadline, "%s: the pane %r" % (argv, shown))
                time.sleep(0.05)
            check(shown[2:5] == (["OO OO", "^ O", "12345"] if "--step" in argv else [" OvOO", "O O", ""]),
                  "%s: not the frame whole: %r" % (argv, shown))
        finally:
            subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)


def stty_g(term):
    return subprocess.run(["stty", "-g"], stdin=term.slave, capture_output=True, check=True).stdout


def stty_g_before(term):
    """What stty -g said before the program started: its settings put back for a moment."""
    now = term.settings()
    termios.tcsetattr(term.slave, termios.TCSANOW, term.before)
    before = stty_g(term)
    termios.tcsetattr(term.slave, termios.TCSANOW, now)
    return before


def case_paced_run_left_by_q(binary):
    """q or Esc in a paced run ends it at once: the terminal as it was (stty -g), the cursor shown, the leaving
    line, status 0, no prompt. Other keys are not taken: they neither end the run nor cut the hold short. A
    frame holds 5 s here, so an end within a second is the key's doing, not the hold's; on an idle machine it
    takes a few milliseconds (q) or the 100 ms an escape sequence is given to finish (Esc)."""
    for quit, bound in ((b"q", 1.0), (b"\x1b", 1.1)):
        with Terminal([binary, "-n", "4", "-d", "5000"]) as term:
            term.expect_frames(1, 3)
            term.send(b"x \r")
            term.pump(0.5)
            check(term.poll() is None, "ended by a key that is not q")
            check(term.output.count(CLEAR) == 1, "a key that is not q showed the next frame")
            sent = time.monotonic()
            term.send(quit)
            check(term.wait(3) == 0, "exit status %r" % term.status)
            took = term.ended_at - sent
            check(took < bound, "%r ended the run %.2f s after it was pressed" % (quit, took))
            check(stty_g(term) == stty_g_before(term), "stty -g %r, before %r" % (stty_g(term), stty_g_before(term)))
            expect_restored(term)
            tail = screen_text(term.output[term.output.rfind(CLEAR):])
            wanted = b"Left at move 1 of 10 (rings 1011): chinese-rings --from 1011 -d 5000\n"
            check(tail.endswith(wanted) and PROMPT not in term.output, "%r: the end %r" % (quit, tail))


ENTER_GAME = b"\x1b[?1049h"
LEAVE_GAME = b"\x1b[?1049l"
GAME_DRAWN = b"\x1b[J"  # the end of every screen the game draws


def game_screens(raw):
    """The game's screens as text lines, in the order drawn, colours left out:
    each as the terminal shows it after the drawing, whole or by its changes."""
    return screens_of(raw)


def rings_of(screen, count):
    """The two rows of the rings (the goal beside them left out): the two above the rings' keys, or under the
    title and its blank line."""
    keys = next((row for row, line in enumerate(screen) if row >= 2 and line.startswith("1234567890-="[:count])), 4)
    return [(line + " " * count)[:count] for line in screen[keys - 2:keys]]


def counts_of(screen):
    """The line that starts with the count of moves."""
    return next(line for line in screen if line.startswith("Moves: "))


def chosen_of(screen, count):
    """The mark under the chosen ring's key, as far as the rings go."""
    return screen[6][:count].rstrip()


def message_of(screen):
    return (screen[10] + " " + screen[11]).strip()


def expect_game_left(term, ending):
    """Left: the alternate screen given back, the line after it, terminal and cursor as before."""
    out = term.output
    check(out.count(ENTER_GAME) >= 1 and out.rfind(LEAVE_GAME) > out.rfind(ENTER_GAME), "alternate screen not left")
    check(screen_text(out[out.rfind(LEAVE_GAME):]).endswith(ending), "after the game: %r" % out[-200:])
    expect_restored(term)


def wait_for_screen(term, wanted, seconds):
    """Waits until the game's screen, as last drawn, satisfies wanted(lines)."""
    deadline = time.monotonic() + seconds
    while not (game_screens(term.output) and wanted(game_screens(term.output)[-1])):
        check(time.monotonic() < deadline, "not shown within %.1f s: %r" % (seconds, game_screens(term.output)[-1:]))
        term.pump(0.05)


def play_keys(term, keys, shown):
    """Types each key and waits until the screen drawn after it satisfies shown(lines)."""
    for key, wanted in zip(keys, shown):
        drawn = term.output.count(GAME_DRAWN)
        term.send(key)
        deadline = time.monotonic() + 3
        while True:
            screens = game_screens(term.output)
            if term.output.count(GAME_DRAWN) > drawn and wanted(screens[-1]):
                break
            check(time.monotonic() < deadline, "after %r: %r" % (key, screens[-1] if screens else term.output[-300:]))
            term.pump(0.02)


def case_play_whole_game(binary):
    """--play: a three-ring game by keys to its end, a refused move and a hint on the way."""
    with Terminal([binary, "--play", "-n", "3"]) as term:
        term.expect(GAME_DRAWN, 3)
        first = game_screens(term.output)[0]
        check(first[0] == "Chinese rings, 3 rings: take them all off" and first[2:5] == ["OOO", "      OOO", "123   Goal"],
              "first screen %r" % first)
        check("\x1b[1;32mO\x1b[m" in term.output.decode(errors="replace"), "no colour for the rings that may move")
        check(not (term.settings()[3] & termios.ECHO), "echo is on during the game")
        keys = (b"3", b"h", b"1", b"u", b"\x12", b"3", b"1", b"\x1b[C", b"\r", b"1")
        shown = (lambda s: message_of(s) == "Ring 3 cannot move: ring 1 must be off",
                 lambda s: message_of(s) == "Hint: take ring 1 off",
                 lambda s: rings_of(s, 3) == ["vOO", "O  "],
                 lambda s: rings_of(s, 3) == ["OOO", "^  "] and s[8].startswith("Moves: 0   To go: 5"),
                 lambda s: rings_of(s, 3) == ["vOO", "O  "] and s[8].startswith("Moves: 1   To go: 4"),
                 lambda s: rings_of(s, 3) == [" Ov", "O O"],
                 lambda s: rings_of(s, 3) == ["OO ", "^ O"],
                 lambda s: s[6].startswith(" *"),
                 lambda s: rings_of(s, 3) == ["Ov ", " OO"],
                 lambda s: message_of(s) == "Solved 3 rings in 5 moves; the shortest way takes 5."
                 and s[-1] == "? F1 help    u undo    r restart    q Esc Enter leave")
        play_keys(term, keys, shown)
        term.send(b"k")
        term.pump(0.3)
        check(term.poll() is None, "a key without a use left the solved screen")
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Solved 3 rings in 5 moves; the shortest way takes 5.\n")
    with Terminal([binary, "--play", "-n", "3"], env=dict(os.environ, NO_COLOR="1")) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"q")
        term.wait(2)
        check(b"\x1b[1;32m" not in term.output, "colour under NO_COLOR")


def case_play_double_game(binary):
    """--play --double: d moves rings 1 and 2 together, is refused when they differ; the hint and To go follow
    the rule; --continue takes the game up under its rule, and an unsaved game's leaving line starts it again."""
    with Terminal([binary, "--play", "--double", "-n", "3"]) as term:
        term.expect(GAME_DRAWN, 3)
        first = game_screens(term.output)[0]
        check(first[0] == "Chinese rings, 3 rings with the double move: take them all off"
              and first[8].startswith("Moves: 0   To go: 4") and "d rings 1+2" in " ".join(first[-2:])
              and "Rings 1 and 2 may also move together" in " ".join(first),
              "first screen %r" % first)
        keys = (b"d", b"h", b"d", b"1", b"3", b"d", b"1", b"d")
        shown = (lambda s: rings_of(s, 3) == ["vvO", "OO "] and s[8].startswith("Moves: 1   To go: 5"),
                 lambda s: message_of(s) == "Hint: put rings 1 and 2 on (key d)",
                 lambda s: rings_of(s, 3) == ["OOO", "^^ "],
                 lambda s: rings_of(s, 3) == ["vOO", "O  "],
                 lambda s: rings_of(s, 3) == [" Ov", "O O"] and s[8].startswith("Moves: 4   To go: 2"),
                 lambda s: message_of(s) == "Rings 1 and 2 cannot move together: one is on and the other off",
                 lambda s: rings_of(s, 3) == ["OO ", "^ O"],
                 lambda s: rings_of(s, 3) == ["vv ", "OOO"]
                 and message_of(s) == "Solved 3 rings in 6 moves; the shortest way takes 4.")
        play_keys(term, keys, shown)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Solved 3 rings in 6 moves; the shortest way takes 4.\n")
    with Terminal([binary, "-p", "-2", "--from", "1110100"]) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"d",), (lambda s: rings_of(s, 7) == ["vvO O  ", "OO O OO"],))
        to_go = game_screens(term.output)[-1][8].split("   ")[1]
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 0010100 after 1 move, %s to go: chinese-rings --continue\n"
                         % to_go[len("To go: "):].encode())
    with Terminal([binary, "--continue"]) as term:
        term.expect(GAME_DRAWN, 3)
        first = game_screens(term.output)[0]
        check(first[0].endswith("7 rings with the double move: take them all off")
              and rings_of(first, 7) == ["vvO O  ", "OO O OO"] and first[8].split("   ")[1] == to_go,
              "not taken up under the double rule: %r" % first)
        play_keys(term, (b"u", b"d"), (lambda s: message_of(s) == "Undone: rings 1 and 2 are back on",
                                       lambda s: rings_of(s, 7) == ["vvO O  ", "OO O OO"]))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
    blocker = os.path.join(state_home(), "double-blocker")
    open(blocker, "w").close()
    unsaved = dict(os.environ, XDG_STATE_HOME=blocker + "/state", HOME=state_home())
    with Terminal([binary, "-p", "-2", "--from", "1110100"], env=unsaved) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"d",), (lambda s: rings_of(s, 7) == ["vvO O  ", "OO O OO"],))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        line = b"Left at 0010100 after 1 move, %s to go:\nchinese-rings --play --from 0010100 --double\n" % \
            to_go[len("To go: "):].encode()
        expect_game_left(term, line)  # too long for 80 columns: broken before the command
    with Terminal([binary] + line.decode().split("\n")[1].split()[1:], env=unsaved) as term:
        term.expect(GAME_DRAWN, 3)
        first = game_screens(term.output)[0]
        check(first[0].endswith("with the double move: take them all off") and rings_of(first, 7)[0] == "  O O  "
              and first[8].split("   ")[1] == to_go, "not the same game: %r" % first)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_play_leave_and_signals(binary):
    """q mid-game points to --continue; SIGTERM, a hang-up and Ctrl-C print the leaving line too
    and end the program as that signal; a game not saved gives the command that starts it again."""
    with Terminal([binary, "-p", "--from", "0110100"]) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"1",), (lambda s: rings_of(s, 7)[0] == "OOO O  ",))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 1110100 after 1 move, %d to go: chinese-rings --continue\n"
                         % place_of("1110100"))
    with Terminal([binary, "-p", "-u", "-n", "4"]) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"\x1b")  # Esc alone leaves too
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 0000 after 0 moves, 10 to go: chinese-rings --play -n 4 -u\n")
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        with Terminal([binary, "-p"]) as term:
            term.expect(GAME_DRAWN, 3)
            play_keys(term, (b"1",), (lambda s: rings_of(s, 7)[0] == "vOOOOOO",))
            if number == signal.SIGINT:
                term.send(b"\x03")
            else:
                os.kill(term.pid, number)
            expect_killed_by(term, number)
            expect_game_left(term, b"Left at 0111111 after 1 move, 84 to go: chinese-rings --continue\n")


def leave_game_for_the_shell(term, idle):
    """q: the shell's prompt comes back after the game's screen, its settings as they were."""
    played = len(term.output)
    term.send(b"q")
    term.expect(b"$ ", 3, term.expect(LEAVE_GAME, 3, played))
    check(term.settings() == idle, "settings not restored")
    term.send(b"exit\n")
    term.wait(5)


def case_play_suspend_resume_and_resize(binary):
    """Ctrl-Z gives the screen back; fg takes it and draws the game again; a resize redraws it."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s' --play -n 4\n" % binary.encode())
        term.expect(GAME_DRAWN, 5)
        play_keys(term, (b"2",), (lambda s: rings_of(s, 4)[0] == "OvOO",))
        played = len(term.output)
        term.send(b"\x1a")
        mark = term.expect(b"$ ", 5, term.expect(LEAVE_GAME, 5, played))
        check(term.output.rfind(LEAVE_GAME) > term.output.rfind(ENTER_GAME), "screen not given back on stop")
        check(term.settings() == idle, "settings not restored on stop")
        term.send(b"fg\n")
        term.expect(GAME_DRAWN, 3, mark)
        check(rings_of(game_screens(term.output[mark:])[-1], 4)[0] == "OvOO", "not the same game after fg")
        check(term.output.rfind(ENTER_GAME) > term.output.rfind(LEAVE_GAME), "alternate screen not taken again")
        check(term.settings() != idle, "terminal not taken again after fg")
        drawn = term.output.count(GAME_DRAWN)
        os.kill(child_of(term.pid), signal.SIGWINCH)
        term.pump(0.3)
        check(term.output.count(GAME_DRAWN) == drawn + 1, "a resize did not redraw the screen once")
        leave_game_for_the_shell(term, idle)


def case_play_random_keys(binary):
    """2,000 random keys never crash the game; it ends in a legal position, told truly."""
    import random
    generator = random.Random(15)
    signals = {0x03, 0x1c, 0x1a, 0x11, 0x13}  # would interrupt, quit, stop or hold output
    pieces = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1bOC", b"\x1b[1;5D", b"\x1b[", b"\x1bO",
              b"\x1b[15~", b"\xc3\xa9", b"\xe2\x82", b"\r", b" ", b"u", b"U", b"h", b"r", b"s", b"\x12"]
    with Terminal([binary, "--play", "-n", "7"]) as term:
        term.expect(GAME_DRAWN, 3)
        for _ in range(40):
            chunk = b""
            for _ in range(50):
                if generator.random() < 0.4:
                    chunk += generator.choice(pieces)
                else:
                    byte = generator.randrange(256)
                    if byte not in signals and byte not in b"qQ\x1b":
                        chunk += bytes([byte])
            term.send(chunk + b"1")  # never an Esc alone at the end, which would leave
            term.pump(0.05)
            check(term.poll() is None or b"Solved" in term.output, "ended by random keys: %r" % term.output[-300:])
        if term.poll() is None:
            term.pump(0.6)
            term.send(b"q")
        check(term.wait(3) == 0, "exit status %r" % term.status)
        ending = screen_text(term.output[term.output.rfind(SHOW_CURSOR) + len(SHOW_CURSOR):]).decode()
        found = re.match(r"Left at ([01]{7}) after (\d+) moves?(?: \((\d+) by the solve key\))?, (\d+) to go: "
                         r"chinese-rings --continue\n$", ending)
        check(found or ending.startswith("Solved 7 rings"), "ending %r" % ending)
        if found:
            check(int(found.group(4)) == place_of(found.group(1)), "to go is not the distance: %r" % ending)
            last = game_screens(term.output)[-1]
            share = " (%s by the solve key)" % found.group(3) if found.group(3) else ""
            check(last[8].startswith("Moves: %s%s   To go: %s" % (found.group(2), share, found.group(4))),
                  "last screen %r" % last)
        expect_restored(term)


def case_play_fits_the_terminal(binary):
    """40x12 shows the rings with nothing wider than the pane; 20x5 says how large it must be, and the game
    comes back when the terminal grows."""
    with Terminal([binary, "--play", "-n", "7"], size=(40, 12)) as term:
        term.expect(GAME_DRAWN, 3)
        screen = game_screens(term.output)[-1]
        check(len(screen) <= 12 and all(len(line) < 40 for line in screen), "does not fit 40x12: %r" % screen)
        check(rings_of(screen, 7) == ["OOOOOOO", "       "] and any(line.startswith("Moves: 0") for line in screen),
              "no rings or counts at 40x12: %r" % screen)
        play_keys(term, (b"1",), (lambda s: rings_of(s, 7)[0] == "vOOOOOO",))
        drawn = term.output.count(GAME_DRAWN)
        term.resize(20, 5)
        deadline = time.monotonic() + 3
        while term.output.count(GAME_DRAWN) == drawn or not game_screens(term.output)[-1][0].startswith("Too small"):
            check(time.monotonic() < deadline, "no Too small at 20x5: %r" % game_screens(term.output)[-1])
            term.pump(0.05)
        small = game_screens(term.output)[-1]
        check(" ".join(small) == "Too small: make the terminal at least 20x7" and len(small) <= 5
              and all(len(line) < 20 for line in small), "at 20x5: %r" % small)
        term.send(b"3")  # no move while the rings cannot be seen
        term.pump(0.3)
        term.resize(80, 24)
        deadline = time.monotonic() + 3
        while rings_of(game_screens(term.output)[-1], 7)[0] != "vOOOOOO":
            check(time.monotonic() < deadline, "did not grow back: %r" % game_screens(term.output)[-1])
            term.pump(0.05)
        check(game_screens(term.output)[-1][8].startswith("Moves: 1 "), "the game changed while too small")
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_play_kill_and_continue(binary):
    """kill -9 after three moves loses none: --continue shows the three moves and u undoes the third."""
    with Terminal([binary, "--play", "-n", "5"]) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"1", b"3", b"1"), (lambda s: s[8].startswith("Moves: 1 "),
                                            lambda s: s[8].startswith("Moves: 2 "),
                                            lambda s: s[8].startswith("Moves: 3 ")))
        third = rings_of(game_screens(term.output)[-1], 5)
        os.kill(term.pid, signal.SIGKILL)
        term.wait(2)
    with Terminal([binary, "--continue"]) as term:
        term.expect(GAME_DRAWN, 3)
        screen = game_screens(term.output)[-1]
        check(screen[8].startswith("Moves: 3 ") and rings_of(screen, 5) == third, "not taken up: %r" % screen)
        play_keys(term, (b"u",), (lambda s: s[8].startswith("Moves: 2 ") and message_of(s) == "Undone: ring 1 is back off",))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 01011 after 2 moves, %d to go: chinese-rings --continue\n" % place_of("01011"))
    with Terminal([binary, "-c", "-d", "40"]) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"s")
        wait_for_screen(term, lambda s: message_of(s).startswith("Solved 5 rings"), 5)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Solved 5 rings in 21 moves (19 by the solve key); the shortest way takes 21.\n")
    with Terminal([binary, "-c"]) as term:
        check(term.wait(2) == 1 and screen_text(term.output) == b"chinese-rings: no game to continue\n",
              "after the solved game: %r" % term.output)


def case_play_unwritable_state(binary):
    """A state folder that cannot be written: the game plays on and says so once, on its first screen."""
    locked = os.path.join(state_home(), "locked")
    os.makedirs(locked)
    os.chmod(locked, 0o500)
    if os.geteuid() == 0:  # root writes a read-only folder all the same; no one makes a folder under a file
        blocker = os.path.join(state_home(), "a-file")
        open(blocker, "w").close()
        state, problem = blocker + "/state", "cannot make %s/state/chinese-rings: Not a directory" % blocker
    else:
        state, problem = locked, "cannot make %s/chinese-rings: Permission denied" % locked
    try:
        env = dict(os.environ, XDG_STATE_HOME=state, HOME=state_home())
        with Terminal([binary, "--play", "-n", "4"], env=env) as term:
            term.expect(GAME_DRAWN, 3)
            play_keys(term, (b"1", b"3"), (lambda s: rings_of(s, 4)[0] == "vOOO",
                                          lambda s: rings_of(s, 4)[0] == " OvO"))
            said = [message_of(s) for s in game_screens(term.output)]
            check(said[0] == "This game is not saved: " + problem + "." and said.count(said[0]) == 1,
                  "messages %r" % said)
            term.send(b"q")
            check(term.wait(2) == 0, "exit status %r" % term.status)
            expect_game_left(term, b"Left at 0101 after 2 moves, 12 to go: chinese-rings --play --from 0101\n")
    finally:
        os.chmod(locked, 0o700)


CLICKS_ON = b"\x1b[?1000h\x1b[?1006h"
CLICKS_OFF = b"\x1b[?1006l\x1b[?1000l"


def case_play_mouse(binary):
    """Clicks are asked for only while the game's screen is up: a click on a ring moves it, on a key of the
    key line acts as it; Ctrl-Z and q turn the reports off with the screen; --no-mouse asks for none."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s' --play -n 4\n" % binary.encode())
        term.expect(GAME_DRAWN, 5)
        check(CLICKS_ON in term.output, "clicks not asked for")
        play_keys(term, (b"\x1b[<0;1;3M",), (lambda s: rings_of(s, 4)[0] == "vOOO",))  # ring 1, at line 3
        keys_line = next(i for i, line in enumerate(game_screens(term.output)[-1]) if " u undo" in line)
        column = game_screens(term.output)[-1][keys_line].index("u undo") + 1
        play_keys(term, (b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (column, keys_line + 1, column, keys_line + 1),),
                  (lambda s: rings_of(s, 4)[0] == "OOOO",))
        played = len(term.output)
        term.send(b"\x1a")
        mark = term.expect(b"$ ", 5, term.expect(LEAVE_GAME, 5, played))
        check(term.output.rfind(CLICKS_OFF) > term.output.rfind(CLICKS_ON), "clicks still reported after Ctrl-Z")
        term.send(b"fg\n")
        term.expect(GAME_DRAWN, 3, mark)
        check(term.output.rfind(CLICKS_ON) > mark, "clicks not asked for again after fg")
        leave_game_for_the_shell(term, idle)
        check(term.output.rfind(CLICKS_OFF) > term.output.rfind(CLICKS_ON), "clicks still reported after q")
    with Terminal([binary, "--play", "--no-mouse", "-n", "3"]) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        check(b"\x1b[?1000h" not in term.output, "clicks asked for under --no-mouse")


def case_play_refused(binary):
    """--play needs a person at a terminal (or --plain); otherwise bad usage, the terminal untouched."""
    usage = b"\nTry 'chinese-rings --help' for more information.\n"
    for argv, env, problem in (
            (program(binary, "--play </dev/null"), None,
             b"--play needs a terminal on standard input and output; --plain plays in lines from a pipe"),
            ([binary, "--play", "--step"], None, b"--play and --step cannot be used together")):
        with Terminal(argv, env=env) as term:
            check(term.wait(2) == 2, "exit status %r" % term.status)
            check(screen_text(term.output) == b"chinese-rings: " + problem + usage, "wrote %r" % term.output)
            expect_restored(term)
    with Terminal([binary, "--play", "-n", "13"]) as term:
        check(term.wait(2) == 1 and screen_text(term.output) == b"Too many items\n", "wrote %r" % term.output)
        expect_restored(term)



NONBLOCKING = "import os, sys; os.set_blocking(0, False); os.execv(sys.argv[1], sys.argv[1:])"


def case_output_held_on_a_nonblocking_terminal(binary):
    """O_NONBLOCK on the terminal, Ctrl-S, keys, Ctrl-Q: the game and the run go on, and end well."""
    with Terminal([sys.executable, "-c", NONBLOCKING, binary, "--play", "-n", "7"]) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"\x13")
        term.send(b"1")
        term.send(b"\x1b[C\x1b[D" * 300)  # less than the terminal takes in while nothing is read
        term.pump(0.8)
        check(term.poll() is None, "ended while output was held: %r" % term.status)
        held = len(term.output)
        term.send(b"\x11")
        term.pump(0.5)
        check(len(term.output) > held, "nothing came after Ctrl-Q")
        play_keys(term, (b"1",), (lambda s: s[2] == "OOOOOOO",))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 1111111 after 2 moves, 85 to go: chinese-rings --continue\n")
    with Terminal([sys.executable, "-c", NONBLOCKING, binary, "-n", "3", "-d", "100"]) as term:
        term.expect_frames(1, 3)
        term.send(b"\x13")
        term.pump(0.6)
        check(term.poll() is None, "ended while output was held: %r" % term.status)
        term.send(b"\x11")
        prompt_end = term.expect(PROMPT, 5)
        check(frames_of(term.output[:prompt_end - len(PROMPT) - len(SHOW_CURSOR)])[1:] == run_frames(3),
              "frames %r" % term.output)
        expect_key_ends_wait(term, prompt_end, b"k")


def case_output_held_under_a_flood_of_keys(binary):
    """Ctrl-S, then more keys than the terminal holds, then Ctrl-Q: the keys are taken in, Ctrl-Q gets through."""
    with Terminal([binary, "--play", "-n", "7"]) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"\x13")
        keys = bytes(random.Random(20).choice(b"1234567hu") for _ in range(30000))
        flags = fcntl.fcntl(term.master, fcntl.F_GETFL)
        fcntl.fcntl(term.master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        sent, deadline = 0, time.monotonic() + 5
        try:
            while sent < len(keys):
                try:
                    sent += os.write(term.master, keys[sent:sent + 4096])
                except BlockingIOError:
                    check(time.monotonic() < deadline, "the terminal's input filled up after %d keys" % sent)
                    time.sleep(0.01)
        finally:
            fcntl.fcntl(term.master, fcntl.F_SETFL, flags)
        term.send(b"\x11")
        drawn = term.output.count(GAME_DRAWN)
        term.pump(1.0)
        check(term.output.count(GAME_DRAWN) > drawn, "nothing drawn after Ctrl-Q")
        term.send(b"q")
        check(term.wait(5) == 0, "exit status %r" % term.status)
        check(term.output.rfind(LEAVE_GAME) > term.output.rfind(ENTER_GAME), "the game's screen was not left")


def case_background_run_with_tostop(binary):
    """With `stty tostop` a run started with & stops before its first frame; fg shows the run."""
    with shell_terminal() as term:
        term.send(b"stty tostop\n")
        term.expect(b"$ ", 5, len(term.output))  # stty has ended: the shell's one child is the run
        term.send(b"'%s' -n 3 -d 100 &\n" % binary.encode())
        pid = child_of(term.pid)
        check(reaches(pid, ("T",), 5), "did not stop in the background")
        term.pump(0.3)
        check(CLEAR not in term.output, "wrote frames from the background: %r" % term.output[-300:])
        term.send(b"fg\n")
        prompt_end = term.expect(PROMPT, 5)
        shown = term.output[:prompt_end - len(PROMPT) - len(SHOW_CURSOR)].replace(HIDE_CURSOR, b"")
        check(frames_of(shown)[1:] == run_frames(3), "frames %r" % term.output[-400:])
        term.send(b"k")
        term.expect(b"$ ", 3, prompt_end)
        term.send(b"stty -tostop; exit\n")
        term.wait(5)


def case_play_stopped_and_continued_in_the_background(binary):
    """kill -STOP, kill -CONT: continued in the background, the game gives the shell its screen back."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s' --play -n 7\n" % binary.encode())
        term.expect(GAME_DRAWN, 5)
        pid = child_of(term.pid)
        os.kill(pid, signal.SIGSTOP)
        mark = term.expect(b"$ ", 5, term.expect(b"Stopped", 5, len(term.output) - 1))
        os.kill(pid, signal.SIGCONT)
        term.pump(1.0)
        check(term.output.rfind(LEAVE_GAME) > term.output.rfind(ENTER_GAME), "the game's screen is still up")
        check(term.output.rfind(SHOW_CURSOR) > term.output.rfind(HIDE_CURSOR), "the cursor is still hidden")
        term.send(b"fg\n")
        term.expect(GAME_DRAWN, 3, mark)
        leave_game_for_the_shell(term, idle)


def case_play_burst_then_stop(binary):
    """A burst of keys with Ctrl-Z at its end, then fg, 5 times: each time redrawn and one key at a time."""
    with shell_terminal() as term:
        idle = term.settings()
        term.send(b"'%s' --play -n 7\n" % binary.encode())
        term.expect(GAME_DRAWN, 5)
        for attempt in range(5):
            term.send(b"1" * 6000 + b"\x1a")
            mark = term.expect(b"$ ", 5, term.expect(b"Stopped", 5, len(term.output) - 1))
            check(term.settings() == idle, "try %d: settings not restored on stop" % attempt)
            term.send(b"fg\n")
            term.expect(GAME_DRAWN, 3, mark)
            term.pump(0.1)
            mode = term.settings()[3]
            check(not mode & (termios.ECHO | termios.ICANON), "try %d: after fg, echo or line mode: %o" % (attempt, mode))
            check(term.output.rfind(ENTER_GAME) > term.output.rfind(LEAVE_GAME), "try %d: not on the game's screen"
                  % attempt)
            play_keys(term, (b"h",), (lambda s: message_of(s).startswith("Hint: "),))
        leave_game_for_the_shell(term, idle)


def case_dead_terminal(binary):
    """A terminal that has gone ends the game as a hang-up would (129), in the foreground or the background."""
    with tempfile_path() as status_file:
        line = "trap '' HUP; \"$0\" --play -n 7; echo $? > \"$1\""
        term = Terminal(["/bin/sh", "-c", line, binary, status_file])
        try:
            term.expect(GAME_DRAWN, 3)
            os.close(term.master)
            deadline = time.monotonic() + 2
            while not (os.path.exists(status_file) and open(status_file).read().endswith("\n")):
                check(time.monotonic() < deadline, "still running 2 s after the terminal went")
                time.sleep(0.05)
            status = open(status_file).read().strip()
            check(status == "129", "ended with status %s" % status)
        finally:
            term.master = os.open("/dev/null", os.O_RDONLY)
            term.close()
    term = shell_terminal()
    try:
        term.send(b"trap '' HUP; '%s' --play -n 7 &\n" % binary.encode())
        pid = child_of(term.pid)
        check(reaches(pid, ("T",), 5), "the background game did not stop")
        os.close(term.master)
        check(gone(pid, 2), "still there 2 s after the terminal went (state %s)" % state_of(pid))
    finally:
        term.master = os.open("/dev/null", os.O_RDONLY)
        term.close()


class tempfile_path:
    """A name for a file that does not exist yet, removed afterwards."""

    def __enter__(self):
        import tempfile
        self.directory = tempfile.mkdtemp()
        return os.path.join(self.directory, "status")

    def __exit__(self, *_):
        import shutil
        shutil.rmtree(self.directory)


def case_play_split_and_odd_keys(binary):
    """Sequences split over a slow link are one key; Alt with a key, bad UTF-8 and mouse reports are read right."""
    with Terminal([binary, "--play", "-n", "7"]) as term:
        term.expect(GAME_DRAWN, 3)

        def typed(pieces, shown):
            drawn = term.output.count(GAME_DRAWN)
            for piece in pieces:
                term.send(piece)
                time.sleep(0.03)
            deadline = time.monotonic() + 3
            while not (term.output.count(GAME_DRAWN) > drawn and shown(game_screens(term.output)[-1])):
                check(term.poll() is None, "ended by %r" % (pieces,))
                check(time.monotonic() < deadline, "after %r: %r" % (pieces, game_screens(term.output)[-1]))
                term.pump(0.02)

        typed((b"\x1b", b"[C"), lambda s: chosen_of(s, 7) == " *")  # Right, split
        typed((b"\x1b[", b"15~"), lambda s: message_of(s).startswith("That key does nothing") and s[2] == "OOOOOOO")  # F5
        typed((b"\x1b", b"1"), lambda s: s[2] == "vOOOOOO")  # Alt-1 is 1
        typed((b"\xff", b"1"), lambda s: s[2] == "OOOOOOO")  # a bad byte, then 1
        typed((b"\xc3", b"1"), lambda s: s[2] == "vOOOOOO")  # a lead byte cut short, then 1
        typed((b"\x1b[M !!", b"h"), lambda s: message_of(s).startswith("Hint: ") and s[2] == "vOOOOOO")
        typed((b"\x1b[[C",), lambda s: message_of(s).startswith("That key does nothing"))  # the Linux console's F3
        term.send(b"\x1b\x1b")  # Esc Esc leaves
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"84 to go: chinese-rings --continue\n")


def case_play_terminal_replies(binary):
    """Replies a terminal sends (a colour, the cursor's place, its attributes), whole or split over writes, move
    nothing in a game; Alt-] left unended is over once nothing follows it within the key tail."""
    replies = ((b"\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\",),
               (b"\x1b]11;rgb:1e1e/", b"1e1e/1e1e\x1b", b"\\"),
               (b"\x1b]11;rgb:1e1e/1e1e/1e1e\x07",),
               (b"\x1b[12;40R\x1b[?62;22c\x1b[>1;10;0c", b"\x1bP!|00000000\x1b\\"))
    with Terminal([binary, "--play", "-n", "5"]) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"1", b"3"), (lambda s: s[8].startswith("Moves: 1 "), lambda s: s[8].startswith("Moves: 2 ")))
        counts = counts_of(game_screens(term.output)[-1])
        for pieces in replies:
            for piece in pieces:
                term.send(piece)
                time.sleep(0.03)
            play_keys(term, (b"h",), (lambda s: message_of(s).startswith("Hint: "),))
            shown = game_screens(term.output)[-1]
            check(counts_of(shown) == counts and message_of(shown) == "Hint: put ring 1 on",
                  "after %r: %r, %r" % (pieces, counts_of(shown), message_of(shown)))
        term.send(b"\x1b]")
        time.sleep(0.5)
        play_keys(term, (b"1",), (lambda s: s[8].startswith("Moves: 3 "),))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_play_long_and_c1_replies(binary):
    """Replies longer than any key, split after their 32nd or 33rd byte with a pause between the parts, SGR mouse
    reports with a negative coordinate, and sequences and strings begun by C1 controls, raw or in UTF-8, move nothing
    in a game."""
    attributes = b"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28;29c"  # xterm's, 38 bytes
    place = b"\x1b[" + b"1;" * 29 + b"1R"  # 61 bytes
    replies = ((attributes[:32], attributes[32:]),
               (place[:33], place[33:]),
               (b"\x1b[<0;3;-1M", b"\x1b[<0;-2;1M\x1b[<0;1;2;3M"),
               (b"\x9b?62;22c\x9b12;1R\x9d11;rgb:1e1e/1e1e/1e1e\x07\x90!|00000000\x1b\\\x9f1\x1b\\\x8f1;2Q",),
               (b"\xc2\x9b?62;22c\xc2\x9d11;rgb:1e1e\xc2\x9c\xc2\x901\xc2\x9c\xc2\x9e2\x1b\\\xc2\x983\x07\x1b\\",))
    with Terminal([binary, "--play", "-n", "3"]) as term:
        term.expect(GAME_DRAWN, 3)
        before = game_screens(term.output)[-1]
        for pieces in replies:
            for piece in pieces:
                term.send(piece)
                time.sleep(0.03)  # well within the 100 ms that a reply's parts may take
            play_keys(term, (b"h",), (lambda s: message_of(s).startswith("Hint: "),))
            shown = game_screens(term.output)[-1]
            check(counts_of(shown) == counts_of(before) and rings_of(shown, 3) == rings_of(before, 3),
                  "after %r: %r, %r" % (pieces, counts_of(shown), rings_of(shown, 3)))
        play_keys(term, (b"1",), (lambda s: s[8].startswith("Moves: 1 "),))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_output_processing_off(binary):
    """Started after `stty -onlcr`, the screen is straight, and the setting is given back."""
    for argv in (["-n", "3", "-d", "100"], ["--play", "-n", "3"]):
        line = "stty -onlcr; exec \"$0\" \"$@\""
        with Terminal(["/bin/sh", "-c", line, binary] + argv) as term:
            if argv[0] == "--play":
                term.expect(GAME_DRAWN, 3)
                check(b"\r\n" in term.output and b"\n" not in term.output.replace(b"\r\n", b""),
                      "the game's lines do not start at the left: %r" % term.output[:200])
                term.send(b"q")
                check(term.wait(2) == 0, "exit status %r" % term.status)
            else:
                prompt_end = term.expect(PROMPT, 5)
                run = term.output[:prompt_end]
                check(b"\n" not in run.replace(b"\r\n", b""), "the frames' lines do not start at the left: %r" % run)
                check(frames_of(run[:-len(PROMPT) - len(SHOW_CURSOR)])[1:] == run_frames(3), "frames %r" % run)
                term.send(b"k")
                check(term.wait(2) == 0, "exit status %r" % term.status)
            check(not term.settings()[1] & termios.ONLCR, "the user's -onlcr not given back")


def case_lines_start_at_the_left_whatever_the_modes(binary):
    """With output processing off in any way (-onlcr, -opost, raw), every line the program writes starts at
    the left margin: the game in lines from its first line, both games' leaving lines after the terminal is
    given back, --version, a usage error on standard error, a run and its prompt; the modes are given back."""
    runs = (
        (["--play", "--plain", "-n", "3"], b"lists the keys.", (b"1", b"q")),
        (["--play", "-n", "3"], GAME_DRAWN, (b"q",)),
        (["--version"], None, ()),
        (["--bogus"], None, ()),
        (["-n", "2", "-d", "10"], PROMPT, (b"k",)),
    )
    for mode in ("-onlcr", "-opost", "raw"):
        for argv, ready, keys in runs:
            line = "stty %s; exec \"$0\" \"$@\"" % mode
            with Terminal(["/bin/sh", "-c", line, binary] + argv) as term:
                if ready is not None:
                    term.expect(ready, 5)
                for key in keys:
                    term.send(key)
                    term.pump(0.2)
                status = term.wait(3)
                check(status == (2 if argv == ["--bogus"] else 0), "%s %r: status %r" % (mode, argv, status))
                check(term.output.count(b"\n") >= 1 and b"\n" not in term.output.replace(b"\r\n", b""),
                      "%s %r: a line does not start at the left: %r" % (mode, argv, term.output[-300:]))
                given_back = term.settings()[1]
                check(not given_back & termios.ONLCR if mode == "-onlcr" else not given_back & termios.OPOST,
                      "%s %r: the user's modes not given back" % (mode, argv))
    # Commands typed through cat, whose Enter the terminal echoes as a line feed alone: each line the game
    # says still starts at the left margin.
    with Terminal(["/bin/sh", "-c", "stty -onlcr; cat | \"$0\" --play --plain -n 3", binary]) as term:
        term.expect(b"lists the commands.", 5)
        term.send(b"1\r")
        term.expect(b"4 to go.", 5)
        at = term.output.index(b"Ring 1 off.")
        check(term.output[at - 1:at] == b"\r", "after the echoed Enter: %r" % term.output[at - 20:at + 12])
        term.send(b"\x04")
        check(term.wait(3) == 0, "status %r" % term.status)


def tmux(socket, *argv):
    return subprocess.run(["tmux", "-L", socket] + list(argv), capture_output=True, text=True, check=True).stdout


def pane_lines(socket):
    """The pane's normal screen and its history, without trailing blanks."""
    return [line.rstrip() for line in tmux(socket, "capture-pane", "-p", "-S", "-200", "-t", "rings").split("\n")]


def wait_for_pane(socket, done, seconds, message):
    deadline = time.monotonic() + seconds
    while True:
        lines = pane_lines(socket)
        if done(lines):
            return lines
        check(time.monotonic() < deadline, "%s; pane: %r" % (message, lines[-30:]))
        time.sleep(0.05)


def case_held_output_then_stop_keeps_the_shell_screen(binary):
    """In tmux: 20 lines, a game, Ctrl-S, a key, Ctrl-Z, fg, q: the shell's lines stay, the last line alone."""
    socket = "chinese-rings-e2e-%d" % os.getpid()
    tmux(socket, "new-session", "-d", "-s", "rings", "-x", "80", "-y", "40",
         "env -i PATH=/usr/bin:/bin TERM=screen PS1='$ ' bash --norc --noprofile -i")
    try:
        wait_for_pane(socket, lambda lines: "$" in lines, 10, "no shell prompt")
        tmux(socket, "send-keys", "-t", "rings", "-l", "for i in $(seq 20); do echo shell line $i; done\n")
        wait_for_pane(socket, lambda lines: "shell line 20" in lines, 5, "no lines")
        tmux(socket, "send-keys", "-t", "rings", "-l", "'%s' --play -n 7\n" % binary)
        wait_for_pane(socket, lambda lines: any(line.startswith("Chinese rings, 7") for line in lines), 5, "no game")
        for keys, pause in (("\x13", 0.3), ("1", 0.5), ("\x1a", 0.8)):
            tmux(socket, "send-keys", "-t", "rings", "-l", keys)
            time.sleep(pause)
        wait_for_pane(socket, lambda lines: any("Stopped" in line for line in lines), 5, "not stopped")
        tmux(socket, "send-keys", "-t", "rings", "-l", "fg\n")
        wait_for_pane(socket, lambda lines: any(line.startswith("Moves: 1") for line in lines), 5, "no game after fg")
        tmux(socket, "send-keys", "-t", "rings", "-l", "q")
        lines = wait_for_pane(socket, lambda lines: [line for line in lines if line][-1] == "$" and
                              any("Left at" in line for line in lines), 5, "not left")
        shown = [line for line in lines if line]
        wanted = ["shell line %d" % i for i in range(1, 21)]
        check([line for line in shown if line.startswith("shell line")] == wanted, "the shell's lines: %r" % shown)
        left = [line for line in shown if "Left at" in line]
        check(len(left) == 1 and left[0].startswith("Left at 0111111 after 1 move"), "the last line: %r" % left)
        check(not any(line.startswith(("Chinese rings", "Moves:", "1-9 0")) for line in shown),
              "the game's screen on the shell's: %r" % shown)
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)


def case_play_solve_keeps_its_beat_through_resizes(binary):
    """The solve key at -d 300 with a resize every 100 ms: the moves keep their beat."""
    with Terminal([binary, "--play", "-n", "7", "-d", "300"]) as term:
        term.expect(GAME_DRAWN, 3)
        term.send(b"s")
        started = time.monotonic()
        while time.monotonic() - started < 2.5:
            os.kill(term.pid, signal.SIGWINCH)
            term.pump(0.1)
        moves = int(counts_of(game_screens(term.output)[-1]).split()[1])
        check(5 <= moves <= 9, "%d moves in 2.5 s at one per 300 ms" % moves)  # load makes them late, never early
        term.send(b"q")
        term.pump(0.2)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def plain_shell_terminal():
    """An interactive sh without line editing (dash on Debian), at its prompt: it reads the
    terminal as the program leaves it, and a read that returns nothing ends it."""
    term = Terminal(["/bin/sh", "-i"], env=dict(os.environ, PS1="$ ", TERM="xterm"))
    term.expect(b"$ ", 10)
    return term


def expect_shell_answers(term, mark):
    term.send(b"echo ali''ve\n")  # the answer, not the echo of what was typed
    term.expect(b"alive", 5, mark)


def case_plain_shell_survives_kill(binary):
    """sh -i: the run and the game killed outright (kill -9), or stopped, then sent TERM and CONT
    without fg: the shell still reads its terminal; after TERM the program is gone within 2 s,
    the terminal's settings as before and the cursor shown."""
    for argv in ([binary], [binary, "--play", "-n", "3"]):
        for way in ("kill", "stop"):
            with plain_shell_terminal() as term:
                idle = term.settings()
                term.send(b"'%s'\n" % b"' '".join(arg.encode() for arg in argv))
                if len(argv) == 1:
                    term.expect_frames(2, 10)
                else:
                    term.expect(GAME_DRAWN, 5)
                pid = child_of(term.pid)
                if way == "kill":
                    os.kill(pid, signal.SIGKILL)
                    check(gone(pid, 2), "not killed")
                else:
                    os.kill(pid, signal.SIGSTOP)
                    check(reaches(pid, ("T",), 2), "not stopped")
                    os.kill(pid, signal.SIGTERM)
                    os.kill(pid, signal.SIGCONT)
                    check(gone(pid, 2), "%s: still running 2 s after SIGTERM and SIGCONT" % argv[1:])
                    term.pump(0.3)
                    check(term.settings() == idle, "%s: settings not restored" % argv[1:])
                    check(term.output.rfind(SHOW_CURSOR) > term.output.rfind(HIDE_CURSOR), "cursor left hidden")
                term.pump(0.3)
                try:
                    expect_shell_answers(term, len(term.output))
                except Failure:
                    raise Failure("%s, %s: the shell no longer answers" % (argv[1:], way))
                term.send(b"exit\n")
                term.wait(5)


def case_play_suspended_then_killed(binary):
    """Ctrl-Z in a game, then `kill %1`: gone within a second, as SIGTERM (143); also under
    `stty tostop`, where it may not write its leaving line from the background."""
    for tostop in (False, True):
        try:
            suspend_then_kill(binary, tostop)
        except Failure as failure:
            raise Failure("%s%s" % ("stty tostop: " if tostop else "", failure))


def suspend_then_kill(binary, tostop):
    with shell_terminal() as term:
        if tostop:
            term.send(b"stty tostop\n")
            term.expect(b"$ ", 3, term.expect(b"stty tostop\r\n", 3))
        term.send(b"'%s' --play -n 3\n" % binary.encode())
        term.expect(GAME_DRAWN, 5)
        pid = child_of(term.pid)
        played = len(term.output)
        term.send(b"\x1a")
        term.expect(b"$ ", 5, term.expect(b"Stopped", 5, played))
        mark = len(term.output)
        term.send(b"kill %1\n")
        check(gone(pid, 1.5), "still there after kill %1")  # a second, and some for a loaded machine
        term.send(b"echo done\n")
        term.expect(b"Terminated", 3, mark)  # bash's word for an end by SIGTERM: status 143
        term.send(b"exit\n")
        term.wait(5)


def case_play_under_timeout(binary):
    """`timeout 3 chinese-rings --play` from a script (in the background): gone by 4 s."""
    with Terminal(["/bin/sh", "-c", "timeout 3 \"$0\" --play -n 3; echo status=$?", binary],
                  env=dict(os.environ, TERM="xterm")) as term:
        term.expect(b"status=", 6)
        ended = term.arrival(term.output.find(b"status="))
        check(ended - term.started < 4.5, "ended %.1f s after the start" % (ended - term.started))
        check(b"status=124" in term.output, "timeout's status: %r" % term.output[-20:])


def case_play_held_output_then_term(binary):
    """Ctrl-S, a move, then SIGTERM: gone within a second, and --continue shows the move."""
    with Terminal([binary, "--play", "-n", "5"], env=dict(os.environ, TERM="xterm")) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"1",), (lambda s: s[8].startswith("Moves: 1 "),))
        term.send(b"\x13")
        term.pump(0.3)
        term.send(b"3")
        term.pump(0.5)
        os.kill(term.pid, signal.SIGTERM)
        expect_killed_by(term, signal.SIGTERM, 1.5)
    with Terminal([binary, "-c"], env=dict(os.environ, TERM="xterm")) as term:
        term.expect(GAME_DRAWN, 3)
        screen = game_screens(term.output)[-1]
        check(screen[8].startswith("Moves: 2 "), "the move under Ctrl-S lost: %r" % screen)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_unheld_frames_once(binary):
    """-d 0 under TERM=dumb: every frame once, the same bytes as through a pipe, then the prompt."""
    piped = run_piped(binary, ["-n", "4", "-d", "0"])[1]
    with Terminal([binary, "-n", "4", "-d", "0"], env=dict(os.environ, TERM="dumb")) as term:
        prompt_end = term.expect(PROMPT, 10)
        shown = screen_text(term.output[:prompt_end - len(PROMPT)])
        check(shown == piped, "frames at the terminal: %r, wanted %r" % (shown[-80:], piped[-80:]))
        term.send(b"k")
        check(term.wait(2) == 0, "exit status %r" % term.status)


def case_play_colours_from_terminfo(binary):
    """A game's colours come from the terminal's terminfo entry: xterm-256color has them,
    xterm-mono and a TERM with no entry do not."""
    colour = b"\x1b[1;32m"
    for name, wanted in (("xterm-256color", True), ("xterm-mono", False), ("no-such-terminal", False)):
        with Terminal([binary, "--play", "-n", "3"], env=dict(os.environ, TERM=name)) as term:
            term.expect(GAME_DRAWN, 3)
            term.send(b"q")
            check(term.wait(2) == 0, "%s: exit status %r" % (name, term.status))
            check((colour in term.output) == wanted, "%s: colours %s" % (name, "missing" if wanted else "shown"))


TERMINFO_LIBRARY = re.compile(rb"/lib(tinfo|ncursesw?)\.so[^/\n]*$", re.M)


def maps_terminfo(pid):
    """Whether the process has the terminfo library mapped."""
    with open("/proc/%d/maps" % pid, "rb") as maps:
        return TERMINFO_LIBRARY.search(maps.read()) is not None


def case_terminfo_loaded_only_by_a_game(binary):
    """Only a game asks terminfo, so only a game loads its library: not --version, not a run at a
    terminal that has an entry, mid-run; a game has it mapped once its screen is drawn."""
    env = dict(os.environ, TERM="xterm-256color")
    loaded = subprocess.run([binary, "--version"], env=dict(env, LD_DEBUG="libs"), stdin=subprocess.DEVNULL,
                            capture_output=True, check=True).stderr
    check(b"libc.so" in loaded, "LD_DEBUG names no library: %r" % loaded[-200:])
    check(re.search(rb"lib(tinfo|ncursesw?)\.so", loaded) is None, "--version loaded terminfo")
    with Terminal([binary, "-n", "3", "-d", "5000"], env=env) as term:
        term.expect_frames(1, 3)
        check(not maps_terminfo(term.pid), "a run has terminfo mapped")
        term.send(b"q")
        check(term.wait(2) == 0, "run: exit status %r" % term.status)
    with Terminal([binary, "--play", "-n", "3"], env=env) as term:
        term.expect(GAME_DRAWN, 3)
        check(maps_terminfo(term.pid), "a game has no terminfo mapped")
        term.send(b"q")
        check(term.wait(2) == 0, "game: exit status %r" % term.status)
        check(ENTER_GAME in term.output, "the game took no alternate screen")


def saved_game_file():
    """Where the games of this case are saved (the state folder the tests give them)."""
    return os.path.join(state_home(), "state", "chinese-rings", "game")


def write_saved_game(data):
    os.makedirs(os.path.dirname(saved_game_file()), exist_ok=True)
    with open(saved_game_file(), "wb") as save:
        save.write(data)


def moves_shown(term):
    """The count of moves on the last game screen that reached the terminal."""
    screen = game_screens(term.output)[-1]
    return int(counts_of(screen).split()[1])


def moves_taken_up(binary):
    """The count of moves of the saved game, as --continue takes it up."""
    with Terminal([binary, "--continue"]) as term:
        term.expect(GAME_DRAWN, 5)
        said = message_of(game_screens(term.output)[-1])
        term.send(b"q")
        check(term.wait(3) == 0, "--continue ended with %r: %r" % (term.status, said))
    found = re.match(r"Taken up where it was left: (\d+) moves? made$", said)
    check(found is not None, "taken up with %r" % said)
    return int(found.group(1))


def case_play_burst_then_terminal_gone(binary):
    """A burst of 3,000 moves, the terminal gone 0-80 ms later: the save holds every move drawn."""
    rounds = random.Random(27)
    for attempt in range(6):
        if os.path.exists(saved_game_file()):
            os.remove(saved_game_file())
        term = Terminal(["/bin/sh", "-c", "trap '' HUP; exec \"$0\" --play -n 12", binary])
        try:
            term.expect(GAME_DRAWN, 3)
            play_keys(term, (b"1",), (lambda s: s[8].startswith("Moves: 1 "),))
            term.send(b"1" * 3000)
            term.pump(rounds.uniform(0, 0.08))
            shown = moves_shown(term)
            os.close(term.master)
            check(gone(term.pid, 5), "still there 5 s after the terminal went")
        finally:
            term.master = os.open("/dev/null", os.O_RDONLY)
            term.close()
        saved = moves_taken_up(binary)
        check(saved >= shown, "try %d: %d moves drawn, %d saved" % (attempt, shown, saved))


def case_play_stopped_mid_paste_then_killed(binary):
    """Ctrl-Z in the middle of a pasted burst, then kill -9 %1: the moves drawn are saved."""
    with shell_terminal() as term:
        term.send(b"'%s' --play -n 12\n" % binary.encode())
        term.expect(GAME_DRAWN, 5)
        game = child_of(term.pid)
        drawn = term.output.count(GAME_DRAWN)
        term.send(b"1" * 3000)
        deadline = time.monotonic() + 5
        while term.output.count(GAME_DRAWN) < drawn + 20 and time.monotonic() < deadline:
            term.pump(0.001)
        term.send(b"\x1a")
        term.expect(b"$ ", 5, term.expect(b"Stopped", 5, len(term.output) - 1))
        shown = moves_shown(term)
        check(shown > 0, "no move drawn")
        term.send(b"kill -9 %1\n")
        check(gone(game, 5), "not killed")
    saved = moves_taken_up(binary)
    check(saved >= shown, "%d moves drawn, %d saved" % (shown, saved))


def case_play_two_games_on_one_save(binary):
    """While one game plays the save, a second says it is not saved and -c is refused; then -c opens the first."""
    with Terminal([binary, "--play", "-n", "5"]) as first:
        first.expect(GAME_DRAWN, 3)
        play_keys(first, (b"1", b"3"), (lambda s: s[8].startswith("Moves: 1 "), lambda s: s[8].startswith("Moves: 2 ")))
        with Terminal([binary, "--play", "-n", "5"]) as second:
            second.expect(GAME_DRAWN, 3)
            said = message_of(game_screens(second.output)[0])
            check(said == "A game in another terminal holds the save: this one is not saved",
                  "the second game says %r" % said)
            play_keys(second, (b"1",), (lambda s: s[8].startswith("Moves: 1 "),))
            second.send(b"q")
            check(second.wait(2) == 0, "exit status %r" % second.status)
            expect_game_left(second, b"Left at 01111 after 1 move, %d to go: chinese-rings --play --from 01111\n"
                             % place_of("01111"))
        with Terminal([binary, "-c"]) as third:
            check(third.wait(2) == 1, "-c while the first plays: status %r" % third.status)
            check(screen_text(third.output) == b"chinese-rings: the saved game (5 rings at 01011 after 2 moves) is open"
                  b" in another terminal: leave it there to take it up here\n", "-c while the first plays: %r" % third.output)
            expect_restored(third)
        first.send(b"q")
        check(first.wait(2) == 0, "exit status %r" % first.status)
        expect_game_left(first, b"Left at 01011 after 2 moves, %d to go: chinese-rings --continue\n"
                         % place_of("01011"))
    with Terminal([binary, "-c"]) as term:
        term.expect(GAME_DRAWN, 3)
        screen = game_screens(term.output)[-1]
        check(screen[8] == "Moves: 2   To go: %d" % place_of("01011"), "-c opened %r" % screen)
        term.send(b"q")
        term.wait(2)


def shortest_ring_keys(rings, count):
    """The ring keys of the first moves of the shortest way from all rings on."""
    keys, place = [], place_of("1" * rings)
    while place > 0 and len(keys) < count:
        keys.append(b"1234567890-="[(gray(place) ^ gray(place - 1)).bit_length() - 1:][:1])
        place -= 1
    return keys


def gray(place):
    return place ^ (place >> 1)


def case_play_file_size_limit(binary):
    """Under ulimit -f the save fails once with File too large; the game goes on and ends well."""
    line = 'ulimit -f 1; exec "$0" --play -n 12'
    with Terminal(["/bin/sh", "-c", line, binary]) as term:
        term.expect(GAME_DRAWN, 3)
        keys = shortest_ring_keys(12, 90)
        play_keys(term, keys, [lambda s, n=n: s[8].startswith("Moves: %d " % n) for n in range(1, len(keys) + 1)])
        said = [message_of(s) for s in game_screens(term.output)]
        check(said.count("Cannot save the game: File too large") == 1, "messages %r" % sorted(set(said)))
        at = "".join("1" if ring == "O" else "0" for ring in rings_of(game_screens(term.output)[-1], 12)[0])
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at %s after 90 moves, %d to go:\nchinese-rings --play --from %s\n"
                         % (at.encode(), place_of(at), at.encode()))


OLDER_SAVE = (b"chinese-rings saved game 2\nrings 4\nrule single\nstart 1111\ngoal 0000\nposition 0111\n"
              b"moves 1\nsolve-key 0\nundo 1\nredo 0\nm 0111\n")


def case_play_crlf_save(binary):
    """A save with CR LF line ends (an editor, a sync tool) is the same save."""
    write_saved_game(OLDER_SAVE.replace(b"\n", b"\r\n"))
    with Terminal([binary, "-c"]) as term:
        term.expect(GAME_DRAWN, 3)
        said = message_of(game_screens(term.output)[-1])
        check(said == "Taken up where it was left: 1 move made", "taken up with %r" % said)
        play_keys(term, (b"1",), (lambda s: s[8].startswith("Moves: 2 "),))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 1111 after 2 moves, 10 to go: chinese-rings --continue\n")
    check(moves_taken_up(binary) == 2, "the change after the CR LF lines is not read back")


def case_play_save_with_escapes(binary):
    """A save carrying escape sequences: the messages show them escaped, and no raw ESC reaches the terminal."""
    write_saved_game(b"chinese-rings saved game 2\x1b]0;PWNED\x07\x1b[31m\n" + OLDER_SAVE.split(b"\n", 1)[1])
    shown = b"saved in version '2\\x1b]0;PWNED\\x07\\x1b[31m' of the format"
    with Terminal([binary, "-c"]) as term:
        check(term.wait(2) == 1, "exit status %r" % term.status)
        check(shown in term.output, "wrote %r" % term.output)
        check(b"\x1b" not in term.output and b"\x07" not in term.output, "raw controls in %r" % term.output)
    with Terminal([binary, "--play", "-n", "4"], size=(200, 24)) as term:
        term.expect(GAME_DRAWN, 3)
        said = message_of(game_screens(term.output)[0])
        check(shown.decode() in said, "the game says %r" % said)
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        check(b"\x1b]" not in term.output and b"\x1b[31m" not in term.output and b"\x07" not in term.output,
              "the save's escapes reached the terminal")


def case_play_fifo_save(binary):
    """A FIFO where the save should be: --play and -c refuse at once rather than hang."""
    os.makedirs(os.path.dirname(saved_game_file()), exist_ok=True)
    os.mkfifo(saved_game_file())
    for argv in ([binary, "--play", "-n", "4"], [binary, "-c"]):
        with Terminal(argv) as term:
            check(term.wait(1) == 1, "%s: exit status %r" % (argv[1], term.status))
            check(screen_text(term.output) == b"chinese-rings: %s is not a regular file\n" % saved_game_file().encode(),
                  "%s wrote %r" % (argv[1], term.output))
            expect_restored(term)


def case_play_linked_save(binary):
    """A save that is a symbolic link is written where it points, and stays a link."""
    target = os.path.join(state_home(), "synced", "game")
    os.makedirs(os.path.dirname(target))
    os.makedirs(os.path.dirname(saved_game_file()))
    os.symlink(target, saved_game_file())
    with Terminal([binary, "--play", "-n", "4"]) as term:
        term.expect(GAME_DRAWN, 3)
        play_keys(term, (b"1", b"3"), (lambda s: s[8].startswith("Moves: 1 "), lambda s: s[8].startswith("Moves: 2 ")))
        term.send(b"q")
        check(term.wait(2) == 0, "exit status %r" % term.status)
        expect_game_left(term, b"Left at 0101 after 2 moves, 12 to go: chinese-rings --continue\n")
    check(os.path.islink(saved_game_file()), "the link was replaced")
    check(os.path.isfile(target), "nothing written where the link points")
    check(moves_taken_up(binary) == 2, "the linked save is not the game")
    check(os.path.islink(saved_game_file()), "the link was replaced")


def case_play_nul_after_a_count(binary):
    """A NUL byte after a count is damage: -c refuses the save, named, and leaves it as it is."""
    damaged = OLDER_SAVE.replace(b"rings 4\n", b"rings 4\x00\n")
    write_saved_game(damaged)
    with Terminal([binary, "-c"]) as term:
        check(term.wait(2) == 1, "exit status %r" % term.status)
        check(screen_text(term.output) == b"chinese-rings: cannot continue the game saved in %s: line 2: '4\\x00' is "
              b"not a count from 1 to 12\n" % saved_game_file().encode(), "wrote %r" % term.output)
    with open(saved_game_file(), "rb") as save:
        check(save.read() == damaged, "the damaged save was changed")


def case_play_state_folder_named(binary):
    """The save's trouble names its real fault, on the first screen: a relative XDG_STATE_HOME, a state folder
    under /dev/null, its name's bytes that are not UTF-8 escaped."""
    for state, home, problem in (
            ("relative/state", None,
             "there is no folder for it (XDG_STATE_HOME is not an absolute path and HOME is not set)"),
            ("/dev/null", state_home(), "cannot make /dev/null/chinese-rings: Not a directory"),
            (os.fsdecode(b"/dev/null/\xff\xc0"), state_home(),
             "cannot make /dev/null/\\xff\\xc0/chinese-rings: Not a directory")):
        env = {name: value for name, value in os.environ.items() if name != "HOME"}
        env["XDG_STATE_HOME"] = state
        if home is not None:
            env["HOME"] = home
        with Terminal([binary, "--play", "-n", "4"], env=env) as term:
            term.expect(GAME_DRAWN, 3)
            said = message_of(game_screens(term.output)[0])
            check(said == "This game is not saved: " + problem + ".", "said %r" % said)
            term.send(b"q")
            check(term.wait(2) == 0, "exit status %r" % term.status)


def case_play_boxes_by_the_terminals_answer(binary):
    """In a Chinese locale the game asks the terminal how wide it draws a box-drawing character: one column
    draws the large rings in boxes, two or no answer in ASCII; CHINESE_RINGS_BOXES chooses without asking."""
    box, ascii_box, asked = "\u250c\u2500\u2500\u2500\u2510".encode(), b"+---+", "\u2500\x1b[6n".encode()
    base = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_CTYPE", "LANG", "CHINESE_RINGS_BOXES")}
    for locale, variable, answer, boxes in (("zh_CN.UTF-8", None, b"\x1b[1;2R", True),
                                            ("zh_CN.UTF-8", None, b"\x1b[1;3R", False),
                                            ("ja_JP.UTF-8", None, None, False),
                                            ("zh_CN.UTF-8", "unicode", None, True),
                                            ("en_US.UTF-8", "ascii", None, False),
                                            ("en_US.UTF-8", None, None, True)):
        env = dict(base, LANG=locale, **({"CHINESE_RINGS_BOXES": variable} if variable else {}))
        what = "%s %s %r" % (locale, variable, answer)
        with Terminal([binary, "--play", "-n", "4"], env=env, size=(80, 30)) as term:
            if answer is not None:
                term.expect(asked, 3)
                term.send(answer)
            term.expect(GAME_DRAWN, 3)
            check((asked in term.output) == (locale.startswith(("zh", "ja")) and variable is None),
                  "%s: asked %r" % (what, term.output[:40]))
            check((box in term.output) == boxes and (ascii_box in term.output) == (not boxes),
                  "%s: %r" % (what, game_screens(term.output)[0][:6]))
            term.send(b"q")
            check(term.wait(2) == 0, "%s: exit status %r" % (what, term.status))


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


def take_version(rest):
    global VERSION
    VERSION = rest[0]


if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv, take_version))
