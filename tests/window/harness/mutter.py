"""Wayland: a private headless GNOME compositor (scripts/headless-mutter.sh),
which leaves decorations to each window: Qt draws its own. mutter tells
nobody outside GNOME Shell which windows it shows, so the program's side of
the conversation is read instead: it runs with WAYLAND_DEBUG=client, and
SurfaceCapture (preloaded) writes each buffer it commits. Input goes through
the seat from mutter's remote-desktop interface (mutter-seat.py)."""

import itertools
import os

from . import protocol, shell, wait
from .compositor import Compositor
from .pictures import LAYOUT, Image, Rect
from .program import of_the_build

SEAT = os.path.join(os.path.dirname(__file__), "..", "mutter-seat.py")
KEYS = {"Alt+F4": "Alt_L+F4"}


class Mutter(Compositor):
    name = "mutter"

    def __init__(self, started, folder=None):
        self.started = started
        self.work = started.folder("picturedemo-mutter.")
        values = shell.start(started, "headless-mutter.sh", "start_mutter", os.path.join(self.work, "compositor"),
                             ["MUTTER_SOCKET", "MUTTER_BUS", "AS_MUTTER_USER"], ["MUTTER_BUS_PID", "MUTTER_PID"],
                             "MUTTER_PROBLEM")
        self.socket, self.pid = values["MUTTER_SOCKET"], int(values["MUTTER_PID"])
        self.bus, self.as_user = values["MUTTER_BUS"], values["AS_MUTTER_USER"].split()
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        os.symlink(self.socket, os.path.join(runtime, os.path.basename(self.socket)))
        self.runtime = runtime
        self.commands = itertools.count(1)
        self.start_seat()

    def start_seat(self):
        """The seat's helper runs as mutter's user, the only one its D-Bus
        session lets in."""
        seat = os.path.join(self.work, "seat")
        os.mkdir(seat, 0o700)
        self.fifo, self.replies = os.path.join(seat, "commands"), os.path.join(seat, "replies")
        os.mkfifo(self.fifo)
        open(self.replies, "w").close()
        if self.as_user:
            for path in (seat, self.fifo, self.replies):
                os.chown(path, 65534, 65534)
        log = open(os.path.join(seat, "log"), "ab")
        self.started.start([*self.as_user, "/usr/bin/python3", SEAT, self.fifo, self.replies], stdout=log,
                           stderr=log, env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.bus))
        wait.until("pointer and keyboard on mutter's seat", lambda: "ready\n" in self.read_replies())

    def read_replies(self):
        with open(self.replies) as replies:
            return replies.read()

    def seat(self, *command):
        """COMMAND carried out by the seat's helper before this returns."""
        number = f"{os.getpid()}.{next(self.commands)}"
        with open(self.fifo, "w") as fifo:
            print(number, *command, file=fifo)

        def reply():
            return next((line for line in self.read_replies().splitlines() if line.startswith(number + " ")), None)
        answer = wait.until(f"answer from mutter's seat to {command}", reply)
        assert answer == f"{number} ok", f"mutter's seat, {command}: {answer}"

    def environment(self, program):
        preload = of_the_build("libSurfaceCapture.so")
        os.makedirs(program.surfaces, exist_ok=True)
        return {"WAYLAND_DISPLAY": os.path.basename(self.socket), "XDG_RUNTIME_DIR": self.runtime,
                "WAYLAND_DEBUG": "client", "LD_PRELOAD": preload, "SURFACE_CAPTURE_DIR": program.surfaces,
                "DISPLAY": None, "QT_QPA_PLATFORM": None, "XDG_SESSION_TYPE": None}

    # --- windows: handles are xdg_toplevel ids

    @staticmethod
    def session(program):
        return protocol.Session(program.raw_stderr.splitlines())

    def windows(self, program, title):
        return [toplevel.id for toplevel in self.session(program).shown(title)]

    def toplevel(self, window):
        found = self.session(window.program).toplevels.get(window.handle)
        if found is None:
            raise LookupError(f"{window} is gone")
        return found

    def decorations(self, window):
        """Where Qt's decorations put the client area (of the stored layout's
        size) in the surface: its border as wide on every side but the top,
        where the title bar is."""
        x, y, width, height = self.toplevel(window).geometry
        left = (width - LAYOUT.client.width) // 2
        return Rect(LAYOUT.client.width, LAYOUT.client.height, x + left, y + height - LAYOUT.client.height - left)

    def app_id(self, window):
        return self.toplevel(window).app_id

    def shown(self, window):
        return window.handle in self.session(window.program).toplevels

    def focused(self, window):
        return self.session(window.program).focus == self.toplevel(window).surface

    # --- input

    def key(self, name):
        self.seat("key", KEYS.get(name, name))

    def point_at(self, x, y):
        """The pointer to (X, Y) of the monitor: a long way up and left
        first, where the monitor's edges stop it."""
        self.seat("move", "-100000", "-100000")
        self.seat("move", str(x), str(y))

    def pointer_on(self, window):
        surface, x, y = self.session(window.program).pointer
        return (int(x), int(y)) if surface == self.toplevel(window).surface else None

    def find(self, window):
        """Where mutter placed the surface's top-left corner on the monitor:
        the pointer visits points closer together than the window is wide and
        high until the program hears that it entered the surface."""
        for y, x in itertools.product((175, 525, 875), (250, 750, 1250)):
            self.point_at(x, y)
            at = wait.within(1, lambda: self.pointer_on(window))
            if at:
                return x - at[0], y - at[1]
        raise AssertionError(f"the pointer found {window} nowhere on the monitor")

    def click(self, window, x, y, repeat=1):
        """At (X, Y) of the client area, once the program has heard that its
        pointer is there; mutter may have placed the window anew since it
        was found, and where the pointer lands says by how much."""
        client = self.decorations(window)
        self.click_surface(window, client.x + x, client.y + y, repeat)

    def click_surface(self, window, x, y, repeat=1):
        for _ in range(3):
            corner = self.find(window)
            self.point_at(corner[0] + x, corner[1] + y)
            if wait.within(5, lambda: self.pointer_on(window) == (x, y)):
                for _ in range(repeat):
                    self.seat("click")
                return
        raise AssertionError(f"pointer not at ({x}, {y}) of {window} after 3 tries")

    def close(self, window):
        """As the compositor closes it: its Alt+F4."""
        self.key("Alt+F4")

    # --- screenshots

    @staticmethod
    def device(rect):
        return rect

    def screenshot(self, window, path):
        """The last buffer the program committed to the window: of the main
        window its client area, whose size the layout gives; of another its
        window geometry, decorations included."""
        toplevel = self.toplevel(window)
        capture = os.path.join(window.program.surfaces, f"{toplevel.surface}.ppm")
        wait.until(f"a buffer of {window}", lambda: os.path.exists(capture))
        part = self.decorations(window) if toplevel.title == "Form1" else Rect(*toplevel.geometry[2:], *toplevel.geometry[:2])
        picture = Image.read(capture).crop(part)
        with open(path.removesuffix(".png") + ".ppm", "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % picture.size + picture.pixels)
        return picture
