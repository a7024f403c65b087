"""Log-off: under an X session manager (xsm), the session shut down with a
checkpoint (the program is asked to save itself, then told to die) or at once
(told to die) ends the program with exit status 0, without a question and
with nothing on standard error. xsm is driven as a user would: a press on its
Shutdown menu button, a release on the menu's entry, and for a checkpoint a
session name typed into its dialog (the places clicked are those of xsm's
fixed layout). On Windows, the end of the session (WM_QUERYENDSESSION, then
WM_ENDSESSION) ends it the same way, also while the error dialog is up: the
program ends on its own, before Windows (here Wine) would end it."""

import os
import re
import pathlib
import subprocess
import tempfile
import time

import pytest

from harness import wait
from harness.program import Window

SERVERS = ("x11", "wine")


def menu(server, manager):
    """xsm's menu: the largest mapped override-redirect window of xsm's
    client (its windows share the id's upper bits)."""
    base, largest = manager & ~0x1FFFFF, None
    for line in server.x("xwininfo", "-root", "-children").splitlines():
        found = re.match(r"\s+(0x[0-9a-f]+)", line)
        if not found or int(found[1], 16) & ~0x1FFFFF != base:
            continue
        try:
            info = server.info(int(found[1], 16))
        except subprocess.CalledProcessError:
            continue
        if info.get("Override Redirect State") == "yes" and info.get("Map State") == "IsViewable":
            area = int(info["Width"]) * int(info["Height"])
            if area > 100 and (largest is None or area > largest[0]):
                largest = (area, info)
    return largest and largest[1]


def registered(server, window):
    # Qt puts the client id xsm gave it on the client leader its windows name.
    leader = re.search(r"window id # (0x[0-9a-f]+)", server.x("xprop", "-id", str(window.handle), "WM_CLIENT_LEADER",
                                                             check=False))
    return leader and '= "' in server.x("xprop", "-id", leader[1], "SM_CLIENT_ID", check=False)


@pytest.mark.servers("x11")
@pytest.mark.parametrize("entry, how", [(1, "with-checkpoint"), (2, "immediately")])
def test_log_off_ends_it(server, launch, started, entry, how):
    # The session's home is short-named: xsm puts the paths under it into
    # socket addresses, which a deep build folder (a package build's) makes
    # too long for it to start.
    with tempfile.TemporaryDirectory(prefix="picturedemo-logoff-") as folder:
        log_off(server, launch, started, entry, pathlib.Path(folder))


def log_off(server, launch, started, entry, home):
    (home / "runtime").mkdir(parents=True, mode=0o700)
    # xsm starts the session's default clients from here; this one only
    # tells the check where the session manager listens.
    (home / ".xsmstartup").write_text(f"sh -c 'echo \"$SESSION_MANAGER\" > {home}/address'\n")
    session = dict(os.environ, DISPLAY=server.display, HOME=str(home), XDG_RUNTIME_DIR=str(home / "runtime"))
    xsm = started.start(["xsm"], env=dict(session, SM_SAVE_DIR=str(home)))
    address = wait.until("the session manager's address", lambda: (home / "address").read_text().strip())
    program = launch(environment={"HOME": str(home), "XDG_RUNTIME_DIR": str(home / "runtime"),
                                  "SESSION_MANAGER": address})
    window = program.window(focused=False)
    wait.until("registration of the program with xsm", lambda: registered(server, window))

    manager = Window(program, wait.until("xsm's window", lambda: server.windows(None, "xsm: Default"))[0])
    server.activate(manager)
    # Shutdown is the lower right of xsm's four buttons; the press pops its
    # menu up, the release on an entry chooses it.
    server.x("xdotool", "mousemove", "--window", str(manager.handle), "142", "48", "mousedown", "1")
    shown = wait.until("xsm's shutdown menu", lambda: menu(server, manager.handle))
    x, y = int(shown["Absolute upper-left X"]), int(shown["Absolute upper-left Y"])
    server.x("xdotool", "mousemove", str(x + int(shown["Width"]) // 2),
             str(y + int(shown["Height"]) * (2 * entry - 1) // 4))
    time.sleep(0.2)
    server.x("xdotool", "mouseup", "1")
    if entry == 1:
        # A checkpoint asks first for the name to save the session under.
        dialog = Window(program, wait.until("xsm's dialog", lambda: server.windows(None, "Shutdown"))[0])
        server.activate(dialog)
        server.click(dialog, 177, 17)
        server.x("xdotool", "type", "--delay", "20", "logoff-test")
        # Its Shutdown button, at the bottom left.
        server.click(dialog, 52, 137)
    program.ends_quietly()
    window.wait_gone()
    # xsm ends once its last client has gone.
    wait.until("the end of xsm", lambda: xsm.poll() is not None)


@pytest.mark.servers("wine")
@pytest.mark.parametrize("state", ["idle", "dialog"])
def test_end_of_the_windows_session_ends_it(server, launch, test_program, state):
    program = launch(test_program("PictureDemoWithoutPicture") if state == "dialog" else None)
    windows = [program.window()]
    if state == "dialog":
        program.key("Return")
        windows.append(program.window("Picturedemo"))
    assert server.end_session() == [], "the program did not end on its own: Wine ended it"
    program.ends_quietly()
    for window in windows:
        window.wait_gone()
