#!/usr/bin/env python3
"""The Windows build, cross-compiled with MinGW-w64 and run under Wine: its cases in groups, each group a CTest
test of its own, so that the groups run side by side in one Wine prefix.

Usage: wine_test.py SOURCE_DIR setup|GROUP|cleanup   (or --list for the groups)

setup, a CTest fixture run before the groups, builds the `windows` preset, checks that chinese-rings.exe imports
only Windows system DLLs, makes the prefix and starts its wineserver and Wine's own processes, kept running until
cleanup stops them: each Wine started by a case then starts at once, and no process of Wine's outlives a case
holding its pipes open. A GROUP runs its cases in order and stops at the first that fails.

To add a case, write a function of one argument, the Prefix below (w.exe, w.wine, w.env, w.source, w.build,
and w.pane, a tmux pane opened for the group when a case first asks for it, with w.before its settings then),
that checks with check() or fail() and returns a few words on what it saw; then put it in its group in GROUPS.
Cases of a group run one after the other, groups at once: a case that uses the default save (LOCALAPPDATA
left as Wine sets it) goes in `games`, any other game saves in a folder of its own.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from expected import double_walk_frames, run_frames, take_off_frames, walk_frames  # noqa: E402
import wine_cases  # noqa: E402
import wine_console  # noqa: E402

SKIP = 77
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ucrtbase.dll"}


def find_wine():
    for candidate in (shutil.which("wine64"), "/usr/lib/wine/wine64", shutil.which("wine")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def imported_dlls(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True, check=True)
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump.stdout)}


def read_paced(argv, env):
    """Runs argv with stdout a pipe; returns (status, [(time, bytes), ...])."""
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, env=env)
    chunks = []
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        ready, _, _ = select.select([child.stdout], [], [], 1)
        if ready:
            data = os.read(child.stdout.fileno(), 65536)
            if not data:
                break
            chunks.append((time.monotonic(), data))
    else:
        child.kill()
        fail("the run did not end within 120 s")
    return child.wait(10), chunks


HOLD = 0.2  # the run through the pipe holds each frame this long (-d 200)


def check_run(w):
    """The run with stdin from /dev/null and stdout a pipe: the 85 frames, their pace and the exit status."""
    status, chunks = read_paced([w.wine, w.exe, "-d", "%d" % (HOLD * 1000)], w.env)
    output = b"".join(data for _, data in chunks)
    if status != 0:
        fail("exit status %d" % status)
    frames = output.replace(b"\r\n", b"\n")
    expected = b"".join(take_off_frames())
    if frames != expected:
        first = next((i for i, (a, b) in enumerate(zip(frames, expected)) if a != b), min(len(frames), len(expected)))
        fail("frames differ from byte %d: %r, wanted %r" % (first, frames[first:first + 80], expected[first:first + 80]))
    headers = []
    for moment, data in chunks:
        headers += [moment] * len(re.findall(rb"\d{3} ------- \d+ (?:Down|Up  ) -------", data))
    if len(headers) != 85:
        fail("%d headers arrived" % len(headers))
    gaps = [b - a for a, b in zip(headers, headers[1:])]
    # Load can make a frame late, never early: frame k comes k holds after the first or later.
    ahead = max(HOLD * k - (t - headers[0]) for k, t in enumerate(headers))
    if ahead > HOLD / 4:  # this reader may be late to see the first
        fail("a frame arrived %.3f s ahead of its beat, not paced" % ahead)
    return "85 frames byte for byte, %.3f to %.3f s apart, exit status 0" % (min(gaps), max(gaps))


def check_options(w):
    """The command line works on Windows too: a put-on run at once, and a bad option."""
    exe, wine, env = w.exe, w.wine, w.env
    run = subprocess.run([wine, exe, "-n", "3", "-u", "-d", "0"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0 or run.stdout.replace(b"\r\n", b"\n") != b"".join(run_frames(3, up=True)):
        fail("-n 3 -u -d 0: status %d, output %r" % (run.returncode, run.stdout))
    run = subprocess.run([wine, exe, "--from", "0110100", "--to", "1011001", "-d", "0"], env=env,
                         stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0 or run.stdout.replace(b"\r\n", b"\n") != b"".join(walk_frames("0110100", "1011001")):
        fail("--from 0110100 --to 1011001 -d 0: status %d, output %r" % (run.returncode, run.stdout[:300]))
    for argv, start, goal in ((["--double", "-d", "0"], "1111111", "0000000"),
                              (["-2", "--from", "000000000000", "--to", "100000000001", "-d", "0"],
                               "000000000000", "100000000001")):
        run = subprocess.run([wine, exe] + argv, env=env, stdin=subprocess.DEVNULL, capture_output=True)
        if run.returncode != 0 or run.stdout.replace(b"\r\n", b"\n") != b"".join(double_walk_frames(start, goal)):
            fail("%s: status %d, output %r" % (" ".join(argv), run.returncode, run.stdout[:300]))
    run = subprocess.run([wine, exe, "-f", "01", "-t", "01"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0 or run.stdout.replace(b"\r\n", b"\n") != b"Nothing to do: the rings are already there.\n":
        fail("-f 01 -t 01: status %d, output %r" % (run.returncode, run.stdout))
    run = subprocess.run([wine, exe, "--bogus"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    wanted = b"chinese-rings: unrecognized option '--bogus'\nTry 'chinese-rings --help' for more information.\n"
    if run.returncode != 2 or run.stdout != b"" or run.stderr.replace(b"\r\n", b"\n") != wanted:
        fail("--bogus: status %d, stdout %r, stderr %r" % (run.returncode, run.stdout, run.stderr))
    run = subprocess.run([wine, exe, "-n", "13"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 1 or run.stdout.replace(b"\r\n", b"\n") != b"Too many items\n":
        fail("-n 13: status %d, output %r" % (run.returncode, run.stdout))
    return ("-n 3 -u -d 0, --from/--to and two --double walks exact, nothing to do, --bogus refused with status 2,"
            " -n 13 with status 1")


def check_unit_tests(w):
    """The in-process tests, cross-built with the stand-in console, under Wine as well."""
    tests = subprocess.run([w.wine, os.path.join(w.build, "tests", "rings_tests.exe"), "--gtest_brief=1"],
                           env=w.env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if tests.returncode != 0:
        fail(tests.stdout[-3000:])
    return "; ".join(line for line in tests.stdout.splitlines() if "PASSED" in line or "FAILED" in line)


# The groups, each a CTest test (windows.NAME); each group's cases in the order they run.
GROUPS = {
    "unit": [check_unit_tests, wine_console.check_screen_buffer],
    "command_line": [check_options, wine_cases.check_help, wine_cases.check_windows_words,
                     wine_console.check_command_lines, wine_console.check_help],
    "pipes": [check_run, wine_console.check_closed_pipe, wine_cases.check_commands_files],
    "saves": [wine_cases.check_solve_in_lines, wine_cases.check_unwritable_save, wine_cases.check_read_only_save,
              wine_cases.check_marked_save, wine_console.check_cyrillic_save,
              wine_console.check_message_in_one_write, wine_console.check_save_claimed_by_its_lock],
    "console": [wine_console.check_paced_run, wine_console.check_run_interrupted, wine_console.check_step,
                wine_console.check_prompt_interrupted],
    "games": [wine_console.check_colour_and_title, wine_console.check_play, wine_console.check_double_play, wine_console.check_solve_typed_output_piped,
              wine_console.check_game_interrupted],
    "shipped": [wine_cases.check_shipped, wine_cases.check_zip, wine_cases.check_same_bytes],
}
FAILURES = (wine_cases.Failure, wine_console.Failure)


class Prefix:
    """What each case is given: the exe, wine and the environment that runs it in the prefix, the source and
    build folders; and the group's tmux pane, opened at its first use, with the pane's settings then."""

    def __init__(self, source):
        self.source = source
        self.build = os.path.join(source, "build-windows")
        self.exe = os.path.join(self.build, "chinese-rings.exe")
        self.wine = find_wine()
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.build, "wineprefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.server = os.path.join(os.path.dirname(self.wine), "wineserver") if self.wine else None
        self.opened = None
        self.settings = None

    def open_pane(self):
        if self.opened is None:
            self.opened = wine_console.Pane(self.env)
            self.settings = self.opened.settings()

    @property
    def pane(self):
        self.open_pane()
        return self.opened

    @property
    def before(self):
        self.open_pane()
        return self.settings


def missing_tools(w):
    """The tools the Windows cases need that this machine lacks."""
    return [tool for tool, found in (("x86_64-w64-mingw32-g++-posix", shutil.which("x86_64-w64-mingw32-g++-posix")),
                                     ("wine64", w.wine), ("tmux", shutil.which("tmux"))) if not found]


def setup(w):
    """Builds the exe and the cross-built checks, then makes the prefix with its wineserver running: persistent
    (until cleanup, or five idle minutes where cleanup never comes), started with no pipe of a case's."""
    for step in (["cmake", "--preset", "windows"],
                 ["cmake", "--build", "--preset", "windows", "--target", "all", "rings_tests", "screen_buffer_check"]):
        subprocess.run(step, cwd=w.source, check=True, stdout=subprocess.DEVNULL)
    foreign = imported_dlls(w.exe) - SYSTEM_DLLS
    if foreign:
        fail("chinese-rings.exe imports non-system DLLs: %s" % sorted(foreign))
    quiet = dict(env=w.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([w.server, "-k"], **quiet)  # one left by a run cut short
    os.makedirs(w.env["WINEPREFIX"], exist_ok=True)  # a new build's: the server starts only in a folder there
    subprocess.run([w.server, "-p300"], check=True, **quiet)
    subprocess.run([w.wine, "wineboot", "--init"], check=True, **quiet)
    print("chinese-rings.exe built, importing only system DLLs; the prefix made, its wineserver running")


def case_name(case):
    """The case as its file and function name it: wine_console.check_help, not the other check_help."""
    return "%s.%s" % ("wine_test" if case.__module__ == "__main__" else case.__module__, case.__name__)


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(GROUPS))
        return 0
    w, group = Prefix(os.path.abspath(argv[1])), argv[2]
    missing = missing_tools(w)
    if missing:
        print("Windows check NOT run: %s not found; tools/install-deps installs them" % ", ".join(missing))
        return 1 if os.environ.get("CI") else SKIP
    if group == "setup":
        setup(w)
        return 0
    if group == "cleanup":
        subprocess.run([w.server, "-k"], env=w.env)
        return 0
    try:
        for case in GROUPS[group]:
            try:
                print("%s: %s" % (case_name(case), case(w)), flush=True)
            except FAILURES as failure:
                fail("%s: %s" % (case_name(case), failure))
    finally:
        if w.opened is not None:
            w.opened.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
