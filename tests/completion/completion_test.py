#!/usr/bin/env python3
"""The bash completion, sourced in a real bash: what a few partial command
lines complete to.

Usage: completion_test.py COMPLETION_FILE
"""
import re
import subprocess
import sys

ALL_OPTIONS = ("-n --rings= -u --up -f --from= -t --to= -d --delay= -s --step -p --play -2 --double -h --help -V "
               "--version").split()

# The line as typed, up to the cursor, and what must be offered.
CASES = (
    ("chinese-rings ", ALL_OPTIONS),
    ("chinese-rings --r", ["--rings="]),
    ("chinese-rings --p", ["--play"]),
    ("chinese-rings -n ", [str(n) for n in range(1, 13)]),
    ("chinese-rings --rings=1", ["1", "10", "11", "12"]),
    ("chinese-rings --from ", ["1111111", "0000000"]),
    ("chinese-rings -n 4 --from ", ["1111", "0000"]),
    ("chinese-rings -n4 -t 0", ["0000"]),
    ("chinese-rings --from=0110 --to=", ["1111", "0000"]),
    ("chinese-rings --to 010 -f ", ["111", "000"]),
    ("chinese-rings -n 13 --from ", []),
    ("chinese-rings -u --d", ["--delay=", "--double"]),
    ("chinese-rings -u --do", ["--double"]),
    ("chinese-rings --delay ", ["0", "100", "250", "500", "1000"]),
)


def words_of(line):
    """The line split as bash splits it for completion: at blanks, and '=' a word of its own."""
    words = re.findall(r"[^\s=]+|=", line)
    if line.endswith(" ") or not words:
        words.append("")
    return words


def completions(script, line):
    words = words_of(line)
    program = ('source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
               'COMP_LINE="%s"; _chinese_rings; printf "%%s\\n" "${COMPREPLY[@]}"' % line)
    run = subprocess.run(["bash", "--norc", "--noprofile", "-c", program, script] + words,
                         capture_output=True, text=True, check=True)
    return [word for word in run.stdout.split("\n") if word]


def main(script):
    failures = 0
    for line, wanted in CASES:
        got = completions(script, line)
        if sorted(got) != sorted(wanted):
            print("FAILED: %r completes to %r, wanted %r" % (line, got, wanted))
            failures += 1
    registered = subprocess.run(["bash", "--norc", "--noprofile", "-c", 'source "$0"; complete -p chinese-rings',
                                 script], capture_output=True, text=True)
    if "-F _chinese_rings" not in registered.stdout:
        print("FAILED: not registered for chinese-rings: %r" % registered.stdout)
        failures += 1
    if not failures:
        print("passed: %d command lines" % len(CASES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
