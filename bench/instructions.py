#!/usr/bin/env python3
"""Counts the instructions that runs take, against a reference build beside
it: the longest twelve-ring way (4095 frames), the twelve-ring run by the
recursion, the longest way with the double move, each into /dev/null, and
--version, which is start-up alone. Counted by valgrind (cachegrind, the
cache simulation off): instructions, not seconds, so the figures hold on a
busy machine, and the same run gives the same count each time. Both builds
run in the same empty folder with the same small environment, whose size
moves the start-up's count a little, and standard input from /dev/null.
Prints a table of the counts, with the ratio to the reference and, for the
runs of frames, the whole count over the frames.

Usage: instructions.py BINARY [--reference OTHER]
"""
import argparse
import os
import re
import subprocess
import tempfile

RUNS = (
    ("longest way, 4095 frames", ["-d", "0", "--from", "000000000001", "--to", "000000000000"], 4095),
    ("-n 12 -d 0, 2730 frames", ["-n", "12", "-d", "0"], 2730),
    ("longest double way, 3071 frames", ["--double", "--to", "100000000001", "--from", "000000000000", "-d", "0"],
     3071),
    ("--version", ["--version"], 0),
)


def instructions(binary, args, env, folder):
    """The instructions of one run, as cachegrind counts them."""
    result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                             binary] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, cwd=folder, check=True)
    found = re.search(rb"I\s+refs:\s+([\d,]+)", result.stderr)
    if not found:
        raise SystemExit("no count from valgrind: %r" % result.stderr[-300:])
    return int(found.group(1).replace(b",", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--reference")
    args = parser.parse_args()
    builds = {"this build": os.path.abspath(args.binary)}
    if args.reference:
        builds["reference"] = os.path.abspath(args.reference)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TERM": "dumb"}
    header = "%-34s %14s" % ("run", "this build")
    if args.reference:
        header += " %14s %7s" % ("reference", "ratio")
    print(header + " %16s" % "per frame")
    folder = tempfile.mkdtemp(prefix="rings-bench-")
    for name, run_args, frames in RUNS:
        counts = {build: instructions(binary, run_args, env, folder) for build, binary in builds.items()}
        line = "%-34s %14s" % (name, "{:,}".format(counts["this build"]))
        if args.reference:
            line += " %14s %7.3f" % ("{:,}".format(counts["reference"]), counts["this build"] / counts["reference"])
        if frames:
            line += " %16s" % " / ".join("%.0f" % (counts[build] / frames) for build in builds)
        print(line)
    os.rmdir(folder)


if __name__ == "__main__":
    main()
