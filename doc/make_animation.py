#!/usr/bin/env python3
"""Makes doc/run.svg, an animated picture of the run, from the program's own
output, so the picture can never drift from what the program prints.

Usage: make_animation.py BINARY SVG          writes SVG
       make_animation.py --check BINARY SVG  fails if SVG is not what BINARY shows

It runs BINARY with stdout a pipe and stdin empty (the full 42.5 s run),
splits the transcript into its frames and shows each for half a second, as
the program does, then holds the last one before starting over.
"""
import html
import re
import subprocess
import sys

HOLD = 0.5
PAUSE_AT_END = 2.5
LINE_HEIGHT = 20
CHAR_WIDTH = 9.6
MARGIN = 16


def frames_of(binary):
    transcript = subprocess.run([binary], stdin=subprocess.DEVNULL, capture_output=True, check=True).stdout.decode()
    starts = [m.start() for m in re.finditer(r"^\d{3,} -------", transcript, re.MULTILINE)]
    return [transcript[a:b] for a, b in zip(starts, starts[1:] + [len(transcript)])]


def svg_of(frames):
    lines = [frame.split("\n")[:5] for frame in frames]
    columns = max(len(line) for frame in lines for line in frame)
    width = int(2 * MARGIN + columns * CHAR_WIDTH)
    height = 2 * MARGIN + 5 * LINE_HEIGHT
    cycle = len(frames) * HOLD + PAUSE_AT_END
    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (width, height, width, height),
        '<title>chinese-rings: the 85 moves that take seven rings off</title>',
        '<rect width="100%" height="100%" rx="6" fill="#1e1e1e"/>',
        '<g font-family="DejaVu Sans Mono, Menlo, Consolas, monospace" font-size="16" fill="#e0e0e0" xml:space="preserve">',
    ]
    for number, frame in enumerate(lines):
        shown, hidden = number * HOLD / cycle, (number + 1) * HOLD / cycle
        if number == len(lines) - 1:
            hidden = 1.0
        if number == 0:
            values, times = "visible;hidden", "0;%.5f" % hidden
        elif hidden >= 1.0:
            values, times = "hidden;visible", "0;%.5f" % shown
        else:
            values, times = "hidden;visible;hidden", "0;%.5f;%.5f" % (shown, hidden)
        out.append('<g visibility="%s">' % ("visible" if number == 0 else "hidden"))
        out.append('<animate attributeName="visibility" values="%s" keyTimes="%s" dur="%gs" '
                   'calcMode="discrete" repeatCount="indefinite"/>' % (values, times, cycle))
        for row, text in enumerate(frame):
            if text:
                out.append('<text x="%d" y="%d">%s</text>' % (MARGIN, MARGIN + (row + 1) * LINE_HEIGHT - 5, html.escape(text)))
        out.append("</g>")
    out += ["</g>", "</svg>"]
    return "\n".join(out) + "\n"


def main(argv):
    check = argv[1:2] == ["--check"]
    binary, target = argv[2:4] if check else argv[1:3]
    picture = svg_of(frames_of(binary))
    if check:
        with open(target) as current:
            if current.read() != picture:
                print("%s is out of date: run make animation" % target)
                return 1
        print("%s matches the program's output" % target)
        return 0
    with open(target, "w") as out:
        out.write(picture)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
