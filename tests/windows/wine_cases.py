"""The Windows program under Wine with its standard streams pipes and files, as a Windows user meets it from
cmd or a script: each case one that 1.4.0 got wrong."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "doc"))
import options_test  # noqa: E402


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run(wine, exe, env, argv, given=b"", folder=None, stdin=None):
    """Runs the exe with argv through cmd (so that LOCALAPPDATA is folder's, which Wine would set again),
    given on standard input, or stdin a file; returns (status, stdout, stderr), CR LF made LF."""
    line = " ".join([windows_path(exe)] + argv)
    if folder is not None:
        line = "set LOCALAPPDATA=%s&& %s" % (folder, line)
    done = subprocess.run([wine, "cmd", "/c", line], env=env, input=None if stdin else given, stdin=stdin,
                          capture_output=True, timeout=120)
    return (done.returncode, done.stdout.replace(b"\r\n", b"\n").decode("utf-8", "replace"),
            done.stderr.replace(b"\r\n", b"\n").decode("utf-8", "replace"))


def solved(by_key):
    line = "Solved 3 rings in 5 moves (%d by the solve key); the shortest way takes 5." % by_key
    return "Ring 1 off. " + line + " Keys that still work: u undo, r restart, q leave.\n" + line + "\n"


def check_solve_in_lines(w):
    """The solve key in lines, its commands not keys at the console: from a pipe, from a file, and in a game
    taken up by --continue; the clock needs no console opened."""
    wine, exe, env, prefix = w.wine, w.exe, w.env, w.env["WINEPREFIX"]
    shutil.rmtree(os.path.join(prefix, "drive_c", "solve-case"), ignore_errors=True)
    os.makedirs(os.path.join(prefix, "drive_c", "solve-case"))
    with tempfile.TemporaryFile() as commands:
        commands.write(b"solve\r\n")
        commands.seek(0)
        for what, argv, given, stdin, ending in (
                ("s from a pipe", ["--play", "--plain", "-n", "3"], b"s\n", None, solved(5)),
                ("solve from a file", ["--play", "--plain", "-n", "3"], b"", commands, solved(5)),
                ("a game to take up", ["--play", "--plain", "-n", "3"], b"1\nq\n", None,
                 "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue\n"),
                ("solve under --continue --plain", ["--continue", "--plain"], b"solve\n", None, solved(4))):
            status, out, err = run(wine, exe, env, argv, given, "C:\\solve-case", stdin)
            check(status == 0 and out.endswith(ending) and err == "",
                  "%s: status %d, output %r, errors %r" % (what, status, out[-300:], err[-300:]))
    return "the solve in lines from a pipe, from a file and under --continue"


def check_unwritable_save(w):
    """A save that cannot be written (immutable: under Wine as root only chattr +i stops writes) is read and
    taken up, and the game played on unsaved, saying so, as on POSIX. Skipped where chattr fails; the flag is
    always taken off again, since an immutable file left behind keeps the build folder from being removed."""
    wine, exe, env, prefix = w.wine, w.exe, w.env, w.env["WINEPREFIX"]
    folder = os.path.join(prefix, "drive_c", "unwritable-case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    status, out, _ = run(wine, exe, env, ["--play", "--plain", "-n", "3"], b"1\nq\n", "C:\\unwritable-case")
    check(status == 0 and out.endswith("--continue\n"), "a game to take up: status %d, output %r" % (status, out))
    save = os.path.join(folder, "chinese-rings", "game")
    with open(save, "rb") as kept:
        before = kept.read()
    if subprocess.run(["chattr", "+i", save], capture_output=True).returncode != 0:
        return "an unwritable save NOT checked: chattr +i fails here"
    try:
        status, out, err = run(wine, exe, env, ["--continue", "--plain"], b"1\nq\n", "C:\\unwritable-case")
    finally:
        subprocess.run(["chattr", "-i", save], check=True)
    with open(save, "rb") as kept:
        after = kept.read()
    cannot = "Cannot save the game: cannot write C:\\unwritable-case\\chinese-rings\\game: "
    check(status == 0 and "Taken up where it was left: 1 move made.\n" in out and cannot in out
          and out.endswith("Left with all on, after 2 moves, 5 to go: chinese-rings --play -n 3\n") and after == before,
          "--continue --plain with an unwritable save: status %d, output %r, errors %r" % (status, out, err))
    return "an unwritable save taken up and played on unsaved"


def check_help(w):
    """--help says what the Windows build does where the builds differ (the doc test's check of it); /? is
    --help, as with Windows' own programs."""
    wine, exe, env, source = w.wine, w.exe, w.env, w.source
    status, out, err = run(wine, exe, env, ["--help"])
    problems = options_test.windows_help_problems(out, os.path.join(source, "doc", "chinese-rings.6.in"))
    check(status == 0 and err == "" and not problems, "--help: status %d, %s" % (status, "; ".join(problems)))
    for argv in (["/?"], ["-n", "3", "/?"]):
        asked = run(wine, exe, env, argv)
        check(asked == (0, out, ""), "%s: status %d, output %r, errors %r" % ((" ".join(argv),) + asked))
    return "--help as the Windows build does, and /? as --help"


def check_commands_files(w):
    """A commands file as Notepad saves it (a UTF-8 byte-order mark, CRLF line ends) and as Windows PowerShell
    5.1's > writes it (UTF-16LE with its mark) is read as its lines, from a file and from a pipe."""
    wine, exe, env, prefix = w.wine, w.exe, w.env, w.env["WINEPREFIX"]
    commands = "1\r\nfoo\r\nq\r\n"
    wanted = ("Ring 1 off. Now rings 2 and 3 on. 4 to go.\nNot a command here: foo. ? or help lists the commands.\n"
              "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --continue\n")
    folder = os.path.join(prefix, "drive_c", "commands-case")
    for what, data in (("UTF-8 with its mark", b"\xef\xbb\xbf" + commands.encode()),
                       ("UTF-16LE with its mark", commands.encode("utf-16-le").join([b"\xff\xfe", b""]))):
        shutil.rmtree(folder, ignore_errors=True)
        with tempfile.TemporaryFile() as saved:
            saved.write(data)
            saved.seek(0)
            from_file = run(wine, exe, env, ["--play", "--plain", "-n", "3"], stdin=saved, folder="C:\\commands-case")
        shutil.rmtree(folder, ignore_errors=True)
        from_pipe = run(wine, exe, env, ["--play", "--plain", "-n", "3"], data, "C:\\commands-case")
        for how, (status, out, err) in (("a file", from_file), ("a pipe", from_pipe)):
            check(status == 0 and out.endswith(wanted) and "Not a command here: 1" not in out,
                  "%s from %s: status %d, output %r, errors %r" % (what, how, status, out[-400:], err))
    return "commands in UTF-8 with its mark, in UTF-16LE, with CRLF line ends, from a file and a pipe"


def version_resource(exe):
    """The exe's version resource: its fixed file version (four numbers) and its strings by name."""
    with open(exe, "rb") as image:
        data = image.read()
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    numbers = () if fixed < 0 else struct.unpack("<HHHH", data[fixed + 8:fixed + 16])
    strings = {}
    for name in ("CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "OriginalFilename",
                 "ProductName", "ProductVersion"):
        key = name.encode("utf-16-le") + b"\0\0"
        at = data.find(key)
        if at >= 6:  # a String: its length, its value's length in characters, its type, then the key
            start = at - 6
            _, characters, _ = struct.unpack("<HHH", data[start:at])
            value = start + ((6 + len(key) + 3) & ~3)
            strings[name] = data[value:value + 2 * characters].decode("utf-16-le").rstrip("\0")
    return (numbers[1], numbers[0], numbers[3], numbers[2]) if numbers else (), strings


def check_shipped(w):
    """The exe as Windows programs ship: a version resource from the project's version, the icon, stripped."""
    exe, source = w.exe, w.source
    with open(os.path.join(source, "CMakeLists.txt")) as lists:
        version = re.search(r"^\s*VERSION (\d+)\.(\d+)\.(\d+)$", lists.read(), re.M).groups()
    numbers, strings = version_resource(exe)
    wanted = {"FileVersion": ".".join(version), "ProductVersion": ".".join(version), "ProductName": "chinese-rings",
              "OriginalFilename": "chinese-rings.exe"}
    check(numbers == tuple(int(part) for part in version) + (0,)
          and all(strings.get(name) == value for name, value in wanted.items())
          and strings.get("FileDescription") and "Copyright" in strings.get("LegalCopyright", ""),
          "the version resource: %r, %r" % (numbers, strings))
    sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", exe], capture_output=True, text=True,
                              check=True).stdout
    check(".debug_" not in sections, "the release exe is not stripped: %s" % re.findall(r"\.debug_\w+", sections))
    with open(exe, "rb") as image, open(os.path.join(source, "src", "chinese-rings.ico"), "rb") as icon:
        drawn = icon.read()
        count = struct.unpack("<H", drawn[4:6])[0]
        largest = struct.unpack("<II", drawn[6 + 16 * (count - 1) + 8:6 + 16 * count])
        check(drawn[largest[1]:largest[1] + largest[0]] in image.read(), "the icon is not in the exe")
    return "a version resource of %s and the icon, stripped (%d bytes)" % (".".join(version), os.path.getsize(exe))


def check_zip(w):
    """The zip a Windows user downloads (tools/windows-zip): the exe, README.txt, the licence and the manual
    as text, the texts with CRLF line ends; unpacked, the exe runs from it."""
    wine, exe, env, source = w.wine, w.exe, w.env, w.source
    folder = os.path.join(env["WINEPREFIX"], "drive_c", "zip-case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    made = subprocess.run([os.path.join(source, "tools", "windows-zip"), exe, folder], capture_output=True, text=True)
    check(made.returncode == 0, "tools/windows-zip: %s" % made.stderr)
    path = made.stdout.strip()
    with open(os.path.join(source, "CMakeLists.txt")) as lists:
        version = re.search(r"^\s*VERSION (\S+)$", lists.read(), re.M).group(1)
    check(os.path.basename(path) == "chinese-rings-%s-windows-x86_64.zip" % version, "the zip is %s" % path)
    with zipfile.ZipFile(path) as archive:
        names = sorted(archive.namelist())
        texts = {name: archive.read(name) for name in names if name.endswith(".txt")}
        archive.extractall(folder)
    check(names == ["LICENSE.txt", "README.txt", "chinese-rings.exe", "chinese-rings.txt"], "the zip holds %r" % names)
    for name, text in texts.items():
        check(text.count(b"\n") > 10 and text.count(b"\n") == text.count(b"\r\n"), "%s has not CRLF line ends" % name)
    readme = texts["README.txt"].decode()
    for words in ("chinese-rings %s for Windows" % version, "From cmd:", "From PowerShell", ".\\chinese-rings.exe",
                  "%LOCALAPPDATA%\\chinese-rings\\game", "The game's keys"):
        check(words in readme, "README.txt does not say %r" % words)
    check(b"MIT License" in texts["LICENSE.txt"] and b"EXIT STATUS" in texts["chinese-rings.txt"]
          and version.encode() in texts["chinese-rings.txt"], "the licence or the manual is not as it should be")
    unpacked = os.path.join(folder, "chinese-rings.exe")
    status, out, err = run(wine, unpacked, env, ["--version"])
    check(status == 0 and out.startswith("chinese-rings %s" % version), "--version from the zip: %d, %r, %r"
          % (status, out, err))
    status, out, err = run(wine, unpacked, env, ["--play", "--plain", "-n", "3"], b"s\r\n", "C:\\zip-case")
    check(status == 0 and out.endswith(solved(5)), "a game from the zip: %d, %r, %r" % (status, out[-300:], err))
    return "the zip's exe, README.txt, licence and manual, with CRLF, run from it unpacked"
