#!/usr/bin/env python3
"""--help, the manual page and the README name the same options; --help fits
80 columns; the manual is clean under mandoc and groff and lists each exit
status once; the exit statuses the README lists are the ones the program
gives.

Usage: options_test.py BINARY MANUAL README

windows_help_problems checks the Windows build's --help against the manual
in the same way, and for what that build does where the builds differ; the
Wine test calls it with the text the exe gives.
"""
import re
import resource
import shutil
import signal
import subprocess
import sys

# An option as --help lists it (two blanks before its words) and as the manual's OPTIONS tag it (alone on its
# line, or one short enough to leave its words at the indent of the rest): with its short form, or long only.
OPTION = re.compile(r"^(?:\s+(-\w), | {6,7})(--[a-z][a-z-]*)(=\w+)?(?:\s*$|\s{2,}|(?<=^ {7}.{6}) (?=\S))", re.M)
# Every option, which --help and the manual must both list.
EVERY_OPTION = ("--rings", "--up", "--from", "--to", "--delay", "--step", "--play", "--continue", "--double",
                "--no-mouse", "--plain", "--save", "--no-save", "--help", "--version")

# A command line for each status the README's exit-status paragraph lists.
STATUSES = ((0, "0 when", ["--version"]), (1, "1 when", ["-n", "13"]), (1, "1 when", ["-n", "99999999999"]),
            (2, "2 for", ["--bogus"]), (2, "2 for", ["--from", "10x1"]))
# How each text names the status of a run that a signal ended.
BY_SIGNAL = (("--help", "128+N when signal N ended it (130 for Ctrl-C)"),
             ("the manual", "128+n Ended by signal n"),
             ("the README", "128 + n when signal n ended it: 130 for Ctrl-C, 131 for Ctrl-\\"))

# What the Windows build's --help says, and does not, where the builds differ; and the manual's "On Windows"
# sentences for the same.
WINDOWS_HELP_SAYS = ("0xC000013A (STATUS_CONTROL_C_EXIT, -1073741510 in cmd) when Ctrl-C or Ctrl-Break ended it",
                     "The save is in %LOCALAPPDATA%\\chinese-rings\\game.",
                     "leave the mouse to the console")
WINDOWS_HELP_NOT = ("128+N", "130", "dumb", "XDG_STATE_HOME", "terminal", "TERM")
WINDOWS_MANUAL_SAYS = ("0xC000013A On Windows, ended by Ctrl-C or Ctrl-Break (STATUS_CONTROL_C_EXIT, which cmd shows as"
                       " -1073741510)", "On Windows it is not looked at", "(on Windows, \"another window\")")


def options_in(text):
    return {tuple(part for part in match.groups() if part) for match in OPTION.finditer(text)}


def manual_problems(manual):
    problems = []
    if not shutil.which("mandoc"):
        return ["mandoc not found; tools/install-deps installs it"]
    lint = subprocess.run(["mandoc", "-Tlint", "-Wstyle", manual], capture_output=True, text=True)
    if lint.returncode != 0 or lint.stdout or lint.stderr:
        problems.append("mandoc -Tlint: %s" % (lint.stdout + lint.stderr).strip())
    rendered = subprocess.run(["groff", "-man", "-ww", "-z", manual], capture_output=True, text=True)
    if rendered.returncode != 0 or rendered.stderr:
        problems.append("groff -man -ww: %s" % rendered.stderr.strip())
    return problems


def ended_by(binary, number):
    """The status of a run through a pipe that signal `number` ends after its first frame."""
    no_core = lambda: resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # noqa: E731 (SIGQUIT would leave one)
    with subprocess.Popen([binary, "-d", "60000"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          preexec_fn=no_core) as run:
        run.stdout.read(1)
        run.send_signal(number)
        run.stdout.read()
        return run.wait(10)


def rendered(manual):
    return subprocess.run(["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", manual],
                          capture_output=True, text=True, check=True).stdout


def help_problems(usage, page):
    """The options --help and the manual list alike, and --help within 80 columns."""
    page_options = options_in(page[page.index("OPTIONS"):page.index("USAGE")])
    usage_options = options_in(usage)
    problems = []
    listed = {part for option in usage_options for part in option if part.startswith("--")}
    if listed != set(EVERY_OPTION):
        problems.append("--help lists %s, not %s" % (sorted(listed), sorted(EVERY_OPTION)))
    if page_options != usage_options:
        problems.append("--help and the manual differ: %s" % sorted(page_options ^ usage_options))
    return problems + ["--help line of %d columns: %r" % (len(line), line) for line in usage.split("\n") if len(line) > 80]


def windows_help_problems(usage, manual):
    """The Windows build's --help (LF line ends) as help_problems checks it, saying what that build does; and
    the manual's sentences on Windows."""
    problems = help_problems(usage, rendered(manual))
    flowed = " ".join(usage.split())
    problems += ["the Windows --help does not say %r" % words for words in WINDOWS_HELP_SAYS if words not in flowed]
    problems += ["the Windows --help says %r" % words for words in WINDOWS_HELP_NOT if words in flowed]
    page = " ".join(rendered(manual).split())
    return problems + ["the manual does not say %r" % words for words in WINDOWS_MANUAL_SAYS if words not in page]


def main(binary, manual, readme):
    usage = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    page = rendered(manual)
    usage_options = options_in(usage)
    problems = help_problems(usage, page)
    problems += manual_problems(manual)
    statuses = re.findall(r"^ {7}(\S+)", page[page.index("EXIT STATUS"):page.index("ENVIRONMENT")], re.M)
    if sorted(set(statuses)) != sorted(statuses) or not {"0", "1", "2"} <= set(statuses):
        problems.append("the manual's EXIT STATUS lists %s" % statuses)
    with open(readme) as text:
        readme_text = text.read()
    if usage not in readme_text:
        problems.append("the README does not show the --help text as it is")
    after_usage = readme_text.find(usage) + len(usage)
    listed = readme_text[readme_text.index("Exit status: 0", after_usage):]
    listed = " ".join(listed[:listed.index("\n\n")].split())
    page_statuses = " ".join(page[page.index("EXIT STATUS"):page.index("ENVIRONMENT")].split())
    for name, text in zip((entry[0] for entry in BY_SIGNAL), (" ".join(usage.split()), page_statuses, listed)):
        wanted = dict(BY_SIGNAL)[name]
        if wanted not in text:
            problems.append("%s does not say %r" % (name, wanted))
    for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGTERM):
        status = ended_by(binary, number)
        if status != -number:
            problems.append("signal %d ended the run with %r, not as that signal (status %d)"
                            % (number, status, 128 + number))
    for status, words, argv in STATUSES:
        if words not in listed:
            problems.append("the README's exit statuses do not say %r" % words)
        run = subprocess.run([binary] + argv, stdin=subprocess.DEVNULL, capture_output=True)
        if run.returncode != status:
            problems.append("%s ends with %d, the README says %d" % (argv, run.returncode, status))
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print("passed: %d options alike, --help within 80 columns, the manual clean, the exit statuses true"
              % len(usage_options))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
