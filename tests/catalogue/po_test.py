#!/usr/bin/env python3
"""The catalogue's gettext files against the code and against each other.

  po_test.py ROOT CASE

pot: po/chinese-rings.pot is what tools/po-catalogue extract makes of the
code now, so that a sentence added to the code and not to the .pot fails.
check: each .po passes msgfmt --check, against the .pot (msgmerge leaves it
as it is: no entry missing, none left over). translated: every entry of each
.po is translated and none fuzzy. placeholders: every translation (each
plural form) has the English sentence's placeholders, no more, no fewer.
lines: a translation in lines, as --help's paragraphs are, keeps each line
within 80 columns (a wide character two), as the English does.
"""

import os
import re
import subprocess
import sys
import tempfile
import unicodedata

root, case = sys.argv[1], sys.argv[2]
tool = os.path.join(root, "tools", "po-catalogue")
pot = os.path.join(root, "po", "chinese-rings.pot")
pos = sorted(os.path.join(root, "po", name) for name in os.listdir(os.path.join(root, "po")) if name.endswith(".po"))
faults = []

sys.path.insert(0, os.path.join(root, "tools"))
catalogue = {}
with open(tool, encoding="utf-8") as source:
    exec(compile(source.read().replace("\nmain()\n", "\n"), tool, "exec"), catalogue)  # its reader of .po files


def placeholders(text):
    return sorted(re.findall(r"\{[a-z]+\}", text))


if case == "pot":
    made = subprocess.run([sys.executable, tool, "extract", root], capture_output=True, text=True)
    if made.returncode != 0:
        faults.append(made.stderr.strip())
    else:
        with open(pot, encoding="utf-8") as kept:
            if kept.read() != made.stdout:
                faults.append("po/chinese-rings.pot is not what the code marks: run tools/po-catalogue extract . "
                              "> po/chinese-rings.pot, then msgmerge -U each .po")
elif case == "check":
    for po in pos:
        checked = subprocess.run(["msgfmt", "--check", "-o", os.devnull, po], capture_output=True, text=True)
        if checked.returncode != 0 or checked.stderr:
            faults.append("%s: msgfmt --check: %s" % (po, checked.stderr.strip()))
        with tempfile.TemporaryDirectory() as scratch:
            merged = os.path.join(scratch, "merged.po")
            subprocess.run(["msgmerge", "--quiet", "--no-fuzzy-matching", "-o", merged, po, pot], check=True)
            theirs, ours = catalogue["read_po"](po), catalogue["read_po"](merged)
            if set(theirs) != set(ours):
                faults.append("%s: not merged with the .pot (msgmerge -U)" % po)
elif case == "translated":
    english = catalogue["read_po"](pot)
    for po in pos:
        entries = catalogue["read_po"](po)
        for key in english:
            if key == (None, ""):
                continue
            entry = entries.get(key)
            if entry is None or entry["fuzzy"] or not all(entry["str"]) or not entry["str"]:
                faults.append("%s: not translated: %r" % (os.path.basename(po), key[1]))
elif case == "placeholders":
    for po in pos:
        for key, entry in catalogue["read_po"](po).items():
            if key == (None, ""):
                continue
            wanted = placeholders(key[1])
            if entry["plural"] is not None and placeholders(entry["plural"]) != wanted:
                faults.append("the English plural of %r names other placeholders" % key[1])
            for form in entry["str"]:
                if form and placeholders(form) != wanted:
                    faults.append("%s: %r has %s, the English %s" % (os.path.basename(po), form,
                                                                      placeholders(form), wanted))
elif case == "lines":
    for po in pos:
        for key, entry in catalogue["read_po"](po).items():
            if key == (None, "") or "\n" not in key[1]:
                continue
            for form in entry["str"]:
                for line in form.split("\n"):
                    columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
                    if columns > 80:
                        faults.append("%s: %d columns: %r" % (os.path.basename(po), columns, line))
else:
    sys.exit("no case " + case)

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
