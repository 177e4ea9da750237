#!/usr/bin/env python3
"""A pseudo-language from the .pot, for the layouts' tests: every sentence
40% longer, its letters accented and a few wide characters among them, its
placeholders, line breaks and option names kept, so that a layout that cuts
or overflows a translation shows it in English's place.

  pseudo_po.py POT OUT   writes OUT, a .po of the language "pseudo"
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
tool = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "po-catalogue")
catalogue = {}
with open(tool, encoding="utf-8") as source:
    exec(compile(source.read().replace("\nmain()\n", "\n"), tool, "exec"), catalogue)

ACCENTS = str.maketrans("aeiouAEIOUcnyCN", "áéîöüÁÉÎÖÜçñýÇÑ")
KEPT = re.compile(r"(\{[a-z]+\}|--?[A-Za-z0-9][A-Za-z0-9-]*(?:=[A-Z]+)?|[A-Z]{2,}\S*|\S*[/\\%$]\S*|'[^']*')")
FILLER = ["ŵörð", "ëxträ", "宽字", "lóñg", "pädđîñg"]


def pseudo(text):
    """The line accented and 40% longer, what must stay as it is untouched."""
    lines = []
    for line in text.split("\n"):
        if not line.strip():
            lines.append(line)
            continue
        pieces = KEPT.split(line)
        shown = "".join(piece if index % 2 else piece.translate(ACCENTS) for index, piece in enumerate(pieces))
        extra = []
        while len(" ".join(extra)) < 0.4 * len(line):
            extra.append(FILLER[len(extra) % len(FILLER)])
        # the filler as words of its own before the line's last word
        words = shown.rsplit(" ", 1)
        lines.append(words[0] + " " + " ".join(extra) + (" " + words[1] if len(words) > 1 else ""))
    return "\n".join(lines)


def main():
    pot, out = sys.argv[1], sys.argv[2]
    entries = catalogue["read_po"](pot)
    quoted = catalogue["quoted"]
    lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"',
             '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"', ""]
    for (context, msgid), entry in entries.items():
        if msgid == "" and context is None:
            continue
        if context is not None:
            lines.append("msgctxt " + quoted(context))
        lines.append("msgid " + quoted(msgid))
        if entry["plural"]:
            lines.append("msgid_plural " + quoted(entry["plural"]))
            lines.append("msgstr[0] " + quoted(pseudo(msgid)))
            lines.append("msgstr[1] " + quoted(pseudo(entry["plural"])))
        else:
            lines.append("msgstr " + quoted(pseudo(msgid)))
        lines.append("")
    with open(out, "w", encoding="utf-8") as po:
        po.write("\n".join(lines))


main()
