#!/usr/bin/env python3
"""`make install` into a temporary prefix, from the build already made: the
program stripped (the build is not a Debug one), the manual and the three
completions where their shells look under the prefix, and nothing else.

Usage: install_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

FILES = {
    "bin/chinese-rings",
    "share/man/man6/chinese-rings.6.gz",
    "share/bash-completion/completions/chinese-rings",
    "share/zsh/site-functions/_chinese-rings",
    "share/fish/vendor_completions.d/chinese-rings.fish",
}


def main(source):
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        # -o build: the build is there already; only the install runs.
        run = subprocess.run(["make", "-s", "-C", source, "-o", "build", "install", "PREFIX=" + prefix],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("FAILED: make install ended with %d: %s" % (run.returncode, run.stdout + run.stderr))
            return 1
        made = {os.path.relpath(os.path.join(top, name), prefix) for top, _, names in os.walk(prefix) for name in names}
        if made != FILES:
            problems.append("installed: more %s, fewer %s" % (sorted(made - FILES), sorted(FILES - made)))
        binary = os.path.join(prefix, "bin", "chinese-rings")
        if os.path.exists(binary):
            sections = subprocess.run(["readelf", "-S", "-W", binary], capture_output=True, text=True).stdout
            if ".symtab" in sections or ".debug_info" in sections or not sections:
                problems.append("the installed program is not stripped")
            version = subprocess.run([binary, "--version"], capture_output=True, text=True)
            if version.returncode != 0 or not version.stdout.startswith("chinese-rings "):
                problems.append("the installed program's --version: %r" % version.stdout)
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print("passed: %d files installed, the program stripped" % len(FILES))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
