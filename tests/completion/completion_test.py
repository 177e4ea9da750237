#!/usr/bin/env python3
"""The shell completions, each loaded by its real shell the way an installed
one is: what a few partial command lines complete to.

bash sources the file and calls its function with the words bash would give
it; zsh finds it on its fpath through compinit and completes at a Tab in an
interactive shell in a pseudo-terminal, each match caught as it is offered;
fish finds it in a vendor_completions.d of XDG_DATA_DIRS, once a
chinese-rings is on PATH, and answers `complete -C`.

Usage: completion_test.py bash|zsh|fish COMPLETION_FILE
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

ALL_OPTIONS = ("-n --rings -u --up -f --from -t --to -d --delay -s --step -p --play -2 --double -c --continue --no-mouse --plain "
               "--save --no-save -h --help -V --version").split()

# The line as typed, up to the cursor, what must be offered, and where a
# shell's own way differs, what it offers instead.
CASES = (
    ("chinese-rings ", ALL_OPTIONS, {"fish": []}),  # fish offers options once a word starts with -
    ("chinese-rings -", ALL_OPTIONS, {}),
    ("chinese-rings --r", ["--rings"], {}),
    ("chinese-rings --p", ["--play", "--plain"], {}),
    ("chinese-rings --pla", ["--play", "--plain"], {}),
    ("chinese-rings --pl", ["--play", "--plain"], {}),
    ("chinese-rings -n ", [str(n) for n in range(1, 13)], {}),
    ("chinese-rings --rings=1", ["1", "10", "11", "12"], {}),
    ("chinese-rings --from ", ["1111111", "0000000"], {}),
    ("chinese-rings -n 4 --from ", ["1111", "0000"], {}),
    ("chinese-rings -n 012 -t ", ["1" * 12, "0" * 12], {}),
    ("chinese-rings -n4 -t 0", ["0000"], {}),
    ("chinese-rings --from=0110 --to=", ["1111", "0000"], {}),
    ("chinese-rings --to 010 -f ", ["111", "000"], {}),
    ("chinese-rings -n 13 --from ", [], {}),
    ("chinese-rings -u --d", ["--delay", "--double"], {}),
    ("chinese-rings -u --do", ["--double"], {}),
    ("chinese-rings --co", ["--continue"], {}),
    ("chinese-rings --n", ["--no-mouse", "--no-save"], {}),
    ("chinese-rings --no-s", ["--no-save"], {}),
    ("chinese-rings --s", ["--step", "--save"], {}),
    ("chinese-rings -p --save --n", ["--no-mouse"], {"bash": ["--no-mouse", "--no-save"],
                                                     "fish": ["--no-mouse", "--no-save"]}),
    ("chinese-rings --delay ", ["0", "100", "250", "500", "1000"], {}),
)


def normalized(line, offered):
    """The offered words without what only says how they are written: a
    description after a tab, the "--option=" of the word being completed, an
    option's trailing "="."""
    word = line.split(" ")[-1]
    prefix = word[:word.index("=") + 1] if word.startswith("--") and "=" in word else ""
    words = []
    for candidate in offered:
        candidate = candidate.split("\t")[0]
        if prefix and candidate.startswith(prefix):
            candidate = candidate[len(prefix):]
        if candidate:
            words.append(candidate.rstrip("="))
    return sorted(words)


def bash_words_of(line):
    """The line split as bash splits it for completion: at blanks, and '=' a word of its own."""
    words = re.findall(r"[^\s=]+|=", line)
    if line.endswith(" ") or not words:
        words.append("")
    return words


def bash_completions(script, lines):
    registered = subprocess.run(["bash", "--norc", "--noprofile", "-c", 'source "$0"; complete -p chinese-rings',
                                 script], capture_output=True, text=True)
    if "-F _chinese_rings" not in registered.stdout:
        raise SystemExit("FAILED: not registered for chinese-rings: %r" % registered.stdout)
    program = ('source "$0"; COMP_LINE="$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
               '_chinese_rings; printf "%s\\n" "${COMPREPLY[@]}"')
    for line in lines:
        run = subprocess.run(["bash", "--norc", "--noprofile", "-c", program, script, line] + bash_words_of(line),
                             capture_output=True, text=True, check=True)
        yield run.stdout.split("\n")


# Run in the interactive zsh: the completion found through compinit, and Tab
# bound to a widget that completes with every match written to a file
# (compadd -A gives the matches for the word without adding them), then a
# closing line.
ZSH_SETUP = r'''
PS1='%% '
fpath=(%(functions)s $fpath); autoload -Uz compinit; compinit -u -d %(folder)s/zcompdump
compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a hits; builtin compadd -A hits "$@"; print -rl -- $hits >> %(matches)s
}
capture-matches() { : >| %(matches)s; zle complete-word; print -r -- '-- done' >> %(matches)s; }
zle -N capture-matches; bindkey '^I' capture-matches
print -r -- ${_comps[chinese-rings]} ready
'''


def read_until(master, done, timeout):
    seen = b""
    deadline = time.monotonic() + timeout
    while not done(seen):
        if time.monotonic() > deadline:
            raise SystemExit("FAILED: zsh did not answer; it showed %r" % seen[-500:])
        if select.select([master], [], [], 0.05)[0]:
            seen += os.read(master, 65536)
    return seen


def zsh_completions(script, lines):
    with tempfile.TemporaryDirectory() as folder:
        functions = os.path.join(folder, "functions")
        os.mkdir(functions)
        shutil.copy(script, os.path.join(functions, "_chinese-rings"))
        matches = os.path.join(folder, "matches")
        master, slave = pty.openpty()
        shell = subprocess.Popen(["zsh", "-f", "-i"], stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
                                 env=dict(os.environ, HOME=folder, TERM="dumb"))
        os.close(slave)
        try:
            os.write(master, (ZSH_SETUP % {"functions": functions, "folder": folder, "matches": matches}).encode())
            shown = read_until(master, lambda seen: re.search(rb"\n(\S*) ready", seen), 30)
            if b"_chinese-rings ready" not in shown:
                raise SystemExit("FAILED: compinit did not take _chinese-rings for chinese-rings: %r" % shown[-300:])
            for line in lines:
                if os.path.exists(matches):
                    os.unlink(matches)
                os.write(master, line.encode() + b"\t")

                def captured(_):
                    if not os.path.exists(matches):
                        return False
                    with open(matches) as found:
                        return found.read().endswith("-- done\n")
                read_until(master, captured, 20)
                with open(matches) as found:
                    yield found.read().split("\n")[:-2]
                os.write(master, b"\x15")  # kill the whole line for the next one
        finally:
            shell.kill()
            shell.wait()
            os.close(master)


def fish_completions(script, lines):
    with tempfile.TemporaryDirectory() as folder:
        vendor = os.path.join(folder, "fish", "vendor_completions.d")
        os.makedirs(vendor)
        shutil.copy(script, os.path.join(vendor, "chinese-rings.fish"))
        # fish loads a command's completion only once the command is found.
        program = os.path.join(folder, "bin", "chinese-rings")
        os.makedirs(os.path.dirname(program))
        with open(program, "w") as stand_in:
            stand_in.write("#!/bin/sh\n")
        os.chmod(program, 0o755)
        env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=folder, XDG_DATA_DIRS=folder + ":/usr/share",
                   PATH=os.path.dirname(program) + os.pathsep + os.environ["PATH"])
        for line in lines:
            # Not --no-config: fish's own configuration sets its completion path.
            run = subprocess.run(["fish", "-c", "complete -C $argv[1]", line],
                                 capture_output=True, text=True, check=True, env=env, cwd=folder)
            if run.stderr:
                raise SystemExit("FAILED: fish said %r" % run.stderr)
            yield run.stdout.split("\n")


def main(shell, script):
    if not shutil.which(shell):
        print("FAILED: %s not found; tools/install-deps installs it" % shell)
        return 1
    complete = {"bash": bash_completions, "zsh": zsh_completions, "fish": fish_completions}[shell]
    failures = 0
    lines = [line for line, _, _ in CASES]
    for (line, wanted, differences), offered in zip(CASES, complete(os.path.abspath(script), lines)):
        wanted = sorted(differences.get(shell, wanted))
        got = normalized(line, offered)
        if got != wanted:
            print("FAILED: %s: %r completes to %r, wanted %r" % (shell, line, got, wanted))
            failures += 1
    if not failures:
        print("passed: %s, %d command lines" % (shell, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
