#!/usr/bin/env python3
"""tools/install-deps on machines set up three ways, each a PATH of links to
this machine's commands with some left out and stand-ins for apt-get, sudo
and dpkg-query that log each call: everything present (nothing installed,
no package manager asked); tmux missing with apt-get (only tmux installed);
tmux missing without apt-get (tmux and its Debian package named, status 2);
and the build's list taken from debian/control: a Build-Depends package
that is not there is named for `build`, a <!nocheck> one only for `unit`.

Usage: install_deps_test.py INSTALL_DEPS
"""
import os
import shutil
import subprocess
import sys
import tempfile

MANAGERS = ("apt-get", "apt", "sudo", "dpkg", "dpkg-query")


def machine(folder, name, leave_out, stand_ins):
    """A bin folder with a link to each command on PATH but those left out,
    and logging stand-ins; returns the environment to run in."""
    bin_dir = os.path.join(folder, name)
    os.mkdir(bin_dir)
    for directory in os.environ["PATH"].split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for command in os.listdir(directory):
            target = os.path.join(directory, command)
            link = os.path.join(bin_dir, command)
            if command in leave_out or command in MANAGERS or os.path.lexists(link):
                continue
            if os.access(target, os.X_OK) and not os.path.isdir(target):
                os.symlink(target, link)
    for command in stand_ins:
        with open(os.path.join(bin_dir, command), "w") as script:
            script.write('#!/bin/sh\necho "%s $*" >> "%s/calls"\n' % (command, folder))
        os.chmod(os.path.join(bin_dir, command), 0o755)
    return dict(os.environ, PATH=bin_dir)


def calls(folder):
    path = os.path.join(folder, "calls")
    if not os.path.exists(path):
        return []
    with open(path) as log:
        lines = log.read().splitlines()
    os.unlink(path)
    return lines


def control_problems(script, folder, env):
    """A copy of the script beside a debian/control with two more Build-Depends."""
    tree = os.path.join(folder, "tree")
    os.makedirs(os.path.join(tree, "tools"))
    os.makedirs(os.path.join(tree, "debian"))
    shutil.copy(script, os.path.join(tree, "tools"))
    with open(os.path.join(os.path.dirname(script), "..", "debian", "control")) as control:
        text = control.read()
    text = text.replace("Build-Depends: ", "Build-Depends: no-such-build-dev (>= 1.0),\n               no-such-check-dev <!nocheck>,\n               ", 1)
    with open(os.path.join(tree, "debian", "control"), "w") as control:
        control.write(text)
    problems = []
    for group, wanted in (("build", [["no-such-build-dev", "Debian", "package", "no-such-build-dev", "(1.0", "or", "later)"]]),
                          ("unit", [["no-such-build-dev", "Debian", "package", "no-such-build-dev", "(1.0", "or", "later)"],
                                    ["no-such-check-dev", "Debian", "package", "no-such-check-dev"]])):
        run = subprocess.run([os.path.join(tree, "tools", "install-deps"), group], env=dict(env), capture_output=True,
                             text=True)
        named = [line.split() for line in run.stderr.splitlines() if line.startswith("    ") and "no-such" in line]
        if run.returncode != 2 or named != wanted:
            problems.append("debian/control's Build-Depends, %s: status %d, said %r" % (group, run.returncode, run.stderr))
    return problems


def windows_problems(script, folder):
    """`install-deps windows` asks only for what the cross-build and its zip need: with every tool of the tests
    missing it asks for nothing; with one of its own missing it names that one alone."""
    problems = []
    for name, leave_out, wanted in (
            ("tests' tools", ("valgrind", "lintian", "autopkgtest", "em++", "chromium", "chromedriver", "tmux", "zsh",
                              "fish", "mandoc", "clang-tidy", "cppcheck", "strace"), []),
            ("the cross compiler", ("x86_64-w64-mingw32-g++-posix",),
             [["x86_64-w64-mingw32-g++-posix", "Debian", "package", "g++-mingw-w64-x86-64"]]),
            ("groff", ("groff",), [["groff", "Debian", "package", "groff-base"]])):
        env = machine(folder, "windows_" + name.replace(" ", "_").replace("'", ""), leave_out, ())
        run = subprocess.run([script, "windows"], env=env, capture_output=True, text=True)
        named = [line.split() for line in run.stderr.splitlines() if line.startswith("    ")]
        if run.returncode != (2 if wanted else 0) or named != wanted:
            problems.append("windows, %s missing: status %d, said %r" % (name, run.returncode, run.stderr))
    return problems


def main(script):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        everything = machine(folder, "everything", (), MANAGERS)
        for group in ("build", "unit", "windows", "all"):
            run = subprocess.run([script, group], env=everything, capture_output=True, text=True)
            if run.returncode != 0 or run.stdout or run.stderr or calls(folder):
                problems.append("everything present, %s: status %d, said %r, called %r"
                                % (group, run.returncode, run.stdout + run.stderr, calls(folder)))

        if os.geteuid() == 0:
            with_apt = machine(folder, "with_apt", ("tmux",), ("apt-get",))
            run = subprocess.run([script], env=with_apt, capture_output=True, text=True)
            made = calls(folder)
            if run.returncode != 0 or made != ["apt-get update", "apt-get install -y tmux"]:
                problems.append("tmux missing, with apt-get: status %d, called %r" % (run.returncode, made))
            run = subprocess.run([script, "build"], env=with_apt, capture_output=True, text=True)
            if run.returncode != 0 or calls(folder):
                problems.append("tmux missing, build only: status %d, something was installed" % run.returncode)

        without_apt = machine(folder, "without_apt", ("tmux",), ())
        run = subprocess.run([script], env=without_apt, capture_output=True, text=True)
        named = [line.split() for line in run.stderr.splitlines() if line.startswith("    ")]
        if (run.returncode != 2 or named != [["tmux", "Debian", "package", "tmux"]]
                or "no apt-get" not in run.stderr or run.stdout):
            problems.append("tmux missing, no apt-get: status %d, said %r" % (run.returncode, run.stderr))
        problems += control_problems(script, folder, without_apt)
        problems += windows_problems(script, folder)
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print("passed: nothing asked for with everything present, only the missing one installed or named")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
