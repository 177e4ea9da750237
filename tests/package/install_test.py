#!/usr/bin/env python3
"""`make install` into a temporary prefix, from the build already made: the
program stripped (the build is not a Debug one), the manual, the three
completions where their shells look under the prefix and the guide, and
nothing else, each file named and nothing else said; the same staged under
DESTDIR; and `make uninstall` with the same PREFIX and DESTDIR, which leaves
none of those files behind and nothing else touched.

Then the README's own install lines, run as written from its "Install it"
section: each `make install` line (under a scratch HOME, and a scratch
DESTDIR in the environment where the line gives none) with the `make
uninstall` line after it; and, as root where no chinese-rings package is
installed, `make package`, which names only the files it made, the `apt
install` line, the program started as the README says where /usr/games is
not on the PATH, the guide in the package's doc folder, and the `apt remove`
line.

Usage: install_test.py SOURCE_DIR
Exits 77 (not run) after the other checks when the package's lines cannot
be run here: not root, no apt, or a chinese-rings package already installed.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from package_host import installed, package_lock

NOT_RUN = 77
GUIDE = "share/doc/chinese-rings/playing.md"
FILES = {
    "bin/chinese-rings",
    "share/man/man6/chinese-rings.6.gz",
    "share/bash-completion/completions/chinese-rings",
    "share/zsh/site-functions/_chinese-rings",
    "share/fish/vendor_completions.d/chinese-rings.fish",
    GUIDE,
    "share/doc/chinese-rings/terminal.md",  # the guide links to it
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
                                  "DESTDIR=" + stage], env=shell_env(), capture_output=True, text=True)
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
                                 env=shell_env(), capture_output=True, text=True)
            left = files_under(stage)
            if run.returncode != 0 or (target == "install") != bool(left):
                problems.append("make %s DESTDIR=%s: status %d, files %r" % (target, relative, run.returncode,
                                                                             sorted(left)))
        if "nothing to remove" not in run.stdout:
            problems.append("a second uninstall said %r" % run.stdout)
    return problems


def readme_lines(source):
    """The command lines of the README's "Install it" section, as written, comments and all."""
    with open(os.path.join(source, "README.md")) as readme:
        section = re.search(r"^## Install it\n(.*?)^## ", readme.read(), re.M | re.S)
    if not section:
        return "", []
    blocks = re.findall(r"^```sh\n(.*?)^```", section.group(1), re.M | re.S)
    return section.group(1), [line for block in blocks for line in block.splitlines() if line.strip()]


def command(line):
    return shlex.split(line, comments=True)


def lines_of(lines, *words):
    """The lines whose command holds WORDS, one after the other (`sudo` before them or not)."""
    return [line for line in lines
            if any(command(line)[at:at + len(words)] == list(words) for at in range(len(command(line))))]


def shell_env(**settings):
    """The environment a person's shell gives the README's lines: not make test's make's (whose MAKEFLAGS would have
    a make in a line say the folders it enters), with SETTINGS."""
    env = {name: value for name, value in os.environ.items() if name not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    return dict(env, **settings)


def run_line(line, source, env, answer=""):
    return subprocess.run(["sh", "-c", line], cwd=source, env=env, input=answer, capture_output=True, text=True)


def readme_make_lines(source, lines):
    """Each `make install` line of the README, then its `make uninstall` line with the same variables."""
    installs, uninstalls = lines_of(lines, "make", "install"), lines_of(lines, "make", "uninstall")
    if not installs or len(uninstalls) != 1:
        return ["the README's make lines: %r" % lines]
    if not any(not os.path.isabs(word.partition("=")[2]) for line in installs for word in command(line)
               if word.startswith("DESTDIR=")):
        problems = ["the README gives no relative DESTDIR: %r" % installs]
    else:
        problems = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, line in enumerate(installs):
            env = shell_env(HOME=os.path.join(scratch, "home"), DESTDIR=os.path.join(scratch, str(number)))
            settings = [word for word in command(line)[2:] if "=" in word]
            values = dict(word.split("=", 1) for word in settings)
            said = {name: run_line('printf %s "' + value + '"', source, env).stdout for name, value in values.items()}
            destdir = os.path.join(source, said.get("DESTDIR", env["DESTDIR"]))
            if os.path.exists(destdir):
                problems.append("%s: %s is there already; the line is not tried" % (line, destdir))
                continue
            top = os.path.join(destdir, said.get("PREFIX", "/usr/local").lstrip("/"))
            try:
                run = run_line(line, source, env)
                made = files_under(top)
                if run.returncode != 0 or made != FILES:
                    problems.append("%s: status %d, more %s, fewer %s: %s" % (
                        line, run.returncode, sorted(made - FILES), sorted(FILES - made), run.stdout + run.stderr))
                # The uninstall line, given the install line's variables as they are written there.
                given = line.split("#")[0].split("install", 1)[1].strip()
                uninstall = uninstalls[0].split("#")[0].strip() + " " + given
                run = run_line(uninstall, source, env)
                if run.returncode != 0 or files_under(top):
                    problems.append("%s: status %d, left %s" % (uninstall, run.returncode, sorted(files_under(top))))
            finally:
                if not os.path.isabs(said.get("DESTDIR", "/")):
                    shutil.rmtree(destdir, ignore_errors=True)
    return problems



def readme_package_lines(source, section, lines):
    """The README's package lines as written, as root: make package, apt install, the program where the README
    says it is, the guide, apt remove. Returns the problems and why the lines were not run, if they were not."""
    packages, adds, removes = (lines_of(lines, "make", "package"), lines_of(lines, "apt", "install"),
                               lines_of(lines, "apt", "remove"))
    if len(packages) != 1 or len(adds) != 1 or len(removes) != 1:
        return ["the README's package lines: %r" % lines], None
    started = re.search(r"start it as `(/[^`]*)`", section)
    problems = [] if started else ["the README does not say how to start the program off the PATH"]
    if os.geteuid() != 0:
        return problems, "the package's lines not run: installing a package needs root"
    if not shutil.which("apt") or not shutil.which("dpkg-buildpackage"):
        return problems, "the package's lines not run: no apt or dpkg-buildpackage here"
    run = run_line(packages[0], source, shell_env())
    results = run.stdout.splitlines()
    if run.returncode != 0 or not results or not all(re.fullmatch(r"build-deb/chinese-rings[-_]\S+", line)
                                                     for line in results) or "CMake Warning" in run.stderr:
        return problems + ["%s: status %d, said %r and %r" % (packages[0], run.returncode, run.stdout[-2000:],
                                                              run.stderr[-2000:])], None
    with package_lock():
        if installed():
            return problems, "the package's lines not run: a chinese-rings package is installed here"
        return installed_and_removed(source, adds[0], removes[0], started.group(1) if started else None, problems)


def installed_and_removed(source, add, remove, program, problems):
    env = shell_env(DEBIAN_FRONTEND="noninteractive")
    try:
        run = run_line(add, source, env)
        if run.returncode != 0 or not installed():
            said = run.stdout[-2000:] + run.stderr[-2000:]
            return problems + ["%s: status %d: %s" % (add, run.returncode, said)], None
        program = program or "/usr/games/chinese-rings"
        version = subprocess.run([program, "--version"], capture_output=True, text=True)
        if version.returncode != 0 or not version.stdout.startswith("chinese-rings "):
            problems.append("%s --version: %r" % (program, version.stdout + version.stderr))
        guide = os.path.join("/usr", GUIDE)
        with open(os.path.join(source, "doc", "playing.md")) as original:
            if not os.path.isfile(guide) or open(guide).read() != original.read():
                problems.append("the package put no %s as doc/playing.md is" % guide)
        run = run_line(remove, source, env, answer="y\n")  # as a person at a terminal answers apt
        if run.returncode != 0 or installed() or os.path.exists(program):
            problems.append("%s: status %d: %s" % (remove, run.returncode, run.stdout[-2000:] + run.stderr[-2000:]))
    finally:
        if installed():
            subprocess.run(["dpkg", "--purge", "chinese-rings"], stdout=subprocess.DEVNULL)
    return problems, None


def main(source):
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        # -o build: the build is there already; only the install runs.
        run = subprocess.run(["make", "-s", "-C", source, "-o", "build", "install", "PREFIX=" + prefix],
                             env=shell_env(), capture_output=True, text=True)
        if run.returncode != 0:
            print("FAILED: make install ended with %d: %s" % (run.returncode, run.stdout + run.stderr))
            return 1
        made = {os.path.relpath(os.path.join(top, name), prefix) for top, _, names in os.walk(prefix) for name in names}
        if made != FILES:
            problems.append("installed: more %s, fewer %s" % (sorted(made - FILES), sorted(FILES - made)))
        said = sorted(line.split(" ", 1)[1] for line in run.stdout.splitlines() if line.startswith("installing "))
        if run.stderr or said != sorted(os.path.join(prefix, name) for name in FILES) or len(said) != len(
                run.stdout.splitlines()):
            problems.append("make install said more or less than the files it put: %r, %r" % (run.stdout, run.stderr))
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
    section, lines = readme_lines(source)
    problems += readme_make_lines(source, lines)
    found, not_run = readme_package_lines(source, section, lines)
    problems += found
    for problem in problems:
        print("FAILED: " + problem)
    if problems:
        return 1
    print("passed: %d files installed, the program stripped, the README's lines as written%s"
          % (len(FILES), "; " + not_run if not_run else ""))
    return NOT_RUN if not_run else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
