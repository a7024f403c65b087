"""Processes a check starts, each in a process group of its own, and all of
them ended when the check ends: by SIGTERM, then SIGKILL for one that lingers.
"""

import os
import shutil
import signal
import subprocess
import tempfile

from . import wait


def alive(pid):
    """Running and not yet a zombie (a zombie still answers kill -0)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(") ", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def describe(pid):
    """Where a process stands, for a failed check: a wait that ran out may
    have met a program that hangs, one that is busy, or one that has gone."""
    if not alive(pid):
        return f"process {pid} has ended"
    lines = [f"process {pid} is running"]
    for task in sorted(os.listdir(f"/proc/{pid}/task")):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                fields = stat.read().rsplit(") ", 1)[1].split()
            with open(f"/proc/{pid}/task/{task}/wchan") as wchan:
                sleeping_in = wchan.read()
            lines.append(f"  thread {task}: state {fields[0]} utime {fields[11]} stime {fields[12]} {sleeping_in}")
        except OSError:
            pass
    return "\n".join(lines)


class Processes:
    """The processes of one check."""

    def __init__(self):
        self._started = []  # Popen objects, bare process ids or functions
        self._folders = []

    def folder(self, prefix):
        """A new folder in the temporary folder, removed once the processes
        that use it have ended."""
        path = tempfile.mkdtemp(prefix=prefix)
        self._folders.append(path)
        return path

    def start(self, argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **options):
        process = subprocess.Popen(argv, stdout=stdout, stderr=stderr, stdin=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self._started.append(process)
        return process

    def on_stop(self, function):
        """FUNCTION called when the processes are ended, in its turn: after
        those started later, before those started earlier (a server's own
        way to end what it started)."""
        self._started.append(function)

    def adopt(self, pid):
        """A process started elsewhere (a shell helper's, disowned) that this
        check must end."""
        self._started.append(int(pid))

    def stop(self, process, how=signal.SIGTERM, limit=2.5):
        """Ends it and its group: HOW first, SIGKILL if it is still there
        after LIMIT seconds."""
        pid = process if isinstance(process, int) else process.pid
        for sig in (how, signal.SIGKILL):
            for kill in (os.killpg, os.kill):
                try:
                    kill(pid, sig)
                except (ProcessLookupError, PermissionError):
                    pass
            if wait.within(limit, lambda: not self._running(process)):
                break
        if process in self._started:
            self._started.remove(process)

    @staticmethod
    def _running(process):
        if isinstance(process, int):
            return alive(process)
        return process.poll() is None

    def stop_all(self):
        for process in reversed(list(self._started)):
            if callable(process):
                self._started.remove(process)
                process()
            else:
                self.stop(process)
        for path in self._folders:
            shutil.rmtree(path, ignore_errors=True)


def wait_for_exit(process, limit=None):
    """The exit status of a process started here, once it has ended."""
    wait.until(f"exit of process {process.pid}", lambda: process.poll() is not None, limit)
    return process.returncode
