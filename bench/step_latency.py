#!/usr/bin/env python3
"""Measures, in a pseudo-terminal, how soon a key shows the next frame in
step mode: from the key's write on the master side to the next frame's
clear arriving there.

Usage: step_latency.py BINARY [--runs N]

Each run steps through the 85 frames of the seven-ring run; the table gives
the median and the spread over all keys of all runs.
"""
import argparse
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ptyterm import CLEAR, Terminal  # noqa: E402

FRAMES = 85


def next_clear(term, seen, deadline):
    """Reads until the screen has had more than `seen` clears; returns the time."""
    while True:
        ready, _, _ = select.select([term.master], [], [], max(deadline - time.monotonic(), 0))
        if not ready:
            raise SystemExit("no frame within the time allowed")
        data = os.read(term.master, 65536)
        term.chunks.append((time.monotonic(), data))
        if term.output.count(CLEAR) > seen:
            return time.monotonic()


def one_run(binary):
    latencies = []
    with Terminal([binary, "--step"]) as term:
        next_clear(term, 0, time.monotonic() + 5)
        for shown in range(1, FRAMES):
            time.sleep(0.01)  # let the program settle in its wait, as a person's pace would
            sent = time.monotonic()
            term.send(b" ")
            latencies.append(next_clear(term, shown, sent + 5) - sent)
        term.send(b"q")
        term.wait(5)
    return latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    latencies = []
    for _ in range(args.runs):
        latencies += one_run(os.path.abspath(args.binary))
    latencies.sort()
    ms = [value * 1e3 for value in latencies]
    print("key to next frame, step mode: %d keys over %d runs" % (len(ms), args.runs))
    print("  min %.3f ms   median %.3f ms   90th %.3f ms   max %.3f ms"
          % (ms[0], statistics.median(ms), ms[int(len(ms) * 0.9)], ms[-1]))


if __name__ == "__main__":
    main()
