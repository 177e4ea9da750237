#!/usr/bin/env python3
"""Makes doc/run.svg, an animated picture of the run, from the program's own
output, so the picture can never drift from what the program prints.

Usage: make_animation.py BINARY SVG          writes SVG
       make_animation.py --check BINARY SVG  fails if SVG is not what BINARY shows

The frames are the program's: the start (seven rings on, frame 000, as step
mode shows it at a terminal) and the 85 moves, written through a pipe at
once (-d 0 writes the same frames as the paced run). The start is held a
little, each move for half a second, as the program does, and the last one
longer before it starts over. A viewer that does not animate shows the
start. The colours follow the page's: dark text on light, light on dark.
"""
import html
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ptyterm import CLEAR, Terminal  # noqa: E402

START_HOLD = 1.5
HOLD = 0.5
PAUSE_AT_END = 2.5
LINE_HEIGHT = 22
CHAR_WIDTH = 9.6
MARGIN = 16
STYLE = """<style>
.screen { fill: #f6f8fa; stroke: #d0d7de; }
.text { fill: #1f2328; }
@media (prefers-color-scheme: dark) {
  .screen { fill: #161b22; stroke: #30363d; }
  .text { fill: #e6edf3; }
}
</style>"""


def start_frame(binary):
    """Frame 000 as the program draws it in step mode, up to its guide line."""
    with Terminal([binary, "--step"]) as term:
        guide = term.expect(b"moves to go", 10)
        term.send(b"q")
        term.wait(5)
    drawn = term.output[:guide].replace(b"\r\n", b"\n").decode()
    drawn = drawn[drawn.rindex(CLEAR.decode()) + len(CLEAR):]
    return drawn[:drawn.rindex("\n\n") + 2]


def move_frames(binary):
    transcript = subprocess.run([binary, "-d", "0"], stdin=subprocess.DEVNULL, capture_output=True,
                                check=True).stdout.decode()
    starts = [m.start() for m in re.finditer(r"^\d{3,} -------", transcript, re.MULTILINE)]
    return [transcript[a:b] for a, b in zip(starts, starts[1:] + [len(transcript)])]


def svg_of(frames):
    # the header and the two rows of rings; the blank lines around the rings are left out
    lines = [[frame.split("\n")[row] for row in (0, 2, 3)] for frame in frames]
    columns = max(len(line) for frame in lines for line in frame)
    rows = 3
    width = int(2 * MARGIN + columns * CHAR_WIDTH)
    height = 2 * MARGIN + rows * LINE_HEIGHT
    shown = [0.0] + [START_HOLD + HOLD * k for k in range(len(frames) - 1)]
    cycle = shown[-1] + PAUSE_AT_END
    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (width, height, width, height),
        '<title>chinese-rings: the 85 moves that take seven rings off</title>',
        STYLE,
        '<rect class="screen" x="0.5" y="0.5" width="%d" height="%d" rx="6"/>' % (width - 1, height - 1),
        '<g class="text" font-family="DejaVu Sans Mono, Menlo, Consolas, monospace" font-size="16" xml:space="preserve">',
    ]
    for number, frame in enumerate(lines):
        if number == 0:
            values, times = "visible;hidden", "0;%.5f" % (shown[1] / cycle)
        elif number == len(lines) - 1:
            values, times = "hidden;visible", "0;%.5f" % (shown[number] / cycle)
        else:
            values, times = "hidden;visible;hidden", "0;%.5f;%.5f" % (shown[number] / cycle, shown[number + 1] / cycle)
        out.append('<g visibility="%s">' % ("visible" if number == 0 else "hidden"))
        out.append('<animate attributeName="visibility" values="%s" keyTimes="%s" dur="%gs" '
                   'calcMode="discrete" repeatCount="indefinite"/>' % (values, times, cycle))
        for row, text in enumerate(frame):
            out.append('<text x="%d" y="%d">%s</text>' % (MARGIN, MARGIN + (row + 1) * LINE_HEIGHT - 6, html.escape(text)))
        out.append("</g>")
    out += ["</g>", "</svg>"]
    return "\n".join(out) + "\n"


def main(argv):
    check = argv[1:2] == ["--check"]
    binary, target = argv[2:4] if check else argv[1:3]
    binary = os.path.abspath(binary)
    picture = svg_of([start_frame(binary)] + move_frames(binary))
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
