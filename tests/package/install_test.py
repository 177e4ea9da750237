#!/usr/bin/env python3
"""`make install` into a temporary prefix, from the build already made: the
program stripped (the build is not a Debug one), the manual and the three
completions where their shells look under the prefix, and nothing else; the
same staged under DESTDIR; and `make uninstall` with the same PREFIX and
DESTDIR, which leaves none of those files behind and nothing else touched.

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


def files_under(top):
    return {os.path.relpath(os.path.join(folder, name), top) for folder, _, names in os.walk(top) for name in names}


def staged_and_uninstalled(source):
    problems = []
    with tempfile.TemporaryDirectory() as stage:
        prefix = "/opt/chinese-rings-test"
        other = os.path.join(stage, prefix.lstrip("/"), "share", "man", "man6", "other.6.gz")
        os.makedirs(os.path.dirname(other))
        open(other, "w").close()
        for target in ("install", "uninstall"):
            run = subprocess.run(["make", "-s", "-C", source, "-o", "build", target, "PREFIX=" + prefix,
                                  "DESTDIR=" + stage], capture_output=True, text=True)
            if run.returncode != 0:
                return ["make %s with DESTDIR ended with %d: %s" % (target, run.returncode, run.stdout + run.stderr)]
            made = files_under(os.path.join(stage, prefix.lstrip("/")))
            wanted = (FILES if target == "install" else set()) | {"share/man/man6/other.6.gz"}
            if made != wanted:
                problems.append("after make %s with DESTDIR: more %s, fewer %s"
                                % (target, sorted(made - wanted), sorted(wanted - made)))
        if os.path.exists(prefix):
            problems.append("DESTDIR was not used: %s exists" % prefix)
    return problems


def relative_stage(source):
    """A DESTDIR relative to the folder make runs in, as the README's own example gives it, serves install and
    uninstall alike; an uninstall that finds nothing says so."""
    problems = []
    with tempfile.TemporaryDirectory(dir=os.path.join(source, "build")) as stage:
        relative = os.path.relpath(stage, source)  # build/tmp...: as the README's stage/, inside the tree
        for target in ("install", "uninstall", "uninstall"):
            run = subprocess.run(["make", "-s", "-C", source, "-o", "build", target, "DESTDIR=" + relative],
                                 capture_output=True, text=True)
            left = files_under(stage)
            if run.returncode != 0 or (target == "install") != bool(left):
                problems.append("make %s DESTDIR=%s: status %d, files %r" % (target, relative, run.returncode,
                                                                             sorted(left)))
        if "nothing to remove" not in run.stdout:
            problems.append("a second uninstall said %r" % run.stdout)
    return problems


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
    problems += staged_and_uninstalled(source)
    problems += relative_stage(source)
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print("passed: %d files installed, the program stripped" % len(FILES))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
