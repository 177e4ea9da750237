#!/usr/bin/env python3
"""The Windows build, cross-compiled with MinGW-w64 and run under Wine.

Usage: wine_test.py SOURCE_DIR

Builds the `windows` preset, checks that chinese-rings.exe imports only
Windows system DLLs, runs it with stdin from /dev/null and stdout a pipe and
checks the 85 frames, their pace and the exit status; runs a few command
lines, and the cases of pipes and files (wine_cases.py); runs it in a terminal (wine_console.py) and checks the screen; then
runs the in-process tests, cross-built with the stand-in console, under Wine
as well.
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


def check_run(exe, wine, env):
    status, chunks = read_paced([wine, exe, "-d", "%d" % (HOLD * 1000)], env)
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
    print("85 frames byte for byte, %.3f to %.3f s apart, exit status 0" % (min(gaps), max(gaps)))


def check_options(exe, wine, env):
    """The command line works on Windows too: a put-on run at once, and a bad option."""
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
    print("options: -n 3 -u -d 0, --from/--to and two --double walks exact, nothing to do, --bogus refused with status 2,"
          " -n 13 with status 1")


def main(source):
    wine = find_wine()
    missing = [tool for tool, found in (("x86_64-w64-mingw32-g++-posix", shutil.which("x86_64-w64-mingw32-g++-posix")),
                                        ("wine64", wine), ("tmux", shutil.which("tmux"))) if not found]
    if missing:
        print("Windows check NOT run: %s not found; tools/install-deps installs them" % ", ".join(missing))
        return 1 if os.environ.get("CI") else SKIP

    build = os.path.join(source, "build-windows")
    for step in (["cmake", "--preset", "windows"], ["cmake", "--build", "--preset", "windows", "--target", "all", "rings_tests",
                                                                 "screen_buffer_check"]):
        subprocess.run(step, cwd=source, check=True, stdout=subprocess.DEVNULL)
    exe = os.path.join(build, "chinese-rings.exe")

    foreign = imported_dlls(exe) - SYSTEM_DLLS
    if foreign:
        fail("chinese-rings.exe imports non-system DLLs: %s" % sorted(foreign))

    env = dict(os.environ, WINEPREFIX=os.path.join(build, "wineprefix"), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    subprocess.run([wine, "wineboot", "--init"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    try:
        check_run(exe, wine, env)
        check_options(exe, wine, env)
        try:
            print("pipes and files: " + "; ".join(wine_cases.check_cases(wine, exe, env, source)))
        except wine_cases.Failure as failure:
            fail("from pipes and files: %s" % failure)
        try:
            wine_console.check_console(exe, wine, env)
            wine_console.check_windows_faults(exe, wine, env, os.path.join(build, "tests", "screen_buffer_check.exe"))
        except wine_console.Failure as failure:
            fail("in a terminal: %s" % failure)
        tests = subprocess.run([wine, os.path.join(build, "tests", "rings_tests.exe"), "--gtest_brief=1"],
                               env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        summary = [line for line in tests.stdout.splitlines() if "PASSED" in line or "FAILED" in line]
        print("in-process tests under Wine: " + "; ".join(summary))
        if tests.returncode != 0:
            fail(tests.stdout[-3000:])
    finally:
        server = os.path.join(os.path.dirname(wine), "wineserver")
        if os.access(server, os.X_OK):
            subprocess.run([server, "-k"], env=env)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
