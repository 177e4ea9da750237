#!/usr/bin/env python3
"""The Debian package: built by CPack, its fields, its files, lintian's
verdict, and a binary taken out of it that runs.

Usage: deb_test.py BUILD_DIR VERSION
"""
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from expected import take_off_frames  # noqa: E402


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()


def first_frame(binary):
    """Starts the binary with stdout a pipe; returns its first frame."""
    child = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    try:
        wanted = take_off_frames()[0]
        return child.stdout.read(len(wanted))
    finally:
        child.kill()
        child.wait()


def main(build, version):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", folder],
                       check=True, stdout=subprocess.DEVNULL)
        debs = glob.glob(os.path.join(folder, "*.deb"))
        if len(debs) != 1:
            fail("packages made: %r" % debs)
        deb = debs[0]
        for name, wanted in (("Package", "chinese-rings"), ("Version", version), ("Section", "games")):
            if field(deb, name) != wanted:
                fail("%s is %r, wanted %r" % (name, field(deb, name), wanted))
        if "libc6" not in field(deb, "Depends"):
            fail("dependencies not worked out from the binary: %r" % field(deb, "Depends"))
        if not field(deb, "Description").startswith("animate the shortest solution"):
            fail("description %r" % field(deb, "Description"))

        root = os.path.join(folder, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        binary = os.path.join(root, "usr", "games", "chinese-rings")
        manual = os.path.join(root, "usr", "share", "man", "man6", "chinese-rings.6.gz")
        docs = os.path.join(root, "usr", "share", "doc", "chinese-rings")
        completion = os.path.join(root, "usr", "share", "bash-completion", "completions", "chinese-rings")
        for path in (binary, manual, os.path.join(docs, "copyright"), os.path.join(docs, "changelog.gz"), completion):
            if not os.path.exists(path):
                fail("%s is not in the package" % os.path.relpath(path, root))
        if os.path.exists(os.path.join(root, "usr", "bin")):
            fail("the package has a usr/bin: %r" % os.listdir(os.path.join(root, "usr", "bin")))
        with gzip.open(os.path.join(docs, "changelog.gz"), "rt") as changelog:
            if not changelog.readline().startswith("chinese-rings (%s) unstable;" % version):
                fail("the changelog does not start with %s" % version)

        if not shutil.which("lintian"):
            fail("lintian not found; tools/install-deps installs it")
        verdict = subprocess.run(["lintian", "--info", "--fail-on", "error,warning", deb],
                                 capture_output=True, text=True)
        tags = [line for line in verdict.stdout.splitlines() if line[:2] in ("E:", "W:", "I:")]
        if verdict.returncode != 0 or any(line[:2] in ("E:", "W:") or "hardening" in line for line in tags):
            fail("lintian: %s" % "; ".join(tags or [verdict.stderr.strip()]))

        with gzip.open(manual, "rb") as page:
            source = page.read()
        if ('"chinese-rings %s"' % version).encode() not in source:
            fail("the manual does not carry version %s" % version)
        rendered = subprocess.run(["groff", "-man", "-ww", "-z"], input=source, capture_output=True)
        if rendered.returncode != 0 or rendered.stderr:
            fail("the manual renders with warnings: %s" % rendered.stderr.decode())

        frame = first_frame(binary)
        if frame != take_off_frames()[0]:
            fail("the packaged binary showed %r" % frame)
    print("passed: %s, lintian clean" % os.path.basename(deb))


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
