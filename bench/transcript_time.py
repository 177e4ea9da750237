#!/usr/bin/env python3
"""Times the whole twelve-ring transcript written at once, against cat of
the same bytes, both into /dev/null, run in turn.

Usage: transcript_time.py BINARY [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


def wall(argv):
    with open(os.devnull, "wb") as sink:
        started = time.perf_counter()
        subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=sink, check=True)
        return time.perf_counter() - started


def spread(values):
    ms = sorted(value * 1e3 for value in values)
    return "median %.2f ms (min %.2f, max %.2f)" % (statistics.median(ms), ms[0], ms[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    program = [os.path.abspath(args.binary), "-n", "12", "-d", "0"]
    with tempfile.NamedTemporaryFile() as copy:
        copy.write(subprocess.run(program, stdin=subprocess.DEVNULL, capture_output=True, check=True).stdout)
        copy.flush()
        cat = ["cat", copy.name]
        for argv in (program, cat):  # warm-up
            wall(argv)
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(wall(program))
            theirs.append(wall(cat))
    ratios = [a / b for a, b in zip(ours, theirs)]
    print("chinese-rings -n 12 -d 0 > /dev/null: %s" % spread(ours))
    print("cat of the same bytes > /dev/null:    %s" % spread(theirs))
    print("ratio, run by run: median %.2f (min %.2f, max %.2f)"
          % (statistics.median(ratios), min(ratios), max(ratios)))


if __name__ == "__main__":
    main()
