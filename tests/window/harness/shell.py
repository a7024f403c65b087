"""The headless compositors are started by the shell helpers in scripts/,
which bench/run uses too: this runs one of their start functions and hands
back the variables it sets, its processes adopted by the check."""

import os
import shlex
import subprocess

from . import wait
from .pictures import SOURCE_DIR


def start(started, script, function, folder, names, pids, problem):
    """Sources scripts/SCRIPT, runs FUNCTION FOLDER LIMIT, and returns the
    values of NAMES; the processes whose ids PIDS name are adopted. Fails with
    the variable PROBLEM's text if the function does."""
    code = (f"source {shlex.quote(os.path.join(SOURCE_DIR, 'scripts', script))}\n"
            f"if ! {function} {shlex.quote(folder)} {int(wait.LIMIT)}; then\n"
            f"  for pid in {' '.join('${' + pid + '}' for pid in pids)}; do kill -KILL $pid 2>/dev/null; done\n"
            f"  echo \"${problem}\" >&2; exit 1\nfi\n"
            + "".join(f"printf '%s\\0' \"${{{name}[*]}}\"\n" for name in [*pids, *names]))
    result = subprocess.run(["bash", "-c", code], capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{function}: {result.stderr.strip()}")
    values = result.stdout.split("\0")
    for pid in values[:len(pids)]:
        if pid:
            started.adopt(pid)
    return dict(zip([*pids, *names], values))
