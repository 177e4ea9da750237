"""The screen as a terminal shows it, by pyte (Debian's python3-pyte): what
the game wrote is played on an emulated terminal, and the screen is read as
it stood after each drawing, whole or by its changes. Each drawing ends by
erasing the rest of the screen (ESC [ J), where the screen is read."""
import pyte

DRAWN = b"\x1b[J"
ALTERNATE = 1049 << 5  # pyte's number for the private mode ?1049
# Larger than any terminal the tests make, so that a line the program writes
# too long shows too long instead of wrapping.
COLUMNS, LINES = 160, 60


class Screen(pyte.Screen):
    """pyte's screen, which keeps no alternate screen: entering or leaving it
    shows a cleared screen with the cursor at the top left, as a terminal does."""

    def set_mode(self, *modes, **kwargs):
        super().set_mode(*modes, **kwargs)
        self.switch_screen(modes, kwargs)

    def reset_mode(self, *modes, **kwargs):
        super().reset_mode(*modes, **kwargs)
        self.switch_screen(modes, kwargs)

    def switch_screen(self, modes, kwargs):
        if kwargs.get("private") and 1049 in modes:
            self.erase_in_display(2)
            self.cursor_position()


def lines_of(screen):
    """The screen's lines without trailing blanks, down to the last one with
    text. Read from the cells written (pyte keeps a row as a dict of them),
    which is much quicker than the screen's whole display."""
    lines = []
    for row in range(screen.lines):
        cells = screen.buffer[row] if row in screen.buffer else {}
        width = max(cells.keys(), default=-1) + 1
        lines.append("".join(cells[column].data for column in range(width)).rstrip() if width else "")
    while lines and not lines[-1]:
        lines.pop()
    return lines


def fresh():
    screen = Screen(COLUMNS, LINES)
    return {"length": 0, "pending": b"", "screen": screen, "stream": pyte.ByteStream(screen), "screens": []}


_cache = fresh()


def screens_of(raw):
    """The screen after each drawing in raw, as lists of lines. Called again
    with more of the same output, it plays only what was added."""
    global _cache
    cache = _cache
    seen = cache["length"] - len(cache["pending"])
    if cache["length"] > len(raw) or raw[:seen][-64:] != cache.get("tail", b""):
        cache = _cache = fresh()
    data = cache["pending"] + raw[cache["length"]:]
    while True:
        drawn = data.find(DRAWN)
        if drawn < 0:
            break
        cache["stream"].feed(data[:drawn + len(DRAWN)])
        cache["screens"].append(lines_of(cache["screen"]))
        data = data[drawn + len(DRAWN):]
    # the start of an ESC [ J cut short waits for the rest
    keep = next((n for n in (2, 1) if data.endswith(DRAWN[:n])), 0)
    cache["stream"].feed(data[:len(data) - keep])
    cache["pending"] = data[len(data) - keep:]
    cache["length"] = len(raw)
    cache["tail"] = raw[:len(raw) - keep][-64:]
    return list(cache["screens"])
