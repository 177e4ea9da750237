#!/usr/bin/env python3
"""Puts the page together as one file: page.html with page.css and, in one
script, the compiled game (its WebAssembly inlined) and page.js, its
comments left out. The
Content-Security-Policy allows that script and that style by their hashes,
WebAssembly and the fetch of its inlined data, and nothing else.

make_page.py WEB_FOLDER COMPILED_JS VERSION OUTPUT
"""
import base64
import hashlib
import pathlib
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def lean(script):
    """The script without its comment lines, blank lines and indentation: the page carries only what runs. (It
    has no template literals, whose lines this would change.)"""
    if "`" in script:
        sys.exit("make_page.py: page.js has a template literal, whose lines lean() would change")
    return "\n".join(line.strip() for line in script.splitlines() if line.strip() and not line.strip().startswith("//"))


def main():
    web, compiled, version, output = sys.argv[1:]
    web = pathlib.Path(web)
    page = (web / "page.html").read_text()
    style = (web / "page.css").read_text()
    script = pathlib.Path(compiled).read_text() + "\n" + lean((web / "page.js").read_text()) + "\n"
    if "</script" in script.lower():
        sys.exit("make_page.py: the script would end the page's script element")
    policy = ("default-src 'none'; script-src " + digest(script) + " 'wasm-unsafe-eval'; style-src " +
              digest(style) + "; img-src data:; connect-src data:; base-uri 'none'; form-action 'none'")
    for name, value in (("POLICY", policy), ("VERSION", version), ("STYLE", style), ("SCRIPT", script)):
        page = page.replace("@" + name + "@", value, 1)
    pathlib.Path(output).write_text(page)


if __name__ == "__main__":
    main()
