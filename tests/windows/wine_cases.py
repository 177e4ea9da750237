"""The Windows program under Wine with its standard streams pipes and files, as a Windows user meets it from
cmd or a script: each case one that 1.4.0 got wrong."""
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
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
    return "Ring 1 off. " + line + " The commands u undo, r restart and q leave still work.\n"  # once: not on leaving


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


def check_read_only_save(w):
    """A save made read-only (attrib +r) is never replaced or removed: -c takes it up and plays unsaved, saying
    why; a new game's first move leaves it, from a pipe with --save too; a game solved from it says once that
    it stays. After each, the save holds the game as it was, still read-only, and -c takes that up."""
    wine, exe, env, prefix = w.wine, w.exe, w.env, w.env["WINEPREFIX"]
    folder = os.path.join(prefix, "drive_c", "read-only-case")
    save = os.path.join(folder, "chinese-rings", "game")
    shown = "C:\\read-only-case\\chinese-rings\\game"
    stays = "The solved game stays in its save: cannot remove %s: " % shown
    rows = (  # the command line, its commands, what is said once, the last line (a solved game's with its move)
        (["--continue", "--plain"], b"1\r\nq\r\n", "Cannot save the game: cannot write %s: " % shown,
         "Left with all on, after 2 moves, 5 to go: chinese-rings --play -n 3"),
        (["--play", "--plain", "-n", "3", "--save"], b"1\r\nq\r\n", "This game is not saved: cannot write %s: " % shown,
         "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --play --from 011"),
        (["--play", "--plain", "-n", "3"], b"1\r\nq\r\n", "This game is not saved: cannot write %s: " % shown,
         "Left with rings 2 and 3 on, after 1 move, 4 to go: chinese-rings --play --from 011"),
        (["--continue", "--plain"], b"s\r\nu\r\ns\r\nq\r\n", stays, solved(4).rstrip("\n")))
    for argv, commands, said, last in rows:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        status, out, _ = run(wine, exe, env, ["--play", "--plain", "-n", "3"], b"1\nq\n", "C:\\read-only-case")
        check(status == 0 and out.endswith("--continue\n"), "a game to take up: status %d, output %r" % (status, out))
        with open(save, "rb") as kept:
            before = kept.read()
        marked = subprocess.run([wine, "cmd", "/c", "attrib +r " + shown], env=env, capture_output=True, timeout=60)
        check(marked.returncode == 0, "attrib +r: %r" % marked.stderr)
        status, out, err = run(wine, exe, env, argv, commands, "C:\\read-only-case")
        row = " ".join(argv) + " " + repr(commands)
        check(status == 0 and out.count(said) == 1 and out.endswith(last + "\n"),
              "%s over a read-only save: status %d, output %r, errors %r" % (row, status, out[-600:], err))
        attributes = subprocess.run([wine, "cmd", "/c", "attrib " + shown], env=env, capture_output=True,
                                    timeout=60).stdout.decode("utf-8", "replace")
        with open(save, "rb") as kept:
            after = kept.read()
        check(after == before and "R" in attributes.split("C:")[0], "%s: the save is now %r, attributes %r"
              % (row, after, attributes))
        status, out, err = run(wine, exe, env, ["--continue", "--plain"], b"p\r\nq\r\n", "C:\\read-only-case")
        check(status == 0 and "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go." in out,
              "%s: then -c: status %d, output %r" % (row, status, out[-300:]))
    subprocess.run([wine, "cmd", "/c", "attrib -r " + shown], env=env, capture_output=True, timeout=60)
    return "a read-only save taken up, played over and solved from, never replaced or removed"


def check_marked_save(w):
    """A save edited in Notepad and saved as "UTF-8 with BOM" (its mark first, CRLF line ends or not) is taken
    up by -c as it was written."""
    wine, exe, env, prefix = w.wine, w.exe, w.env, w.env["WINEPREFIX"]
    folder = os.path.join(prefix, "drive_c", "marked-save-case")
    journal = "chinese-rings saved game 3\nrings 3\nrule single\nstart 111\ngoal 000\nm 011\n"
    for what, data in (("LF", b"\xef\xbb\xbf" + journal.encode()),
                       ("CRLF", b"\xef\xbb\xbf" + journal.replace("\n", "\r\n").encode())):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "chinese-rings"))
        with open(os.path.join(folder, "chinese-rings", "game"), "wb") as save:
            save.write(data)
        status, out, err = run(wine, exe, env, ["--continue", "--plain"], b"p\r\nq\r\n", "C:\\marked-save-case")
        check(status == 0 and "Rings 2 and 3 on. Goal: all off. 1 move made, 4 to go." in out
              and out.endswith("4 to go: chinese-rings --continue\n"),
              "-c of a save with Notepad's mark and %s: status %d, output %r, errors %r" % (what, status, out[-300:], err))
    return "a save with Notepad's UTF-8 mark taken up, with LF and CRLF"


def check_help(w):
    """--help says what the Windows build does where the builds differ (the doc test's check of it); /? is
    --help, as with Windows' own programs."""
    wine, exe, env, source = w.wine, w.exe, w.env, w.source
    status, out, err = run(wine, exe, env, ["--help"])
    problems = options_test.windows_help_problems(out, os.path.join(source, "doc", "chinese-rings.6.in"))
    check(status == 0 and err == "" and not problems, "--help: status %d, %s" % (status, "; ".join(problems)))
    for argv in (["/?"], ["-n", "3", "/?"], ["-?"], ["/h"], ["-p", "-?"], ["-n", "3", "/h"]):
        asked = run(wine, exe, env, argv)
        check(asked == (0, out, ""), "%s: status %d, output %r, errors %r" % ((" ".join(argv),) + asked))
    for argv, said in ((["/help"], "extra operand '/help'"), (["/V"], "extra operand '/V'"),
                       (["--", "/h"], "extra operand '/h'")):
        asked = run(wine, exe, env, argv)
        wanted = (2, "", "chinese-rings: %s\nTry 'chinese-rings --help' for more information.\n" % said)
        check(asked == wanted, "%s: status %d, output %r, errors %r" % ((" ".join(argv),) + asked))
    return "--help as the Windows build does, and /?, -? and /h as --help, other slashes operands"


def check_windows_words(w):
    """The messages that name the program's surroundings say them in Windows' words: the console, a file;
    never a terminal, TERM or a regular file (the help's words are check_help's)."""
    wine, exe, env, prefix = w.wine, w.exe, w.env, w.env["WINEPREFIX"]
    folder = os.path.join(prefix, "drive_c", "words-case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "chinese-rings", "game"))  # a folder where the save would be
    cases = [  # the command line, then what its standard error says
        (["--step"], "chinese-rings: --step needs the console on standard input and output\n"),
        (["--play"], "chinese-rings: --play needs the console on standard input and output; --plain plays in lines "
                     "from a pipe\n"),
        (["--plain", "-c"], "chinese-rings: C:\\words-case\\chinese-rings\\game is not a file\n"),
    ]
    for argv, said in cases:
        status, out, err = run(wine, exe, env, argv, folder="C:\\words-case")
        check(err.startswith(said) and status in (1, 2), "%s: status %d, errors %r" % (" ".join(argv), status, err))
        for posix in ("terminal", "TERM", "regular file"):
            check(posix not in out + err, "%s says %r: %r" % (" ".join(argv), posix, out + err))
    shutil.rmtree(folder, ignore_errors=True)
    return "the console and a file in Windows' words, in the refusals of --step, --play and a save that is a folder"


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


def icon_images(ico):
    """An .ico's images by their size in pixels (0 in its directory is 256)."""
    count = struct.unpack("<H", ico[4:6])[0]
    images = {}
    for entry in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack("<BBBBHHII", ico[6 + 16 * entry:22 + 16 * entry])
        images[(width or 256, height or 256)] = ico[offset:offset + length]
    return images


def icon_problems(images):
    """What Explorer and the console would show poorly: a size missing, the large one not a PNG of its size,
    or a small one whose pixels are neither opaque nor clear (faded on white, murky on dark)."""
    problems = []
    sizes = sorted(size for size, _ in images)
    if sizes != [16, 32, 48, 256] or any(width != height for width, height in images):
        problems.append("its sizes are %r, not 16, 32, 48 and 256 pixels square" % sorted(images))
    large = images.get((256, 256), b"")
    if not (large.startswith(b"\x89PNG\r\n\x1a\n") and large[12:16] == b"IHDR"
            and struct.unpack(">II", large[16:24]) == (256, 256)):
        problems.append("its 256-pixel image is not a PNG of 256 by 256: %r" % large[:24])
    small = images.get((16, 16), b"")
    if len(small) >= 40 + 16 * 16 * 4:
        alphas = small[40 + 3:40 + 16 * 16 * 4:4]
        between = sorted(set(alpha for alpha in alphas if alpha not in (0, 255)))
        if between or alphas.count(255) < 16:
            problems.append("its 16-pixel image has %d opaque pixels, and alphas %r between clear and opaque"
                            % (alphas.count(255), between[:8]))
    else:
        problems.append("its 16-pixel image is %d bytes" % len(small))
    return problems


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
    # Task Manager and Explorer show the description as the program's name: a name, not a sentence.
    description = strings["FileDescription"]
    check(len(description.split()) <= 3 and not re.search(r"[,.:;]", description),
          "the file description is a sentence, not a short name: %r" % description)
    sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", exe], capture_output=True, text=True,
                              check=True).stdout
    check(".debug_" not in sections, "the release exe is not stripped: %s" % re.findall(r"\.debug_\w+", sections))
    with open(exe, "rb") as image, open(os.path.join(source, "src", "chinese-rings.ico"), "rb") as icon:
        program = image.read()
        images = icon_images(icon.read())
    check(all(data in program for data in images.values()), "the icon's images are not all in the exe")
    problems = icon_problems(images)
    check(not problems, "the icon: " + "; ".join(problems))
    return "a version resource of %s and the icon, stripped (%d bytes)" % (".".join(version), os.path.getsize(exe))


# What the Windows manual must not say: the POSIX build's words, for what Windows has not.
POSIX_ONLY = (("terminal", r"terminal"), ("a Unix signal", r"\bSIG[A-Z]+"), ("Ctrl-\\", r"Ctrl-\\"),
              ("Ctrl-Z", r"Ctrl-Z"), ("fg", r"\bfg\b"), ("stty", r"\bstty\b"), ("tput", r"\btput\b"),
              ("kill -9", r"kill -9"), ("XDG_STATE_HOME", r"XDG_STATE_HOME"), ("~/.local", r"~/\.local"),
              ("TERM", r"\bTERM\b"), ("terminfo", r"terminfo"), ("/usr/share", r"/usr/share"),
              ("status 128+n", r"128\+"), ("the file LICENSE", r"\bLICENSE\b(?!\.txt)"),
              ("a symbolic link", r"symbolic link"), ("another terminal", r"another terminal"))
# What it must say, each whole on one line: every option, the program's name, where the game is saved.
WHOLE = tuple(options_test.EVERY_OPTION) + ("chinese-rings.exe", "%LOCALAPPDATA%\\chinese-rings\\game",
                                            "STATUS_CONTROL_C_EXIT", "LICENSE.txt", "another window")


def windows_manual_problems(manual):
    """The manual in the zip, as text: Windows words, and no word split over two lines."""
    problems = ["it says %s: %r" % (name, re.search(pattern, manual).group(0))
                for name, pattern in POSIX_ONLY if re.search(pattern, manual)]
    problems += ["%r is not whole on a line" % words for words in WHOLE if words not in manual]
    split = [line.strip() for line in manual.split("\n") if re.search(r"[A-Za-z]-$", line)]
    return problems + ["a word is split at the end of %r" % line for line in split]


def check_zip(w):
    """The zip a Windows user downloads (tools/windows-zip): the exe, README.txt, the licence and the manual
    as text, the texts with CRLF line ends; unpacked, the exe runs from it."""
    wine, exe, env, source = w.wine, w.exe, w.env, w.source
    folder = os.path.join(env["WINEPREFIX"], "drive_c", "zip-case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    made = subprocess.run([os.path.join(source, "tools", "windows-zip"), exe, folder], capture_output=True, text=True)
    check(made.returncode == 0, "tools/windows-zip: %s" % made.stderr)
    path = made.stdout.split("\n")[0]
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
                  "%LOCALAPPDATA%\\chinese-rings\\game", "The game's keys",
                  # where the files go: the zip holds them at its top, for Extract All to make the folder
                  "extract it into a\r\nfolder of its own", "Extract All",
                  # how to start it from any folder, by the Settings page or one PowerShell line
                  "Edit environment variables for\r\n    your account",
                  '[Environment]::SetEnvironmentVariable("Path", [Environment]::GetEnvironmentVariable("Path", '
                  '"User") + ";" + (Get-Location), "User")',
                  # what an unsigned exe meets, and how to check the zip
                  "SmartScreen", "SHA256SUMS", "Get-FileHash .\\chinese-rings-%s-windows-x86_64.zip" % version):
        check(words in readme, "README.txt does not say %r" % words)
    check("anywhere;" not in readme, "README.txt says to unpack the folder anywhere, of a zip that holds none")
    check(b"MIT License" in texts["LICENSE.txt"] and b"EXIT STATUS" in texts["chinese-rings.txt"]
          and version.encode() in texts["chinese-rings.txt"], "the licence or the manual is not as it should be")
    problems = windows_manual_problems(texts["chinese-rings.txt"].decode().replace("\r\n", "\n"))
    check(not problems, "the zip's manual: " + "; ".join(problems))
    unpacked = os.path.join(folder, "chinese-rings.exe")
    status, out, err = run(wine, unpacked, env, ["--version"])
    check(status == 0 and out.startswith("chinese-rings %s" % version), "--version from the zip: %d, %r, %r"
          % (status, out, err))
    status, out, err = run(wine, unpacked, env, ["--play", "--plain", "-n", "3"], b"s\r\n", "C:\\zip-case")
    check(status == 0 and out.endswith(solved(5)), "a game from the zip: %d, %r, %r" % (status, out[-300:], err))
    return "the zip's exe, README.txt, licence and manual, with CRLF, run from it unpacked"


def check_same_bytes(w):
    """The release can be checked: the exe linked again, and the zip made again from it, are the same bytes,
    and SHA256SUMS beside the zip holds the zip's sum as sha256sum -c reads it. The second link is the build's
    own link line with its output elsewhere, so that the exe other cases run is never away."""
    exe, source = w.exe, w.source
    with open(exe, "rb") as linked:
        first = linked.read()
    build = os.path.dirname(exe)
    with open(os.path.join(build, "CMakeFiles", "chinese-rings.dir", "link.txt")) as steps:
        line = next(step for step in steps.read().splitlines() if " -o chinese-rings.exe " in step)
    folder = tempfile.mkdtemp(prefix="chinese-rings-relinked-")
    try:
        time.sleep(1.1)  # a link time in the header would differ now
        argv = [os.path.join(folder, "chinese-rings.exe") if word == "chinese-rings.exe" else
                word.replace("--out-implib,", "--out-implib," + folder + "/") for word in shlex.split(line)]
        relinked = subprocess.run(argv, cwd=build, capture_output=True, text=True)
        check(relinked.returncode == 0, "linking again: %s" % relinked.stderr[-600:])
        with open(os.path.join(folder, "chinese-rings.exe"), "rb") as linked:
            again = linked.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    differ = [at for at in range(min(len(first), len(again))) if first[at] != again[at]]
    check(first == again, "the exe linked twice differs: %d and %d bytes, first at %r" % (len(first), len(again),
                                                                                          differ[:8]))
    zips = []
    for name in ("zip-once", "zip-twice"):
        folder = tempfile.mkdtemp(prefix="chinese-rings-%s-" % name)
        try:
            made = subprocess.run([os.path.join(source, "tools", "windows-zip"), exe, folder], capture_output=True,
                                  text=True)
            check(made.returncode == 0, "tools/windows-zip: %s" % made.stderr)
            with open(made.stdout.split("\n")[0], "rb") as archive:
                zips.append(archive.read())
            sums = os.path.join(folder, "SHA256SUMS")
            check(os.path.isfile(sums), "no SHA256SUMS beside the zip: %r" % os.listdir(folder))
            checked = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=folder, capture_output=True,
                                     text=True)
            name = os.path.basename(made.stdout.split("\n")[0])
            check(checked.returncode == 0 and checked.stdout == "%s: OK\n" % name,
                  "sha256sum -c SHA256SUMS: %r %r" % (checked.stdout, checked.stderr))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        time.sleep(1.1)
    check(zips[0] == zips[1], "the zip made twice differs")
    return "the exe linked twice and the zip made twice the same bytes, SHA256SUMS beside it"
