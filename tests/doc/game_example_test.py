#!/usr/bin/env python3
"""The short game that doc/playing.md shows is the program's own: played
again in a pseudo-terminal, each screen after each key is the one the page
shows. So is the line a game prints on leaving, which the page and the
manual quote, and the manual's list of keys is the one the help screen shows.

Usage: game_example_test.py BINARY PAGE MANUAL

The page marks the game with a line `<!-- game: ARGUMENTS | KEYS -->`
(KEYS separated by blanks) and `<!-- end of game -->`; between them stands
one fenced block per key, the screen drawn after that key. A line
`<!-- leaving: ARGUMENTS | KEYS -->` stands before the paragraph that quotes
the leaving line of the game those keys play.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from ptyterm import Terminal  # noqa: E402
from vtscreen import screens_of  # noqa: E402

DRAWN = b"\x1b[J"


def last_screen(raw):
    """The last screen drawn, as lines without trailing blanks (colours are not text)."""
    return [line.rstrip() for line in screens_of(raw)[-1]]


def leaving_problems(binary, text, manual):
    found = re.search(r"<!-- leaving: (.*?) \| (.*?) -->\n(.*?)(?:\n\n|\n?$)", text, re.S)
    if not found:
        return ["the page marks no leaving line"]
    with Terminal([os.path.abspath(binary)] + found.group(1).split()) as term:
        term.expect(DRAWN, 3)
        for key in found.group(2).split():
            term.send(key.encode())
            term.pump(0.05)
        term.wait(3)
    left = re.findall(r"Left at [^\r\n\x1b]*", term.output.decode())
    if len(left) != 1:
        return ["the game printed no leaving line: %r" % term.output[-200:]]
    problems = []
    if left[0] not in " ".join(found.group(3).split()):
        problems.append("the page does not quote the leaving line %r" % left[0])
    with open(manual) as page:
        if left[0] not in page.read().replace("\\-", "-"):
            problems.append("the manual does not quote the leaving line %r" % left[0])
    return problems


def manual_keys(manual):
    """The manual's list of keys: (names, what they do) for each entry."""
    with open(manual) as page:
        text = page.read()
    found = re.search(r"\.\\\" the keys:.*?\n(.*?)\.\\\" end of the keys", text, re.S)
    if not found:
        return []
    entries = re.findall(r'\.TP\n\.B "(.*?)"\n(.*?)\n', found.group(1))
    return [(names.replace("\\-", "-"), does.replace("\\-", "-")) for names, does in entries]


def key_list_problems(binary, manual):
    """The help screen's keys (from the game's key table) of a twelve-ring game, where the ring keys are
    all named, are the manual's, in its order."""
    with Terminal([os.path.abspath(binary), "--play", "--double", "-n", "12"], size=(100, 50)) as term:
        term.expect(DRAWN, 3)
        drawn = term.output.count(DRAWN)
        term.send(b"?")
        deadline = time.monotonic() + 3
        while term.output.count(DRAWN) <= drawn and time.monotonic() < deadline:
            term.pump(0.02)
        help_lines = last_screen(term.output)
        term.send(b"x")
        term.send(b"q")
        term.wait(3)
    entries = []  # an entry's first line starts at the left, its other lines are indented
    for line in help_lines:
        if line.startswith("    ") and entries:
            entries[-1] += " " + line.strip()
        elif entries or line.startswith("1-9 0 - =: "):
            if not line:
                break
            entries.append(line)
    listed = ["%s: %s" % entry for entry in manual_keys(manual)]
    if not listed or listed != entries:
        return ["the manual's keys %r are not the help screen's %r" % (listed, entries)]
    return []


def main(binary, readme, manual):
    with open(readme) as page:
        text = page.read()
    found = re.search(r"<!-- game: (.*?) \| (.*?) -->\n(.*?)<!-- end of game -->", text, re.S)
    if not found:
        print("FAILED: the page shows no game")
        return 1
    argv, keys = found.group(1).split(), found.group(2).split()
    blocks = [[line.rstrip() for line in block.split("\n")]
              for block in re.findall(r"```text\n(.*?)\n```", found.group(3), re.S)]
    if len(blocks) != len(keys):
        print("FAILED: %d keys but %d screens" % (len(keys), len(blocks)))
        return 1
    problems = []
    with Terminal([os.path.abspath(binary)] + argv) as term:
        term.expect(DRAWN, 3)
        for key, block in zip(keys, blocks):
            drawn = term.output.count(DRAWN)
            term.send(key.encode())
            deadline = time.monotonic() + 3
            while term.output.count(DRAWN) <= drawn and time.monotonic() < deadline:
                term.pump(0.02)
            if last_screen(term.output) != block:
                problems.append("after %s the screen is\n%s" % (key, "\n".join(last_screen(term.output))))
        term.send(b"q")
        term.wait(3)
    problems += leaving_problems(binary, text, manual)
    problems += key_list_problems(binary, manual)
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print("passed: %d screens of the game on the page, and its leaving line" % len(keys))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
