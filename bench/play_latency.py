#!/usr/bin/env python3
"""Measures, in a pseudo-terminal, what a key in a game costs: how soon the
screen changed by it has arrived on the master side (from the key's write to
the end of the drawing, its erase-below code), and how many bytes it took.

Usage: play_latency.py BINARY [--keys N] [--rings N] [--size COLUMNSxLINES]

The game starts from all rings on (twelve by default, in 100x30). The keys
are those a person playing the shortest way would press: each move's ring
key, with Right or Left in between (choosing a ring, a new message); it
prints how many keys it timed, the median, the 90th percentile and the worst
of the times, and the median and the largest of the bytes.
"""
import argparse
import os
import select
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from expected import gray, place_of  # noqa: E402
from ptyterm import Terminal  # noqa: E402

DRAWN = b"\x1b[J"
RING_KEYS = b"1234567890-="


def next_screen(term, seen, deadline):
    """Reads until more than `seen` screens have been drawn; returns the time."""
    while True:
        ready, _, _ = select.select([term.master], [], [], max(deadline - time.monotonic(), 0))
        if not ready:
            raise SystemExit("no screen within the time allowed")
        term.chunks.append((time.monotonic(), os.read(term.master, 65536)))
        if term.output.count(DRAWN) > seen:
            return time.monotonic()


def keys_for(rings, count):
    """Ring keys along the shortest way from all on, with Right and Left in between."""
    keys = []
    place = place_of("1" * rings)
    while place > 0 and len(keys) < count:
        ring = (gray(place) ^ gray(place - 1)).bit_length()
        keys += [RING_KEYS[ring - 1:ring], b"\x1b[C" if place % 2 else b"\x1b[D"]
        place -= 1
    return keys[:count]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keys", type=int, default=400)
    parser.add_argument("--rings", type=int, default=12)
    parser.add_argument("--size", default="100x30")
    args = parser.parse_args()
    columns, lines = (int(n) for n in args.size.split("x"))
    latencies, sizes = [], []
    with tempfile.TemporaryDirectory() as state:
        env = dict(os.environ, XDG_STATE_HOME=state)
        argv = [os.path.abspath(args.binary), "--play", "-n", str(args.rings)]
        with Terminal(argv, env=env, size=(columns, lines)) as term:
            next_screen(term, 0, time.monotonic() + 5)
            for shown, key in enumerate(keys_for(args.rings, args.keys), 1):
                time.sleep(0.01)  # a person's pace: the game is waiting for the key
                before = len(term.output)
                sent = time.monotonic()
                term.send(key)
                latencies.append(next_screen(term, shown, sent + 5) - sent)
                sizes.append(len(term.output) - before)
            term.send(b"q")
            term.wait(5)
    ms = sorted(value * 1e3 for value in latencies)
    print("a key in --play -n %d at %dx%d: %d keys (ring keys of the shortest way, Right and Left between)"
          % (args.rings, columns, lines, len(ms)))
    print("  key to changed screen: min %.3f ms   median %.3f ms   90th %.3f ms   max %.3f ms"
          % (ms[0], statistics.median(ms), ms[int(len(ms) * 0.9)], ms[-1]))
    print("  bytes per key: median %d   max %d" % (statistics.median(sizes), max(sizes)))


if __name__ == "__main__":
    main()
