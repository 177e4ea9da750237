"""A program on a pseudo-terminal of its own, driven from the master side."""
import fcntl
import os
import resource
import atexit
import select
import shutil
import signal
import struct
import tempfile
import termios
import time

HANDED_DOWN = (signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE, signal.SIGXFSZ,
               signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU,
               signal.SIGCONT, signal.SIGCHLD)
CLEAR = b"\x1b[H\x1b[2J"


class Failure(Exception):
    pass


_state_home = None


def state_home():
    """A home and state folder of this test's own, so that no game it plays
    is saved in the real one, or finds a game saved there."""
    global _state_home
    if _state_home is None:
        _state_home = tempfile.mkdtemp(prefix="rings-home-")
        atexit.register(shutil.rmtree, _state_home, True)
    return _state_home


def test_environment(env=None):
    """env (or ours) with HOME and XDG_STATE_HOME in the test's own folder,
    unless env names a state folder of the test's own."""
    env = dict(os.environ if env is None else env)
    if env.get("XDG_STATE_HOME") in (None, os.environ.get("XDG_STATE_HOME")):
        env["HOME"] = state_home()
        env["XDG_STATE_HOME"] = os.path.join(state_home(), "state")
    return env


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_cases(cases, argv, take_rest=lambda rest: None):
    """A file of cases as CTest runs it: --list names them; BINARY CASE [MORE...] runs one, after
    take_rest has the arguments past CASE."""
    if argv[1:] == ["--list"]:
        print(";".join(cases))
        return 0
    binary, name = os.path.abspath(argv[1]), argv[2]
    take_rest(argv[3:])
    try:
        cases[name](binary)
    except Failure as failure:
        print("FAILED %s: %s" % (name, failure))
        return 1
    print("passed %s" % name)
    return 0


def cpu_seconds(pid):
    """CPU time that process pid has used so far, user and system together."""
    try:
        with open("/proc/%d/schedstat" % pid) as schedstat:
            return int(schedstat.read().split()[0]) / 1e9
    except OSError:
        return 0.0


class Terminal:
    """A program on a new pseudo-terminal; the test holds the master side."""

    def __init__(self, argv, ignore=(), env=None, size=(80, 24)):
        env = test_environment(env)
        self.master, self.slave = os.openpty()
        self.resize(*size)
        self.before = termios.tcgetattr(self.slave)
        self.chunks = []
        self.status = None
        self.usage = None
        self.ended_at = None
        # The child says when it calls exec, on a pipe that the exec closes.
        reader, writer = os.pipe2(os.O_CLOEXEC)
        self.pid = os.fork()
        if self.pid == 0:
            self._child(argv, ignore, env, writer)
        os.close(writer)
        with os.fdopen(reader, "rb") as clock:
            stamp = clock.read()
        self.started = int(stamp) / 1e9 if stamp else time.monotonic()
        self.cpu_before_exec = cpu_seconds(self.pid)

    def _child(self, argv, ignore, env, clock):
        try:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(self.slave, fd)
            os.closerange(3, clock)
            os.closerange(clock + 1, 256)
            # Whatever the test runner ignores or blocks is not handed down.
            for number in HANDED_DOWN:
                signal.signal(number, signal.SIG_DFL)
            for number in ignore:
                signal.signal(number, signal.SIG_IGN)
            signal.pthread_sigmask(signal.SIG_SETMASK, [])
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            os.write(clock, b"%d" % time.monotonic_ns())
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)

    @property
    def output(self):
        return b"".join(data for _, data in self.chunks)

    def resize(self, columns, lines):
        """Sets the terminal's size; the kernel tells the program by SIGWINCH."""
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))

    def settings(self):
        return termios.tcgetattr(self.slave)

    def pump(self, seconds):
        """Reads what the program writes for up to `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.master], [], [], max(left, 0))
            if ready:
                self.chunks.append((time.monotonic(), os.read(self.master, 65536)))
            if left <= 0:
                return
            self.poll()

    def poll(self):
        if self.status is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                self.usage = usage
                self.ended_at = time.monotonic()
        return self.status

    def expect(self, pattern, seconds, start=0):
        """Waits until `pattern` has been written; returns where it ends."""
        deadline = time.monotonic() + seconds
        while True:
            found = self.output.find(pattern, start)
            if found >= 0:
                return found + len(pattern)
            check(time.monotonic() < deadline,
                  "no %r within %.1f s; last output %r" % (pattern, seconds, self.output[-200:]))
            self.pump(0.05)

    def expect_frames(self, count, seconds):
        """Waits until `count` frames have been cleared onto the screen."""
        deadline = time.monotonic() + seconds
        while self.output.count(CLEAR) < count:
            check(time.monotonic() < deadline, "%d frames did not arrive in %.1f s" % (count, seconds))
            self.pump(0.05)
        self.pump(0.05)

    def send(self, data):
        os.write(self.master, data)

    def wait(self, seconds):
        """Waits for the program to end; returns its status, -N for signal N."""
        deadline = time.monotonic() + seconds
        while self.poll() is None:
            check(time.monotonic() < deadline, "still running %.1f s later" % seconds)
            self.pump(0.02)
        self.pump(0.05)
        return self.status

    def arrival(self, offset):
        """When the byte at `offset` reached the screen."""
        seen = 0
        for moment, data in self.chunks:
            seen += len(data)
            if seen > offset:
                return moment
        raise Failure("offset %d never written" % offset)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)


