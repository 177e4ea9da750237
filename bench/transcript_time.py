#!/usr/bin/env python3
"""Times whole transcripts written at once into /dev/null against cat of the
same bytes, with the cost of starting a process (`true`) taken out of both:
(time - time of true) / (time of cat - time of true), runs interleaved,
medians quoted.

Usage: transcript_time.py BINARY [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

TRANSCRIPTS = (
    ("the 12-ring transcript", ["-n", "12", "-d", "0"]),
    ("the longest 12-ring walk", ["--from", "000000000001", "--to", "000000000000", "-d", "0"]),
    ("the 12-ring run with the double move", ["--double", "-n", "12", "-d", "0"]),
    ("the longest 12-ring way with the double move",
     ["--double", "--to", "100000000001", "--from", "000000000000", "-d", "0"]),
)


def wall(argv):
    with open(os.devnull, "wb") as sink:
        started = time.perf_counter()
        subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=sink, check=True)
        return time.perf_counter() - started


def ms(values):
    values = sorted(v * 1e3 for v in values)
    return "median %.3f ms (%.3f to %.3f)" % (statistics.median(values), values[0], values[-1])


def measure(name, program, runs):
    with tempfile.NamedTemporaryFile() as copy:
        copy.write(subprocess.run(program, stdin=subprocess.DEVNULL, capture_output=True, check=True).stdout)
        copy.flush()
        size = copy.tell()
        commands = {"program": program, "cat": ["cat", copy.name], "true": ["true"]}
        for argv in commands.values():  # warm-up
            wall(argv)
        times = {key: [] for key in commands}
        for _ in range(runs):
            for key, argv in commands.items():
                times[key].append(wall(argv))
    base = statistics.median(times["true"])
    ratio = (statistics.median(times["program"]) - base) / (statistics.median(times["cat"]) - base)
    print("%s: %s, %d bytes, %d runs of each, interleaved" % (name, " ".join(program[1:]), size, runs))
    print("  chinese-rings %s" % ms(times["program"]))
    print("  cat           %s" % ms(times["cat"]))
    print("  true          %s" % ms(times["true"]))
    print("  (program - true) / (cat - true), medians: %.2f" % ratio)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    for name, argv in TRANSCRIPTS:
        measure(name, [os.path.abspath(args.binary)] + argv, args.runs)


if __name__ == "__main__":
    main()
