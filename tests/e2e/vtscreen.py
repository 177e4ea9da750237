"""A small terminal of the tests' own: it plays what the game wrote (text,
cursor placing, erasing, colours left out) and keeps the screen as it stood
after each drawing, whole or by its changes. Each drawing ends by erasing
the rest of the screen (ESC [ J), where the screen is read."""
import re

DRAWN = b"\x1b[J"
TOKENS = re.compile(rb"\x1b\[([?0-9;]*)([@-~])|\x1b[^\[]|\r\n|[\r\n\b]|[^\x1b\r\n\b]+")


class Screen:
    def __init__(self):
        self.rows = {}
        self.row = self.column = 0

    def clear(self):
        self.rows = {}

    def write(self, text):
        line = self.rows.setdefault(self.row, [])
        for character in text.decode(errors="replace"):
            if not character.isprintable():
                continue
            while len(line) <= self.column:
                line.append(None)
            line[self.column] = character
            self.column += 1

    def erase_line(self):
        line = self.rows.get(self.row, [])
        del line[self.column:]

    def erase_below(self):
        self.erase_line()
        for row in [row for row in self.rows if row > self.row]:
            del self.rows[row]

    def act(self, parameters, final):
        if final == b"H":
            numbers = [int(n) if n else 1 for n in parameters.split(b";")] if parameters else [1, 1]
            self.row, self.column = numbers[0] - 1, (numbers[1] if len(numbers) > 1 else 1) - 1
        elif final == b"K" and parameters in (b"", b"0"):
            self.erase_line()
        elif final == b"J" and parameters in (b"", b"0"):
            self.erase_below()
        elif final == b"J" and parameters == b"2":
            self.clear()
        elif final in (b"h", b"l") and parameters == b"?1049":
            self.clear()
            self.row = self.column = 0

    def lines(self):
        if not self.rows:
            return []
        last = max(row for row, cells in self.rows.items() if cells) if any(self.rows.values()) else -1
        return ["".join(c or " " for c in self.rows.get(row, [])) for row in range(last + 1)]


_cache = {"length": 0, "tail": b"", "screen": Screen(), "screens": []}


def screens_of(raw):
    """The screen after each drawing in raw, as lists of lines."""
    cache = _cache
    if not (cache["length"] <= len(raw) and raw[max(cache["length"] - 64, 0):cache["length"]] == cache["tail"]):
        cache.update(length=0, tail=b"", screen=Screen(), screens=[])
    screen, screens = cache["screen"], cache["screens"]
    start = cache["length"]
    # only whole tokens: stop before an escape sequence that may be cut short
    end = len(raw)
    cut = raw.rfind(b"\x1b", max(start, end - 32))
    if cut >= 0 and not re.match(rb"\x1b\[[?0-9;]*[@-~]|\x1b[^\[]", raw[cut:]):
        end = cut
    for token in TOKENS.finditer(raw, start, end):
        text = token.group(0)
        if token.group(2) is not None:
            screen.act(token.group(1), token.group(2))
            if text == DRAWN:
                screens.append(screen.lines())
        elif text in (b"\r\n", b"\n"):
            screen.row += 1
            screen.column = 0 if text == b"\r\n" else screen.column
        elif text == b"\r":
            screen.column = 0
        elif text == b"\b":
            screen.column = max(screen.column - 1, 0)
        elif not text.startswith(b"\x1b"):
            screen.write(text)
    cache.update(length=end, tail=raw[max(end - 64, 0):end])
    return list(screens)
