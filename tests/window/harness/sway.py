"""Wayland: a private headless sway (scripts/headless-sway.sh), which draws
windows' decorations itself. sway reports every window it shows (swaymsg -t
get_tree): its app_id, title, process, focus and where its content lies, in
logical pixels. The pointer goes through sway's seat commands, keys through
the virtual keyboard of the VNC viewer kept connected; screenshots are grim's
of the output."""

import json
import math
import os
import subprocess
from contextlib import contextmanager

from . import shell, wait
from .compositor import Compositor
from .pictures import CONVERT, Image, Rect


def _views(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from _views(child)
    if node.get("pid"):
        yield node


class Sway(Compositor):
    name = "sway"

    def __init__(self, started):
        self.started = started
        self.work = started.folder("picturedemo-sway.")
        self.scale = 1
        self.started_compositor(os.path.join(self.work, "compositor"))
        # The program runs in a runtime directory of its own (Qt wants one
        # owned by its user), where the compositor's socket is linked.
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.socket_name = os.path.basename(self.socket)
        os.symlink(self.socket, os.path.join(runtime, self.socket_name))
        self.runtime = runtime

    def started_compositor(self, folder):
        values = shell.start(self.started, "headless-sway.sh", "start_compositor", folder,
                             ["COMPOSITOR_KEYS", "COMPOSITOR_SOCKET", "COMPOSITOR_IPC"],
                             ["COMPOSITOR_PID", "COMPOSITOR_VNC_PID", "COMPOSITOR_VIEWER_PID"],
                             "COMPOSITOR_PROBLEM")
        self.keys, self.socket, self.ipc = (values[name] for name in
                                            ("COMPOSITOR_KEYS", "COMPOSITOR_SOCKET", "COMPOSITOR_IPC"))
        self.pid = int(values["COMPOSITOR_PID"])

    def environment(self, program):
        return {"WAYLAND_DISPLAY": self.socket_name, "XDG_RUNTIME_DIR": self.runtime, "DISPLAY": None,
                "QT_QPA_PLATFORM": None, "XDG_SESSION_TYPE": None}

    def swaymsg(self, *arguments):
        return subprocess.run(["swaymsg", "-s", self.ipc, *arguments], check=True, capture_output=True,
                              text=True).stdout

    # --- windows

    def views(self):
        return list(_views(json.loads(self.swaymsg("-t", "get_tree", "-r"))))

    def view(self, window):
        for view in self.views():
            if view["id"] == window.handle:
                return view
        raise LookupError(f"{window} is not on the compositor")

    def windows(self, program, title):
        return [view["id"] for view in self.views()
                if (program is None or view["pid"] == program.pid) and view.get("name") == title]

    def rect(self, window):
        """Where the window's content lies on the output, in logical pixels."""
        view = self.view(window)
        outer, inner = view["rect"], view["window_rect"]
        return Rect(inner["width"], inner["height"], outer["x"] + inner["x"], outer["y"] + inner["y"])

    def size(self, window):
        rect = self.rect(window)
        return rect.width, rect.height

    def app_id(self, window):
        return self.view(window).get("app_id")

    def shown(self, window):
        return any(view["id"] == window.handle for view in self.views())

    def focused(self, window):
        return self.view(window)["focused"]

    def activate(self, window):
        self.swaymsg(f"[con_id={window.handle}]", "focus")
        wait.until(f"focus on {window}", lambda: self.focused(window))

    # --- input

    def point_at(self, x, y):
        self.swaymsg("seat", "-", "cursor", "set", str(x), str(y))

    def click(self, window, x, y, repeat=1):
        rect = self.rect(window)
        self.point_at(rect.x + x, rect.y + y)
        for _ in range(repeat):
            self.swaymsg("seat", "-", "cursor", "press", "button1")
            self.swaymsg("seat", "-", "cursor", "release", "button1")

    def key(self, name):
        with open(self.keys, "w") as keys:
            print(name, file=keys)

    def close(self, window):
        """As the compositor closes it (its kill command)."""
        self.swaymsg(f"[con_id={window.handle}]", "kill")

    # --- title bars

    def title_bar(self, window, path):
        """sway's title bar over the floating window, as the output shows it."""
        bar = self.view(window)["deco_rect"]
        subprocess.run(["grim", "-s", str(self.scale), "-g", f"{bar['x']},{bar['y']} {bar['width']}x{bar['height']}",
                        path], check=True, env=self.client_environment())

    def caption_as_drawn(self, dialog, owner, caption, started, path):
        """CAPTION as sway draws it over a wider window: the dialog's owner,
        titled so for the while and focused as the dialog was, its bar
        inside the border trimmed to what is drawn there. The dialog has the
        focus again after."""
        self.swaymsg(f"[con_id={owner.handle}]", "title_format", caption)
        self.activate(owner)
        self.title_bar(owner, path)
        self.swaymsg(f"[con_id={owner.handle}]", "title_format", "%title")
        self.activate(dialog)
        subprocess.run([CONVERT, path, "-shave", "2x2", "+repage", "-fuzz", "10%", "-trim", "+repage", "png:" + path],
                       check=True)

    # --- screenshots

    def device(self, rect):
        """A rectangle of logical pixels in device pixels at the output's
        scale: each edge where the output has it, rounded as wlroots rounds
        the edges of what it shows (halves up)."""
        def edge(value):
            return math.floor(self.scale * value + 0.5)
        left, top = edge(rect.x), edge(rect.y)
        return Rect(edge(rect.x + rect.width) - left, edge(rect.y + rect.height) - top, left, top)

    def screenshot(self, window, path):
        """The window's content as the output shows it, in device pixels; at
        a fractional scale the whole output cut to it, since grim's own
        region would be rounded there."""
        rect = self.rect(window)
        if self.scale == int(self.scale):
            subprocess.run(["grim", "-s", str(self.scale), "-g", f"{rect.x},{rect.y} {rect.width}x{rect.height}", path],
                           check=True, env=self.client_environment())
            return Image.read(path)
        subprocess.run(["grim", "-o", "HEADLESS-1", path], check=True, env=self.client_environment())
        return Image.read(path).crop(self.device(rect))

    def client_environment(self):
        return dict(os.environ, WAYLAND_DISPLAY=self.socket, XDG_RUNTIME_DIR=self.runtime)

    @contextmanager
    def scaled(self, scale):
        """The output at SCALE for the while, its mode grown with it so that
        it stays 1024x768 logical pixels; windows shown meanwhile open at it.
        At a fractional scale sway's nearest-neighbour filter copies a buffer
        as large as the window is in device pixels pixel for pixel."""
        def set_scale(value, scale_filter):
            self.scale = value
            mode = self.device(Rect(1024, 768))
            self.swaymsg("output", "HEADLESS-1", "mode", f"{mode.width}x{mode.height}", "scale", str(value),
                         "scale_filter", scale_filter)
        set_scale(scale, "nearest" if scale != int(scale) else "smart")
        try:
            yield
        finally:
            set_scale(1, "smart")
