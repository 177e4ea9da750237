#!/usr/bin/env python3
"""Measures, in a pseudo-terminal, what a key in a game costs: how soon the
screen changed by it has arrived on the master side (from the key's write to
the end of the drawing, its erase-below code), how many bytes it took, and
how many bytes each move added to the saved game; then how fast the solve
key goes at -d 0 with a history of 100,000 changes behind it, against none.

Usage: play_latency.py BINARY [--keys N] [--rings N] [--size COLUMNSxLINES] [--history N] [--sequence KEYS]
                       [--save-version 2] [--solves N] [--dump N]

The game starts from all rings on (twelve by default, in 100x30). The keys
are those a person playing the shortest way would press: each move's ring
key, with Right or Left in between (choosing a ring, a new message); it
prints how many keys it timed, the median, the 90th percentile and the worst
of the times, the median and the largest of the bytes, and the bytes that
each move wrote to the save; --dump N prints the bytes of the first N keys'
redraws as they went out, to read where they go. The solve key runs from
all rings on to the end in a game taken up by -c -d 0, once with an empty
history and once with the given number of changes (ring 1 off and on again)
before it.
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


def journal(rings, changes, version):
    """A saved game of all rings on, with that many changes of ring 1 (off, on) behind it: a journal,
    or (version 2, as 1.3.0 wrote) the whole game with its counts."""
    changes -= changes % 2
    lines = ["chinese-rings saved game %d" % version, "rings %d" % rings, "rule single", "start " + "1" * rings,
             "goal " + "0" * rings]
    if version == 2:
        lines += ["position " + "1" * rings, "moves %d" % changes, "solve-key 0", "undo %d" % changes, "redo 0"]
    lines += ["m 0" + "1" * (rings - 1) if i % 2 == 0 else "m " + "1" * rings for i in range(changes)]
    return ("\n".join(lines) + "\n").encode()


def solve_time(binary, rings, changes, columns, lines, version):
    """Seconds from the solve key to the solved screen, in a game taken up with that history."""
    with tempfile.TemporaryDirectory() as state:
        os.makedirs(os.path.join(state, "chinese-rings"))
        with open(os.path.join(state, "chinese-rings", "game"), "wb") as save:
            save.write(journal(rings, changes, version))
        env = dict(os.environ, XDG_STATE_HOME=state)
        with Terminal([os.path.abspath(binary), "-c", "-d", "0"], env=env, size=(columns, lines)) as term:
            next_screen(term, 0, time.monotonic() + 10)
            start = len(term.output)
            sent = time.monotonic()
            term.send(b"s")
            while term.output.find(b"%d rings in " % rings, start) < 0:  # the message, drawn by its changes
                ready, _, _ = select.select([term.master], [], [], 30)
                if not ready:
                    raise SystemExit("not solved within 30 s")
                term.chunks.append((time.monotonic(), os.read(term.master, 65536)))
            took = time.monotonic() - sent
            term.send(b"q")
            term.wait(5)
    return took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keys", type=int, default=400)
    parser.add_argument("--rings", type=int, default=12)
    parser.add_argument("--size", default="100x30")
    parser.add_argument("--history", type=int, default=100000)
    parser.add_argument("--save-version", type=int, default=3, help="2 for a binary before the journal (1.3.0)")
    parser.add_argument("--solves", type=int, default=5, help="solves timed each way; the median is given")
    parser.add_argument("--sequence", help="keys typed in turn, over and over (as 1h1h2h3u1U), in place of the way")
    parser.add_argument("--dump", type=int, default=0, help="print the bytes of the first N keys' redraws")
    args = parser.parse_args()
    columns, lines = (int(n) for n in args.size.split("x"))
    latencies, sizes, saved = [], [], []
    with tempfile.TemporaryDirectory() as state:
        save = os.path.join(state, "chinese-rings", "game")
        env = dict(os.environ, XDG_STATE_HOME=state)
        argv = [os.path.abspath(args.binary), "--play", "-n", str(args.rings)]
        with Terminal(argv, env=env, size=(columns, lines)) as term:
            next_screen(term, 0, time.monotonic() + 5)
            typed = ([key.encode() for key in args.sequence * args.keys][:args.keys] if args.sequence
                     else keys_for(args.rings, args.keys))
            for shown, key in enumerate(typed, 1):
                time.sleep(0.01)  # a person's pace: the game is waiting for the key
                before = len(term.output)
                sent = time.monotonic()
                saved_before = os.path.getsize(save) if os.path.exists(save) else 0
                term.send(key)
                latencies.append(next_screen(term, shown, sent + 5) - sent)
                sizes.append(len(term.output) - before)
                if shown <= args.dump:
                    print("key %r, %d bytes: %r" % (key, sizes[-1], term.output[before:]))
                if key in [RING_KEYS[i:i + 1] for i in range(len(RING_KEYS))] and saved_before > 0:
                    saved.append(os.path.getsize(save) - saved_before)
            term.send(b"q")
            term.wait(5)
    ms = sorted(value * 1e3 for value in latencies)
    what = ("the keys %s over and over" % args.sequence if args.sequence
            else "ring keys of the shortest way, Right and Left between")
    print("a key in --play -n %d at %dx%d: %d keys (%s)" % (args.rings, columns, lines, len(ms), what))
    print("  key to changed screen: min %.3f ms   median %.3f ms   90th %.3f ms   max %.3f ms"
          % (ms[0], statistics.median(ms), ms[int(len(ms) * 0.9)], ms[-1]))
    print("  bytes per key: median %d   max %d" % (statistics.median(sizes), max(sizes)))
    print("  bytes written to the save per move: median %d   max %d (%d moves)"
          % (statistics.median(saved), max(saved), len(saved)))
    empties, fulls = [], []
    for _ in range(args.solves):
        empties.append(solve_time(args.binary, args.rings, 0, columns, lines, args.save_version))
        fulls.append(solve_time(args.binary, args.rings, args.history, columns, lines, args.save_version))
    empty, full = statistics.median(empties), statistics.median(fulls)
    moves = 2 ** args.rings * 2 // 3
    print("the solve key at -d 0, %d moves from all on, in a game taken up by -c (median of %d):"
          % (moves, args.solves))
    print("  empty history: %.3f s (%d moves/s)   %d changes of history: %.3f s (%d moves/s)   ratio %.2f"
          % (empty, moves / empty, args.history, full, moves / full, full / empty))


if __name__ == "__main__":
    main()
