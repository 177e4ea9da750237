#!/usr/bin/env python3
"""Puts the page together as one file: page.html with page.css and, in one
script, the compiled game (its WebAssembly inlined) and page.js, its
comments left out. The Content-Security-Policy allows that script and that
style by their hashes, WebAssembly and the fetch of its inlined data, and
nothing else.

With a SITE folder, it writes the installable site there besides: the same
page as index.html, with the manifest and its icons (drawn by make-icon) and
a service worker (sw.js) registered by site.js, under a policy that allows
those from the site's own origin too.

make_page.py WEB_FOLDER COMPILED_JS VERSION OUTPUT [SITE MAKE_ICON]
"""
import base64
import hashlib
import json
import pathlib
import subprocess
import sys

ICONS = (192, 512)


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def lean(script):
    """The script without its comment lines, blank lines and indentation: the page carries only what runs. (It
    has no template literals, whose lines this would change.)"""
    if "`" in script:
        sys.exit("make_page.py: page.js has a template literal, whose lines lean() would change")
    return "\n".join(line.strip() for line in script.splitlines() if line.strip() and not line.strip().startswith("//"))


def page(web, script, version, site):
    """The page, for the one file (site False) or the site."""
    html = (web / "page.html").read_text()
    style = (web / "page.css").read_text()
    if "</script" in script.lower():
        sys.exit("make_page.py: the script would end the page's script element")
    policy = ("default-src 'none'; script-src " + digest(script) + " 'wasm-unsafe-eval'; style-src " +
              digest(style) + "; img-src " + ("'self' " if site else "") + "data:; connect-src data:; " +
              ("manifest-src 'self'; worker-src 'self'; " if site else "") + "base-uri 'none'; form-action 'none'")
    head = ('\n<link rel="manifest" href="manifest.webmanifest">\n<link rel="icon" href="icon-192.png">\n'
            '<meta name="theme-color" content="#fbfaf7">') if site else ""
    for name, value in (("POLICY", policy), ("VERSION", version), ("HEAD", head), ("STYLE", style),
                        ("SCRIPT", script)):
        html = html.replace("@" + name + "@", value, 1)
    return html


def write_site(web, script, version, site, make_icon):
    site.mkdir(parents=True, exist_ok=True)
    index = page(web, script + "\n" + lean((web / "site.js").read_text()) + "\n", version, True)
    (site / "index.html").write_text(index)
    manifest = {
        "name": "Chinese rings", "short_name": "Chinese rings", "start_url": "./", "scope": "./",
        "display": "standalone", "background_color": "#fbfaf7", "theme_color": "#fbfaf7",
        "icons": [{"src": "icon-%d.png" % size, "sizes": "%dx%d" % (size, size), "type": "image/png",
                   "purpose": "any"} for size in ICONS],
    }
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=1) + "\n")
    for size in ICONS:
        subprocess.run([sys.executable, make_icon, "--png", str(size), str(site / ("icon-%d.png" % size))], check=True)
    build = version + "-" + hashlib.sha256(index.encode()).hexdigest()[:12]
    (site / "sw.js").write_text((web / "sw.js").read_text().replace("@BUILD@", build))


def main():
    web, compiled, version, output = sys.argv[1:5]
    web = pathlib.Path(web)
    script = pathlib.Path(compiled).read_text() + "\n" + lean((web / "page.js").read_text()) + "\n"
    pathlib.Path(output).write_text(page(web, script, version, False))
    if len(sys.argv) == 7:
        write_site(web, script, version, pathlib.Path(sys.argv[5]), sys.argv[6])


if __name__ == "__main__":
    main()
