"""What the Wayland start-up measurements (wayland_map_wait.py,
mutter_map_wait.py) share: their command line, and a program started,
reported on once it has settled, and always ended.
"""

import contextlib
import subprocess
import sys
import time


def parse(argv, usage, options):
    """[--NAME VALUE]... -- PROGRAM [ARGUMENT...]: returns the options (each
    converted by options[NAME], a (convert, default) pair) and the command."""
    values = {name: default for name, (_, default) in options.items()}
    i = 1
    while i < len(argv) and argv[i] != "--":
        name = argv[i][2:] if argv[i].startswith("--") else None
        if name not in options or i + 1 >= len(argv):
            sys.exit(f"usage: {usage}")
        values[name] = options[name][0](argv[i + 1])
        i += 2
    command = argv[i + 1:]
    if not command:
        sys.exit(f"usage: {usage}")
    return values, command


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


@contextlib.contextmanager
def started(command, **popen):
    """The program, running; ended however the measurement ends."""
    child = subprocess.Popen(command, **popen)
    try:
        yield child
    finally:
        child.terminate()
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


def report(child, fields, settle_ms):
    """Prints the fields and the program's resident memory once it has
    settled, as one line of name=value pairs, as map_wait does."""
    time.sleep(settle_ms / 1e3)
    fields.append(f"rss_started_kib={resident_kib(child.pid)}")
    print(" ".join(fields), flush=True)
