"""X11: a private Xvfb (1024x768, 24 bits, 96 dpi) under the icewm window
manager. Windows are X windows, found by process and title; input goes
through the server as a user's would (xdotool); screenshots are the window's
client area as the screen shows it."""

import os
import re
import select
import subprocess

from . import wait
from .pictures import CONVERT, Image

ICEWM_PREFERENCES = os.path.join(os.path.dirname(__file__), "..", "icewm-preferences")
IMPORT = "/usr/bin/import"


def run(*argv, display=None, check=True):
    env = dict(os.environ, DISPLAY=display) if display else None
    return subprocess.run(argv, check=check, capture_output=True, text=True, env=env).stdout.strip()


def start_xvfb(processes, work, depth=24, dpi=96, size="1024x768"):
    """Starts an X server, returns its display (":N"). -noreset: a server
    resets whenever its last client leaves and refuses connections meanwhile,
    and Qt takes the screen's resolution from Xft.dpi, which a reset clears."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "ab")
    argv = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x{depth}", "-dpi", str(dpi),
            "-nolisten", "tcp", "-noreset"]
    if os.environ.get("PICTUREDEMO_EMULATOR"):
        # A program of another byte order speaks to the server in its own.
        argv.append("+byteswappedclients")
    server = processes.start(argv, stdout=log, stderr=log, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end, "rb") as reader:
        wait.until("display number from Xvfb", lambda: select.select([reader], [], [], 0)[0])
        number = reader.readline().decode().strip()
    assert number.isdigit(), f"Xvfb gave no display number: {number!r}"
    display = ":" + number
    if dpi != 96:
        subprocess.run(["xrdb", "-display", display, "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n",
                       text=True, check=True)
    return server, display


class X11:
    name = "x11"
    # How windows are shown: the checks that look at the protocol ask this,
    # not the server's name (Wine's windows are X windows too).
    windowing = "X11"

    def __init__(self, processes, depth=24, dpi=96, window_manager=True, size="1024x768"):
        self.processes = processes
        self.work = processes.folder("picturedemo-x11.")
        self.xvfb, self.display = start_xvfb(processes, self.work, depth, dpi, size)
        os.makedirs(os.path.join(self.work, "runtime"), mode=0o700)
        if window_manager:
            icewm = os.path.join(self.work, "icewm")
            os.mkdir(icewm)
            log = open(os.path.join(self.work, "icewm.log"), "ab")
            processes.start(["icewm", "--config=" + ICEWM_PREFERENCES], stdout=log, stderr=log,
                            env=dict(os.environ, DISPLAY=self.display, ICEWM_PRIVCFG=icewm))
            wait.until("icewm on " + self.display, lambda: "window id #" in self.x(
                "xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK", check=False))

    def x(self, *argv, check=True):
        return run(*argv, display=self.display, check=check)

    def environment(self, program):
        # Qt takes a Wayland compositor first: none may be named.
        return {"DISPLAY": self.display, "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
                "WAYLAND_DISPLAY": None, "XDG_SESSION_TYPE": None, "QT_QPA_PLATFORM": None}

    def end(self, how):
        """The server ended by the signal HOW. One killed outright leaves its
        socket behind; that goes too, unless another server answers there."""
        self.xvfb.send_signal(how)
        wait.until(f"end of the X server on {self.display}", lambda: self.xvfb.poll() is not None)
        socket = "/tmp/.X11-unix/X" + self.display[1:]
        if os.path.exists(socket) and subprocess.run(["xdpyinfo", "-display", self.display],
                                                     capture_output=True).returncode != 0:
            os.remove(socket)

    @property
    def display_name(self):
        return self.display

    @staticmethod
    def device(rect):
        """A rectangle of logical pixels in the screen's: one to one here."""
        return rect

    # --- windows

    def windows(self, program, title):
        """Ids of the program's mapped windows titled exactly TITLE (xdotool
        matches without regard to case). PROGRAM None: any program's."""
        by_pid = [] if program is None else ["--pid", str(program.pid)]
        found = self.x("xdotool", "search", "--all", "--onlyvisible", *by_pid, "--name", f"^{title}$", check=False)
        return [int(line) for line in found.split()
                if self.x("xdotool", "getwindowname", line, check=False) == title]

    def info(self, window):
        text = self.x("xwininfo", "-id", str(getattr(window, "handle", window)))
        return dict(line.strip().split(": ", 1) for line in text.splitlines() if ": " in line)

    def size(self, window):
        info = self.info(window)
        return int(info["Width"]), int(info["Height"])

    def shown(self, window):
        try:
            return self.info(window).get("Map State") == "IsViewable"
        except subprocess.CalledProcessError:
            return False

    def focused(self, window):
        return self.x("xdotool", "getactivewindow", check=False) == str(getattr(window, "handle", window))

    def activate(self, window):
        self.x("xdotool", "windowactivate", "--sync", str(getattr(window, "handle", window)))
        wait.until(f"activation of window {window}", lambda: self.focused(window))

    def other_window(self, started):
        """A window of another program, away from the program's, to take the
        activation from it."""
        started.start(["xmessage", "-geometry", "+700+500", "-title", "Another program", "another program"],
                      env=dict(os.environ, DISPLAY=self.display))
        handle = wait.until("window of another program", lambda: self.windows(None, "Another program"))[0]
        return type("Other", (), {"handle": handle})()

    def minimise(self, window):
        """Asks the window manager to minimise it, and waits until it has
        left the screen: xdotool's own --sync returns at once without
        looking (3.20160805, in both releases)."""
        self.x("xdotool", "windowminimize", str(window.handle))
        wait.until(f"{window} minimised", lambda: not self.shown(window))

    # --- input

    def point_at(self, x, y):
        self.x("xdotool", "mousemove", str(x), str(y))

    def click(self, window, x, y, repeat=1):
        self.x("xdotool", "mousemove", "--window", str(window.handle), str(x), str(y),
               "click", "--repeat", str(repeat), "--delay", "80", "1")

    def key(self, name):
        self.x("xdotool", "key", "--clearmodifiers", X11_KEYS.get(name, name))

    def close(self, window):
        """As a user closes it: the window manager's Alt+F4."""
        self.activate(window)
        self.key("alt+F4")

    # --- title bars

    def title_bar(self, window, path):
        """The window manager's title bar over the window, as the screen
        shows it: the frame's width, from the frame's top to the client's."""
        root = int(re.search(r"Window id: (0x[0-9a-f]+)", self.x("xwininfo", "-root"))[1], 16)
        frame = window.handle
        while True:
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", self.x("xwininfo", "-children", "-id",
                                                                               str(frame)))[1], 16)
            if parent in (0, root):
                break
            frame = parent
        outer, inner = self.info(frame), self.info(window)
        x, y = int(outer["Absolute upper-left X"]), int(outer["Absolute upper-left Y"])
        height = int(inner["Absolute upper-left Y"]) - y
        self.x(IMPORT, "-silent", "-window", "root", "-crop", f"{outer['Width']}x{height}+{x}+{y}", "+repage",
               "png:" + path)

    def caption_as_drawn(self, dialog, owner, caption, started, path):
        """CAPTION as the window manager draws it on a window wide enough
        (another program's, active too): the middle of its title bar,
        trimmed to what is drawn there. The dialog is active again after."""
        reference = started.start(["xmessage", "-geometry", "600x60+300+400", "-title", caption, "reference"],
                                  env=dict(os.environ, DISPLAY=self.display))
        handle = wait.until("the reference window",
                            lambda: [found for found in self.windows(None, caption) if found != dialog.handle])[0]
        self.activate(handle)
        self.title_bar(type("Reference", (), {"handle": handle})(), path)
        subprocess.run([CONVERT, path, "-gravity", "center", "-crop", "300x14+0+0", "+repage", "-fuzz", "10%",
                        "-trim", "+repage", "png:" + path], check=True)
        started.stop(reference)
        self.activate(dialog)

    # --- screenshots

    def screenshot(self, window, path):
        self.x(IMPORT, "-silent", "-window", str(window.handle), "png:" + path)
        return Image.read(path)


# Keys by the harness's names where X's differ.
X11_KEYS = {"Alt+F4": "alt+F4"}
