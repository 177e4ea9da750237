#!/usr/bin/env python3
"""Times a game from its start to its first screen, against a reference
build beside it: the game at a pseudo-terminal, from the program's start to
the first screen drawn whole, and the game in lines from a pipe, from its
start to its leaving (q at once). Both runs claim the save as a game that
saves does, in a state folder of their own. Runs interleaved; the 10th
percentile and the median quoted, and the ratio of the 10th percentiles.

Usage: first_screen.py BINARY [--reference OTHER] [--runs N]
"""
import argparse
import os
import pty
import select
import shutil
import statistics
import subprocess
import tempfile
import time

DRAWN = b"q Esc leave"  # the key line, the last line of the first screen


def at_terminal(binary, env):
    """Seconds from the start to the first screen at a pseudo-terminal, then q."""
    started = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.execve(binary, [binary, "--play", "-n", "7"], env)
    shown = b""
    while DRAWN not in shown:
        if not select.select([master], [], [], 5)[0]:
            raise SystemExit("no first screen: %r" % shown[-200:])
        shown += os.read(master, 65536)
    drawn = time.perf_counter() - started
    os.write(master, b"q")
    try:
        while os.read(master, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(master)
    return drawn


def from_pipe(binary, env):
    started = time.perf_counter()
    subprocess.run([binary, "--play", "--plain", "-n", "7"], input=b"q\n", stdout=subprocess.DEVNULL, env=env,
                   check=True)
    return time.perf_counter() - started


def quoted(values):
    values = sorted(v * 1e3 for v in values)
    return "10th percentile %.3f ms, median %.3f ms" % (values[len(values) // 10], statistics.median(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--reference")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    home = tempfile.mkdtemp(prefix="rings-bench-")
    try:
        env = dict(os.environ, HOME=home, XDG_STATE_HOME=os.path.join(home, "state"), TERM="xterm-256color")
        builds = {"this build": os.path.abspath(args.binary)}
        if args.reference:
            builds["reference"] = os.path.abspath(args.reference)
        for name, measure in (("first screen at a terminal", at_terminal), ("a game from a pipe", from_pipe)):
            times = {build: [] for build in builds}
            for _ in range(args.runs):
                for build, binary in builds.items():
                    times[build].append(measure(binary, env))
            for build in builds:
                print("%s, %s: %s" % (name, build, quoted(times[build])))
            if args.reference:
                tenth = {build: sorted(values)[len(values) // 10] for build, values in times.items()}
                print("%s: %.2fx the reference" % (name, tenth["this build"] / tenth["reference"]))
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
