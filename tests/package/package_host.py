"""What the package tests share about the machine they install on: whether
the package is installed, and the lock held while one of them installs it."""

import fcntl
import os
import subprocess
import tempfile


def installed():
    status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", "chinese-rings"], capture_output=True, text=True)
    return "ok installed" in status.stdout


def package_lock():
    """Held while a test installs the package on this machine: ctest's RESOURCE_LOCK keeps the tests of one run
    apart, this the runs of several checkouts on one machine."""
    lock = open(os.path.join(tempfile.gettempdir(), "chinese-rings-package-test.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    return lock
