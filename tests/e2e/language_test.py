#!/usr/bin/env python3
"""The program in French and in Chinese, as a player in such a locale meets it.
Usage: language_test.py BINARY CASE   (or --list for the case names)
--help, a usage error, the game in lines from a pipe and the full screen in
a pseudo-terminal say the catalogue's sentences, with no English phrase left
where a translation exists; the animation's frames stay byte for byte the
English ones; in a locale whose character set is not UTF-8 the text goes out
in that set, a sentence it cannot write in English.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from ptyterm import Terminal, check, run_cases, test_environment
from terminal_test import game_screens, screen_text

NBSP = "\u00a0"

# What each language says, and English phrases that must be gone.
LANGUAGES = {
    "fr": {
        "locale": "fr_FR.UTF-8",
        "help": ["Usage" + NBSP + ": chinese-rings [OPTION]...",
                 "  -n, --rings=N        N anneaux, de 1 à 12 (7 par défaut)",
                 "  -h, --help           afficher cette aide et quitter",
                 "Code de sortie" + NBSP + ": 0 quand l'animation ou la partie est finie"],
        "usage": ["chinese-rings: --from a 2 anneaux mais --rings vaut 3",
                  "Essayez « chinese-rings --help » pour en savoir plus."],
        "unknown": ["chinese-rings: option inconnue '--bogus'"],
        "lines": ["3 anneaux, tous montés" + NBSP + "; but" + NBSP + ": tous descendus" + NBSP + "; encore 5 coups.",
                  "Anneau 1 descendu. Maintenant les anneaux 2 et 3 montés. Encore 4.",
                  "Anneau 3 descendu. Maintenant l'anneau 2 monté. Encore 3."],
        "screen": ["Baguenaudier", "Coups" + NBSP + ":"],
        "left": "Laissée à 011 après 1 coup, encore 4",
        "guide": "coup 1 sur 5   une touche" + NBSP + ": suivant   b" + NBSP + ": retour   q" + NBSP + ": quitter",
    },
    "zh_CN": {
        "locale": "zh_CN.UTF-8",
        "help": ["用法：chinese-rings [OPTION]...",
                 "  -n, --rings=N        N 个环，1 到 12（默认 7）",
                 "  -h, --help           显示本帮助并退出",
                 "退出状态：动画或游戏结束时为 0"],
        "usage": ["chinese-rings: --from 有 2 个环，但 --rings 是 3",
                  "请用“chinese-rings --help”了解更多信息。"],
        "unknown": ["chinese-rings: 无法识别的选项 '--bogus'"],
        "lines": ["3 个环，全部装上；目标：全部卸下；还剩 5 步。",
                  "第 1 环卸下。现在第 2 和 3 环在杆上。还剩 4 步。",
                  "第 3 环卸下。现在第 2 环在杆上。还剩 3 步。"],
        "screen": ["九连环", "步数：1"],
        "left": "停在 011，已走 1 步，还剩 4 步",
        "guide": "第 1 步，共 5 步   任意键：下一步   b：后退   q：退出",
    },
}
ENGLISH = ["Usage:", "show this help", "Exit status", "Try '", "rings but", "unrecognized option", "to go",
           "Ring 1 off", "Commands, one a line", "moves made", "Left at move", "any key", "not saved", "Moves:"]


def language_env(locale, **more):
    env = test_environment()
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "CHINESE_RINGS_BOXES"):
        env.pop(name, None)
    env["LANG"] = locale
    env.update(more)
    return env


def run(binary, args, env, commands=b""):
    done = subprocess.run([binary] + args, input=commands, capture_output=True, timeout=30, env=env)
    return done.returncode, done.stdout, done.stderr


def columns(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 0 if unicodedata.combining(c) else 1 for c in text)


def expect_said(text, wanted, what):
    for sentence in wanted:
        check(sentence in text, "%s: no %r in %r" % (what, sentence, text[:600]))
    for phrase in ENGLISH:
        check(phrase not in text, "%s: English %r left in %r" % (what, phrase, text[:600]))


def case_help_and_usage(binary):
    """--help and the usage errors in each language: the table's sentences, no English, 80 columns at most."""
    for code, said in LANGUAGES.items():
        env = language_env(said["locale"])
        status, out, err = run(binary, ["--help"], env)
        text = out.decode("utf-8")
        check(status == 0 and err == b"", "%s --help: status %r, %r" % (code, status, err))
        expect_said(text, said["help"], code + " --help")
        for line in text.split("\n"):
            check(columns(line) <= 80, "%s --help: %d columns: %r" % (code, columns(line), line))
        for args, wanted in ((["-n", "3", "--from=11"], said["usage"]), (["--bogus"], said["unknown"])):
            status, out, err = run(binary, args, env)
            check(status == 2 and out == b"", "%s %s: status %r, %r" % (code, args, status, out))
            expect_said(err.decode("utf-8"), wanted, "%s %s" % (code, args))


def case_plain_game(binary):
    """The game in lines from a pipe in each language: the table's sentences, no English, no escape."""
    for code, said in LANGUAGES.items():
        status, out, err = run(binary, ["--play", "--plain", "-n", "3", "--no-save"], language_env(said["locale"]),
                               b"1\n3\nq\n")
        check(status == 0 and err == b"", "%s: status %r, %r" % (code, status, err))
        check(b"\x1b" not in out, "%s: an escape in the lines: %r" % (code, out))
        expect_said(out.decode("utf-8"), said["lines"], code + " in lines")


def case_full_screen(binary):
    """The full screen and its leaving line in each language, in a pseudo-terminal."""
    for code, said in LANGUAGES.items():
        env = language_env(said["locale"], TERM="xterm", CHINESE_RINGS_BOXES="ascii")
        with Terminal([binary, "--play", "-n", "3", "--no-save"], env=env) as term:
            term.expect(b"\x1b[J", 5)
            term.send(b"1")
            term.pump(0.3)
            term.send(b"q")
            check(term.wait(5) == 0, "%s: status %r" % (code, term.status))
            screen = "\n".join(game_screens(term.output)[-1])
            after = screen_text(term.output[term.output.rfind(b"\x1b[?1049l"):]).decode("utf-8")
        for word in said["screen"]:
            check(word.lower() in screen.lower(), "%s: no %r on the screen:\n%s" % (code, word, screen))
        for phrase in ENGLISH:
            check(phrase not in screen, "%s: English %r left on the screen:\n%s" % (code, phrase, screen))
        check(said["left"] in after and "chinese-rings --play --from 011" in after,
              "%s: after the game %r" % (code, after))


def frames_without_guides(raw):
    """The step by step run's frames, each without its guide line (the last line but one of its text)."""
    kept = []
    for line in screen_text(raw).split(b"\n"):
        if re.match(rb"^(\x1b\[[0-9;]*[A-Za-z])*(start|move|coup|\xe5\xbc\x80|\xe7\xac\xac|d\xc3\xa9part)", line):
            continue
        kept.append(line)
    return kept


def case_frames_byte_equal(binary):
    """The animation's frames are English's byte for byte: paced from a pipe whole, step by step but for the
    guide line under each frame, which is said in the language."""
    english = run(binary, ["-n", "5", "-d", "0"], language_env("C"))
    for code, said in LANGUAGES.items():
        paced = run(binary, ["-n", "5", "-d", "0"], language_env(said["locale"]))
        check(paced == english, "%s: the paced frames differ from English's" % code)
    stepped = {}
    for code, locale in [("en", "C")] + [(code, said["locale"]) for code, said in LANGUAGES.items()]:
        with Terminal([binary, "-n", "3", "-s"], env=language_env(locale, TERM="xterm")) as term:
            term.expect(b"000 -------", 5)
            term.pump(0.2)
            term.send(b" ")
            term.expect(b"001 -------", 5)
            term.pump(0.2)
            term.send(b" ")
            term.expect(b"002 -------", 5)
            term.pump(0.2)
            term.send(b"q")
            term.wait(5)
            raw = term.output
        stepped[code] = raw
        if code != "en":
            check(LANGUAGES[code]["guide"].encode() in screen_text(raw), "%s: no guide %r in %r"
                  % (code, LANGUAGES[code]["guide"], raw[-400:]))
    frames = {code: frames_without_guides(raw[:raw.find(b"002 -------") + 40]) for code, raw in stepped.items()}
    for code in LANGUAGES:
        check(frames[code] == frames["en"], "%s: the frames differ from English's:\n%r\n%r" % (code, frames[code],
                                                                                               frames["en"]))


def made_locales(folder):
    """zh_CN.GB18030 and fr_FR.ISO-8859-1 made into folder by localedef where it can; the program reads the
    character set from the locale's name where the locale is not there."""
    for name, source, charmap in (("zh_CN.GB18030", "zh_CN", "GB18030"), ("fr_FR.ISO-8859-1", "fr_FR", "ISO-8859-1")):
        if shutil.which("localedef"):
            subprocess.run(["localedef", "-i", source, "-f", charmap, os.path.join(folder, name)],
                           capture_output=True, timeout=120)


def case_non_utf8_locales(binary):
    """In zh_CN.GB18030 and fr_FR.ISO-8859-1 the help, a usage error and the game in lines come in that set,
    plain text with no escape; Chinese in ISO-8859-1 cannot be written and is said in English."""
    with tempfile.TemporaryDirectory() as folder:
        made_locales(folder)
        cases = (("zh_CN.GB18030", "", "gb18030", LANGUAGES["zh_CN"]),
                 ("fr_FR.ISO-8859-1", "", "latin-1", LANGUAGES["fr"]),
                 ("fr_FR.ISO-8859-1", "zh_CN", "ascii", None))
        for locale, language, codec, said in cases:
            env = language_env(locale, LOCPATH=folder)
            if language:
                env["LANGUAGE"] = language
            what = "%s (LANGUAGE=%s)" % (locale, language)
            status, help_text, _ = run(binary, ["--help"], env)
            _, _, usage = run(binary, ["-n", "3", "--from=11"], env)
            status_lines, lines, _ = run(binary, ["--play", "--plain", "-n", "3", "--no-save"], env, b"1\n3\nq\n")
            check(status == 0 and status_lines == 0, "%s: status %r, %r" % (what, status, status_lines))
            check(b"\x1b" not in lines, "%s: an escape in the lines" % what)
            for name, raw in (("--help", help_text), ("the usage error", usage), ("the lines", lines)):
                try:
                    text = raw.decode(codec)
                except UnicodeDecodeError as error:
                    raise AssertionError("%s: %s is not %s: %s" % (what, name, codec, error)) from None
                if said is not None:
                    check(raw.decode("utf-8", "replace") != text, "%s: %s went out in UTF-8" % (what, name))
            if said is None:
                check(b"Usage: chinese-rings" in help_text and b"3 rings, all on" in lines,
                      "%s: not in English: %r" % (what, lines[:200]))
                continue
            expect_said(help_text.decode(codec), said["help"], what + " --help")
            expect_said(usage.decode(codec), said["usage"], what + " usage")
            expect_said(lines.decode(codec), said["lines"], what + " in lines")
        # The full screen in GB18030 too: its sentences converted, its escapes as they are.
        env = language_env("zh_CN.GB18030", LOCPATH=folder, TERM="xterm", CHINESE_RINGS_BOXES="ascii")
        with Terminal([binary, "--play", "-n", "3", "--no-save"], env=env) as term:
            term.expect(b"\x1b[J", 5)
            term.send(b"1")
            term.pump(0.3)
            term.send(b"q")
            check(term.wait(5) == 0, "GB18030 full screen: status %r" % term.status)
            raw = term.output
        try:
            text = raw.decode("gb18030")
        except UnicodeDecodeError as error:
            raise AssertionError("the GB18030 full screen is not GB18030: %s" % error) from None
        check(raw.decode("utf-8", "replace") != text, "the GB18030 full screen went out in UTF-8")
        for sentence in ("九连环", "步数：0", LANGUAGES["zh_CN"]["left"], "\x1b[?1049l"):
            check(sentence in text, "GB18030 full screen: no %r in %r" % (sentence, text[-300:]))


CASES = {name[5:]: case for name, case in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv))
