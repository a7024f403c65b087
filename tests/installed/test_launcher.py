"""The installed launcher starts the installed program the way a desktop
does: GLib's `gio launch` reads the entry, finds its Exec on PATH and starts
it apart from itself. The window is Form1, of the installed executable, under
the class the entry names (docks group it under the launcher by it), and the
entry's icon is installed; closed, the program ends. Run with
PICTUREDEMO_PROGRAM naming the installed program (debian/tests/x11)."""

import os
import subprocess

import pytest

from harness import processes, wait
from harness.program import PROGRAM

SERVERS = ("x11",)
LAUNCHER = "/usr/share/applications/PictureDemo.desktop"


def test_launcher_starts_the_installed_program(server, started, tmp_path):
    if not os.environ.get("PICTUREDEMO_PROGRAM"):
        pytest.skip("for the installed package: PICTUREDEMO_PROGRAM names no installed program")
    assert os.path.isfile(LAUNCHER), f"no launcher {LAUNCHER}: the package is not installed"
    entry = open(LAUNCHER, encoding="utf-8").read().splitlines()
    key = dict(line.split("=", 1) for line in entry if "=" in line and not line.startswith("#"))
    assert os.path.isfile(f"/usr/share/icons/hicolor/32x32/apps/{key['Icon']}.png")
    # The program inherits gio's output: into pipes, reading them to their
    # end would wait for the program's.
    errors = tmp_path / "gio.stderr"
    with open(errors, "w") as stderr:
        launched = subprocess.run(["gio", "launch", LAUNCHER], stdout=subprocess.DEVNULL, stderr=stderr,
                                  env=dict(os.environ, DISPLAY=server.display))
    assert launched.returncode == 0, f"gio launch: {errors.read_text()}"
    # Not a child of the check: its end is watched, its status is not to be had.
    handle = wait.until("window Form1", lambda: server.windows(None, "Form1"))[0]
    pid = int(server.x("xdotool", "getwindowpid", str(handle)))
    started.adopt(pid)
    assert os.readlink(f"/proc/{pid}/exe") == PROGRAM
    wm_class = server.x("xprop", "-id", str(handle), "WM_CLASS").split('", "')[-1].rstrip('"')
    assert wm_class == key["StartupWMClass"]
    server.activate(handle)
    server.key("alt+F4")
    wait.until("the launched program to end", lambda: not processes.alive(pid))
