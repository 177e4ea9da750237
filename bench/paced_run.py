#!/usr/bin/env python3
"""Measures the real, paced seven-ring run in a pseudo-terminal.

Usage: paced_run.py BINARY [--reference OTHER_BINARY]

Prints one table: time from exec to the first frame, the intervals between
frames, the first-to-last header time against the ideal 42.0 s, the CPU time
of the whole run, write calls to the terminal and processes started per frame
(from a second, traced run under strace, where strace is installed) and peak
memory (VmHWM at the final prompt: the resident pages of the program and the
libraries it touched, after exec). Given a
reference build it measures that too, at the same time, and adds the ratio.
"""
import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from multiprocessing import get_context

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ptyterm import Terminal  # noqa: E402

FRAMES = 85
IDEAL_SPAN = (FRAMES - 1) * 0.5
PROMPT = b"Press any key to continue . . . "
HEADER = re.compile(rb"\d{3} ------- ")


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def run_to_prompt(argv):
    """Runs argv to its final prompt, presses a key; returns the terminal."""
    with Terminal(argv) as term:
        term.expect(PROMPT, FRAMES * 0.5 + 30)
        term.memory = peak_memory_kib(term.pid)
        term.send(b"x")
        term.wait(5)
    return term


def timed(binary):
    term = run_to_prompt([binary])
    times = [term.arrival(match.start()) for match in HEADER.finditer(term.output)]
    gaps = [b - a for a, b in zip(times, times[1:])]
    return {
        "exec to first frame (ms)": (times[0] - term.started) * 1e3,
        "mean interval (ms)": statistics.mean(gaps) * 1e3,
        "max interval (ms)": max(gaps) * 1e3,
        "min interval (ms)": min(gaps) * 1e3,
        "first to last header (s)": times[-1] - times[0],
        "  off the 42.0 s ideal (ms)": (times[-1] - times[0] - IDEAL_SPAN) * 1e3,
        "CPU user+sys, whole run (ms)": (term.usage.ru_utime + term.usage.ru_stime - term.cpu_before_exec) * 1e3,
        "peak memory, VmHWM (KiB)": term.memory,
        "frames": len(times),
    }


def traced(binary):
    strace = shutil.which("strace")
    if not strace:
        return {}
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "trace")
        run_to_prompt([strace, "-f", "-qq", "-y", "-o", log,
                       "-e", "trace=write,writev,pwrite64,clone,clone3,fork,vfork,execve", binary])
        with open(log) as trace:
            calls = [line.split(None, 1)[1] for line in trace if " " in line]
    # To the terminal by whichever descriptor (-y names each one's file).
    screen_writes = sum(1 for call in calls if re.match(r"(write|writev|pwrite64)\(\d+</dev/pts/", call))
    started = sum(1 for call in calls if re.match(r"(clone|clone3|fork|vfork)\(", call))
    commands = sum(1 for call in calls if call.startswith("execve(")) - 1
    return {
        "terminal writes per frame": screen_writes / FRAMES,
        "processes started per frame": started / FRAMES,
        "commands run (execve) per frame": commands / FRAMES,
    }


def show(value):
    if value is None:
        return "-"
    if isinstance(value, int):
        return str(value)
    return "%.3f" % value


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--reference", help="a plain build to measure beside it")
    args = parser.parse_args()
    binaries = [os.path.abspath(args.binary)]
    if args.reference:
        binaries.append(os.path.abspath(args.reference))
    # One process per run, so that no run waits on another's reader.
    with ProcessPoolExecutor(max_workers=2 * len(binaries), mp_context=get_context("fork")) as pool:
        runs = [(pool.submit(timed, binary), pool.submit(traced, binary)) for binary in binaries]
        results = [dict(timing.result(), **tracing.result()) for timing, tracing in runs]

    names = list(results[0])
    width = max(len(name) for name in names)
    heading = ["measure".ljust(width), "this build".rjust(12)]
    if args.reference:
        heading += ["reference".rjust(12), "ratio".rjust(8)]
    print("  ".join(heading))
    for name in names:
        row = [name.ljust(width), show(results[0].get(name)).rjust(12)]
        if args.reference:
            ours, theirs = results[0].get(name), results[1].get(name)
            ratio = ours / theirs if isinstance(ours, (int, float)) and theirs else None
            row += [show(theirs).rjust(12), show(ratio).rjust(8)]
        print("  ".join(row))
    if not shutil.which("strace"):
        print("(strace not found: write and process counts left out; apt-get install strace)")


if __name__ == "__main__":
    main()
