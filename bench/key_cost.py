#!/usr/bin/env python3
"""Counts what a key in a game costs the program at a terminal, in
instructions (valgrind's cachegrind), beside a reference build: a 12-ring
game in 100x30 played along the shortest way by ring keys with Right and
Left in between (as bench/play_latency.py plays it), then left by q; the
count of a game left at once is taken from it, and the rest divided by the
keys. Instructions, unlike times, do not move with a busy machine.

Usage: key_cost.py BINARY REFERENCE [--keys N]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from play_latency import DRAWN, keys_for, next_screen  # noqa: E402
from ptyterm import Terminal  # noqa: E402


def instructions(binary, keys):
    """The instructions of a 12-ring game with these keys, then q."""
    with tempfile.TemporaryDirectory() as state:
        counts = os.path.join(state, "cachegrind.out")
        argv = [shutil.which("valgrind"), "-q", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=" + counts,
                os.path.abspath(binary), "--play", "--no-save", "-n", "12"]
        with Terminal(argv, env=dict(os.environ, XDG_STATE_HOME=state), size=(100, 30)) as term:
            next_screen(term, 0, time.monotonic() + 60)
            for seen, key in enumerate(keys, 1):
                os.write(term.master, key)
                next_screen(term, seen, time.monotonic() + 60)
            os.write(term.master, b"q")
            term.wait(60)
        with open(counts) as summary:
            found = re.search(r"^summary:\s+(\d+)", summary.read(), re.M)
        return int(found.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("reference")
    parser.add_argument("--keys", type=int, default=100)
    args = parser.parse_args()
    keys = keys_for(12, args.keys)
    costs = []
    for name, binary in (("this build", args.binary), ("reference", args.reference)):
        per_key = (instructions(binary, keys) - instructions(binary, [])) / len(keys)
        costs.append(per_key)
        print("%s: %.0f instructions a key (%d keys)" % (name, per_key, len(keys)))
    print("ratio: %.3f" % (costs[0] / costs[1]))


if __name__ == "__main__":
    main()
