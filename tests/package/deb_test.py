#!/usr/bin/env python3
"""The Debian packages, as `make package` makes them: dpkg-buildpackage from a
copy of the tree; the source package's fields; the binary package's fields,
its files (exactly those, the guide among them as it is in the tree), a
stripped program with its debug symbols in the -dbgsym package, the
changelog and the manual; lintian on the .changes; the
autopkgtests run against the package installed on this machine (the null
runner), which is removed again afterwards.

Usage: deb_test.py SOURCE_DIR VERSION
Exits 77 (not run) where there is no dpkg-buildpackage, and after the other
checks when autopkgtest cannot install the package: not root, or a
chinese-rings package already installed here.
"""
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from expected import take_off_frames  # noqa: E402
from package_host import installed, package_lock  # noqa: E402

NOT_RUN = 77
FILES = {
    "usr/games/chinese-rings",
    "usr/share/man/man6/chinese-rings.6.gz",
    "usr/share/bash-completion/completions/chinese-rings",
    "usr/share/zsh/vendor-completions/_chinese-rings",
    "usr/share/fish/vendor_completions.d/chinese-rings.fish",
    "usr/share/doc/chinese-rings/copyright",
    "usr/share/doc/chinese-rings/changelog.gz",
    "usr/share/doc/chinese-rings/playing.md",
    "usr/share/doc/chinese-rings/terminal.md",
}
# The packaged files that are the tree's as they are.
FROM_TREE = {
    "usr/share/bash-completion/completions/chinese-rings": "completion/chinese-rings.bash",
    "usr/share/zsh/vendor-completions/_chinese-rings": "completion/_chinese-rings",
    "usr/share/fish/vendor_completions.d/chinese-rings.fish": "completion/chinese-rings.fish",
    "usr/share/doc/chinese-rings/playing.md": "doc/playing.md",
    "usr/share/doc/chinese-rings/terminal.md": "doc/terminal.md",
}
problems = []


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()


def the_one(folder, pattern):
    found = glob.glob(os.path.join(folder, pattern))
    if len(found) != 1:
        fail("%s: found %r in %r" % (pattern, found, sorted(os.listdir(folder))))
    return found[0]


def build(source, folder):
    started = time.monotonic()
    made = subprocess.run([os.path.join(source, "tools", "build-package"), folder],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if made.returncode != 0:
        fail("tools/build-package ended with %d:\n%s" % (made.returncode, (made.stdout + made.stderr)[-4000:]))
    with open(os.path.join(folder, "build.log")) as log:
        if "tests passed, 0 tests failed" not in log.read():
            problems.append("the build ran no unit tests")
    return time.monotonic() - started


def check_source(folder, version):
    dsc = the_one(folder, "chinese-rings_%s.dsc" % version)
    with open(dsc) as text:
        fields = text.read()
    for wanted in ("Format: 3.0 (native)", "Source: chinese-rings", "Version: %s" % version,
                   "Standards-Version: 4.6.2", "debhelper-compat (= 13)"):
        if wanted not in fields:
            problems.append("the .dsc does not say %r" % wanted)
    the_one(folder, "chinese-rings_%s.tar.xz" % version)


def files_in(root):
    return {os.path.relpath(os.path.join(top, name), root) for top, _, names in os.walk(root) for name in names}


def build_id(binary):
    notes = subprocess.run(["readelf", "-n", binary], capture_output=True, text=True, check=True).stdout
    return re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)


def check_binary(source, folder, version):
    deb = the_one(folder, "chinese-rings_%s_*.deb" % version)
    for name, wanted in (("Package", "chinese-rings"), ("Version", version), ("Section", "games")):
        if field(deb, name) != wanted:
            problems.append("%s is %r, wanted %r" % (name, field(deb, name), wanted))
    if "libc6" not in field(deb, "Depends"):
        problems.append("dependencies not worked out from the binary: %r" % field(deb, "Depends"))
    if "libtinfo6" not in field(deb, "Depends").replace(" ", "").split(","):
        problems.append("terminfo's library, opened by a game, not in Depends: %r" % field(deb, "Depends"))
    description = field(deb, "Description")
    if not description.startswith("animate the shortest solution"):
        problems.append("description %r" % description)
    for word in ("--from", "--to", "--step", "--play", "1 to 12"):
        if word not in description:
            problems.append("the description does not speak of %s" % word)

    root = os.path.join(folder, "root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    if files_in(root) != FILES:
        problems.append("the package's files differ: more %s, fewer %s"
                        % (sorted(files_in(root) - FILES), sorted(FILES - files_in(root))))
        return
    binary = os.path.join(root, "usr", "games", "chinese-rings")
    sections = subprocess.run(["readelf", "-S", "-W", binary], capture_output=True, text=True, check=True).stdout
    if ".symtab" in sections or ".debug_info" in sections:
        problems.append("the program is not stripped")
    for path, name in FROM_TREE.items():
        with open(os.path.join(root, path), "rb") as packaged, open(os.path.join(source, name), "rb") as original:
            if packaged.read() != original.read():
                problems.append("%s is not %s" % (path, name))

    debug = os.path.join(folder, "debug")
    subprocess.run(["dpkg-deb", "-x", the_one(folder, "chinese-rings-dbgsym_%s_*.deb" % version), debug], check=True)
    identity = build_id(binary)
    wanted = "usr/lib/debug/.build-id/%s/%s.debug" % (identity[:2], identity[2:])
    if wanted not in files_in(debug):
        problems.append("the -dbgsym package lacks %s: it has %s" % (wanted, sorted(files_in(debug))))

    with gzip.open(os.path.join(root, "usr", "share", "doc", "chinese-rings", "changelog.gz"), "rt") as changelog:
        packaged = changelog.read()
    with open(os.path.join(source, "debian", "changelog")) as changelog:
        if packaged != changelog.read():
            problems.append("the packaged changelog is not debian/changelog")
    if "`" in packaged:
        problems.append("the packaged changelog carries Markdown's backticks")
    if not packaged.startswith("chinese-rings (%s) unstable;" % version):
        problems.append("the changelog does not start with %s" % version)

    with gzip.open(os.path.join(root, "usr", "share", "man", "man6", "chinese-rings.6.gz"), "rb") as page:
        manual = page.read()
    if ('"chinese-rings %s"' % version).encode() not in manual:
        problems.append("the manual does not carry version %s" % version)
    rendered = subprocess.run(["groff", "-man", "-ww", "-z"], input=manual, capture_output=True)
    if rendered.returncode != 0 or rendered.stderr:
        problems.append("the manual renders with warnings: %s" % rendered.stderr.decode())

    child = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    try:
        frame = child.stdout.read(len(take_off_frames()[0]))
    finally:
        child.kill()
        child.wait()
    if frame != take_off_frames()[0]:
        problems.append("the packaged program showed %r" % frame)


def check_lintian(folder, version):
    if not shutil.which("lintian"):
        fail("lintian not found; tools/install-deps installs it")
    changes = the_one(folder, "chinese-rings_%s_*.changes" % version)
    verdict = subprocess.run(["lintian", "--info", "--fail-on", "error,warning", changes],
                             capture_output=True, text=True)
    tags = [line for line in verdict.stdout.splitlines() if re.match(r"[EWIXPO]: ", line)]
    for line in tags:
        print("lintian: " + line)
    if verdict.returncode != 0 or any(line[:2] in ("E:", "W:") or "hardening" in line for line in tags):
        problems.append("lintian: %s" % "; ".join(tags or [verdict.stderr.strip()]))
    return changes



def run_autopkgtest(changes, folder):
    """Returns why the autopkgtests were not run, or None once they ran."""
    if not shutil.which("autopkgtest"):
        fail("autopkgtest not found; tools/install-deps installs it")
    if os.geteuid() != 0:
        return "autopkgtest not run: the null runner installs the package, which needs root"
    with package_lock():
        if installed():
            return "autopkgtest not run: a chinese-rings package is installed here, which it would replace"
        try:
            run = subprocess.run(["autopkgtest", "--output-dir", os.path.join(folder, "autopkgtest"), changes,
                                  "--", "null"], stdin=subprocess.DEVNULL, capture_output=True, text=True)
        finally:
            if installed():
                subprocess.run(["dpkg", "--purge", "chinese-rings"], stdout=subprocess.DEVNULL, check=True)
    results = re.findall(r"^(\S+)\s+(PASS|FAIL|SKIP|FLAKY)\b.*$", run.stdout, re.M)
    for name, verdict in sorted(set(results)):
        print("autopkgtest: %s %s" % (name, verdict))
    if run.returncode != 0 or not results or any(verdict != "PASS" for _, verdict in results):
        said = [line for line in (run.stdout + run.stderr).splitlines() if "Reading database" not in line]
        problems.append("autopkgtest ended with %d:\n%s" % (run.returncode, "\n".join(said[-40:])))
    return None


def main(source, version):
    if not shutil.which("dpkg-buildpackage"):
        print("not run: dpkg-buildpackage not found (Debian's dpkg-dev; tools/install-deps installs it)")
        return NOT_RUN
    with tempfile.TemporaryDirectory() as folder:
        took = build(source, folder)
        check_source(folder, version)
        check_binary(source, folder, version)
        changes = check_lintian(folder, version)
        not_run = run_autopkgtest(changes, folder)
    for problem in problems:
        print("FAILED: " + problem)
    if problems:
        return 1
    print("passed: built in %.1f s, %d files, stripped with -dbgsym, lintian clean%s"
          % (took, len(FILES), "; " + not_run if not_run else ""))
    return NOT_RUN if not_run else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), sys.argv[2]))
