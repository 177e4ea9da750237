#!/usr/bin/env python3
"""The real binary in a pseudo-terminal, the way a person meets it.

Usage: terminal_test.py BINARY CASE   (or --list for the case names)

Each case starts the program on a fresh pseudo-terminal of which it is the
controlling process, types at it, signals it, and checks what reached the
screen, how the program ended and that the terminal's settings are exactly
what they were before it started.
"""
import os
import re
import signal
import sys
import termios

from expected import take_off_frames
from ptyterm import CLEAR, Failure, Terminal, check

HIDE_CURSOR = b"\x1b[?25l"
SHOW_CURSOR = b"\x1b[?25h"
PROMPT = b"Press any key to continue . . . "
FRAMES = 85
RUN_SECONDS = 42.5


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


def expect_whole_run(term, prompt_end):
    """All 85 frames, byte for byte, each on a freshly cleared screen."""
    run = term.output[:prompt_end - len(PROMPT)]
    parts = frames_of(run)
    check(parts[0] == HIDE_CURSOR, "before the first clear: %r" % parts[0])
    frames = parts[1:]
    check(len(frames) == FRAMES, "%d frames" % len(frames))
    check(frames[-1].endswith(SHOW_CURSOR), "no cursor shown after the last frame")
    frames[-1] = frames[-1][:-len(SHOW_CURSOR)]
    for number, (seen, wanted) in enumerate(zip(frames, EXPECTED), start=1):
        check(seen == wanted, "frame %d: %r, wanted %r" % (number, seen, wanted))


def expect_paced(term, raw_marker, frames):
    """Frames arrive half a second apart, not all at the end."""
    out = term.output
    offsets = [m.start() for m in re.finditer(re.escape(raw_marker), out)][:frames]
    check(len(offsets) == frames, "only %d frames seen" % len(offsets))
    times = [term.arrival(offset) for offset in offsets]
    gaps = [b - a for a, b in zip(times, times[1:])]
    check(min(gaps) >= 0.45, "frames %.3f s apart" % min(gaps))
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
    check(term.wait(1.5) == 0, "exit status %r" % term.status)
    check(term.ended_at - last < 1.0, "ended %.2f s after the last frame" % (term.ended_at - last))
    check(PROMPT not in term.output, "prompted with nothing to read")
    expect_restored(term)


def expect_killed_by(term, number, seconds=0.4):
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
        check(41.5 < times[-1] - times[0] < 43.5, "run took %.2f s" % (times[-1] - times[0]))
        check(not (term.settings()[3] & termios.ECHO), "echo is on during the wait")
        term.pump(0.3)
        check(term.poll() is None, "ended before a key was pressed")
        expect_key_ends_wait(term, prompt_end, b"x")


def case_stray_keys(binary):
    """Keys typed during the run are not echoed and do not end the wait."""
    with Terminal([binary]) as term:
        for frames in (3, 20, 84):
            term.expect_frames(frames, RUN_SECONDS + 10)
            term.send(b"abc\n\x1b[A ")
        prompt_end = term.expect(PROMPT, 15)
        expect_whole_run(term, prompt_end)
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
    with Terminal([binary]) as term:
        term.expect(PROMPT, RUN_SECONDS + 15)
        term.send(b"\x03")
        status = term.wait(1)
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


def case_stdin_null(binary):
    """With no input to read the program ends right after the last frame."""
    with Terminal(program(binary, "</dev/null")) as term:
        expect_ends_after_last_frame(term)


def case_stdin_closed(binary):
    """With standard input closed the program ends right after the last frame."""
    with Terminal(program(binary, "<&-")) as term:
        expect_ends_after_last_frame(term)


def case_stdout_full(binary):
    """Write errors are ignored; the key is still read from the terminal."""
    with Terminal(program(binary, ">/dev/full")) as term:
        prompt_end = term.expect(PROMPT, RUN_SECONDS + 15)
        check(term.output[:prompt_end] == PROMPT, "wrote to the terminal: %r" % term.output[:prompt_end])
        check(term.started + RUN_SECONDS - 1 < term.arrival(prompt_end - 1), "the run was not paced")
        expect_key_ends_wait(term, prompt_end, b"k")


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


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    binary, name = os.path.abspath(argv[1]), argv[2]
    try:
        CASES[name](binary)
    except Failure as failure:
        print("FAILED %s: %s" % (name, failure))
        return 1
    print("passed %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
