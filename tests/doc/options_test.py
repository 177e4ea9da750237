#!/usr/bin/env python3
"""--help, the manual page and the README name the same options.

Usage: options_test.py BINARY MANUAL README
"""
import re
import subprocess
import sys

OPTION = re.compile(r"^\s+(-\w), (--[a-z]+)(=\w+)?\s*$|^\s+(-\w), (--[a-z]+)(=\w+)?\s{2,}", re.M)


def options_in(text):
    return {tuple(part for part in match.groups() if part) for match in OPTION.finditer(text)}


def main(binary, manual, readme):
    usage = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    page = subprocess.run(["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", manual],
                          capture_output=True, text=True, check=True).stdout
    page_options = options_in(page[page.index("OPTIONS"):page.index("USAGE")])
    usage_options = options_in(usage)
    problems = []
    if len(usage_options) < 6:
        problems.append("--help lists only %s" % sorted(usage_options))
    if page_options != usage_options:
        problems.append("--help and the manual differ: %s" % sorted(page_options ^ usage_options))
    with open(readme) as text:
        if usage not in text.read():
            problems.append("the README does not show the --help text as it is")
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print("passed: %d options alike" % len(usage_options))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
