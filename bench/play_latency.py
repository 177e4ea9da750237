#!/usr/bin/env python3
"""Measures, in a pseudo-terminal, how soon a key in a game shows the
redrawn screen: from the key's write on the master side to the end of the
screen (its erase-below code) arriving there.

Usage: play_latency.py BINARY [--keys N]

The keys alternate Right and Left (each one redraws the screen with a new
message) in a seven-ring game; it prints how many keys it timed, then the
median, the 90th percentile and the worst.
"""
import argparse
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ptyterm import Terminal  # noqa: E402

DRAWN = b"\x1b[J"


def next_screen(term, seen, deadline):
    """Reads until more than `seen` screens have been drawn; returns the time."""
    while True:
        ready, _, _ = select.select([term.master], [], [], max(deadline - time.monotonic(), 0))
        if not ready:
            raise SystemExit("no screen within the time allowed")
        term.chunks.append((time.monotonic(), os.read(term.master, 65536)))
        if term.output.count(DRAWN) > seen:
            return time.monotonic()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keys", type=int, default=400)
    args = parser.parse_args()
    latencies = []
    with Terminal([os.path.abspath(args.binary), "--play"]) as term:
        next_screen(term, 0, time.monotonic() + 5)
        for shown in range(1, args.keys + 1):
            time.sleep(0.01)  # a person's pace: the game is waiting for the key
            sent = time.monotonic()
            term.send(b"\x1b[C" if shown % 2 else b"\x1b[D")
            latencies.append(next_screen(term, shown, sent + 5) - sent)
        term.send(b"q")
        term.wait(5)
    ms = sorted(value * 1e3 for value in latencies)
    print("key to redrawn screen, --play: %d keys (Right and Left in turn), one game" % len(ms))
    print("  min %.3f ms   median %.3f ms   90th %.3f ms   max %.3f ms"
          % (ms[0], statistics.median(ms), ms[int(len(ms) * 0.9)], ms[-1]))


if __name__ == "__main__":
    main()
