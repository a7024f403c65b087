#!/usr/bin/env python3
"""Press to pixels on a Wayland compositor, the counterpart of press_wait
(bench/x11/PressWait.cpp): starts a program, waits for its window's first
frame, puts the pointer on its button and leaves the program to settle with
its window active, then clicks the button and reports how long it took
until the program committed a buffer with the picture's corner in its
damage. That commit is when the picture's pixels reach the compositor, as
press_wait's are on the X server once it can read them back; the compositor
shows them at its next frame, whichever program sent them.

    wayland_press_wait.py --compositor sway|mutter [--settle MS] --client W,H
        --button X,Y,W,H --probe X,Y,W,H [--seat FIFO,REPLIES] -- PROGRAM [ARGUMENT...]

Coordinates are the window's client area's. sway (SWAYSOCK, its IPC) moves
and clicks the pointer through its seat commands and draws decorations of
its own; mutter has Qt draw them in the window's surface, where the client
area is found from the window geometry, and takes input through the seat of
mutter-seat.py (tests/window/), whose command FIFO and reply file --seat
names. Everything is read from the program's protocol log
(WAYLAND_DEBUG=client) as each line arrives, so every program measured pays
the same for it.

Prints one line of name=value pairs: press_ms, from just before the click is
sent to the commit; committed, "yes" or "no" (none within 10 s); under sway
probe, a digest of the probe's pixels on the output once settled (grim), so
that programs can be shown to have drawn the same, and changed, whether
they differ from the probe's pixels before the click; mutter offers no
screenshot outside GNOME Shell, and the window checks compare the pixels
there.
"""

import hashlib
import itertools
import os
import re
import subprocess
import sys
import threading
import time

from protocol_log import TOPLEVEL, XDG_SURFACE, as_before_1_23
from started_program import parse, started
from sway_ipc import RUN_COMMAND, Ipc, content_origin, output_pixels

USAGE = ("wayland_press_wait.py --compositor sway|mutter [--settle MS] --client W,H --button X,Y,W,H "
         "--probe X,Y,W,H [--seat FIFO,REPLIES] -- PROGRAM [ARGUMENT...]")

GEOMETRY = re.compile(r"-> xdg_surface@(\d+)\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)")
DAMAGE = re.compile(r"-> wl_surface@(\d+)\.damage(?:_buffer)?\((-?\d+), (-?\d+), (-?\d+), (-?\d+)\)")
ATTACH = re.compile(r"-> wl_surface@(\d+)\.attach\(wl_buffer@")
COMMIT = re.compile(r"-> wl_surface@(\d+)\.commit\(")
POINTER_ENTER = re.compile(r"wl_pointer@\d+\.enter\(\d+, wl_surface@(\d+), (-?[\d.]+), (-?[\d.]+)\)")
POINTER_MOTION = re.compile(r"wl_pointer@\d+\.motion\(\d+, (-?[\d.]+), (-?[\d.]+)\)")
POINTER_LEAVE = re.compile(r"wl_pointer@\d+\.leave\(")
KEYBOARD_ENTER = re.compile(r"wl_keyboard@\d+\.enter\(\d+, wl_surface@(\d+)")
KEYBOARD_LEAVE = re.compile(r"wl_keyboard@\d+\.leave\(")


def rectangle(text):
    return tuple(int(n) for n in text.split(","))


def intersects(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


class Window:
    """The program's main window as its protocol log tells it, followed line
    by line from the reader thread."""

    def __init__(self):
        self.lock = threading.Condition()
        self.xdg_surfaces = {}
        self.toplevels = {}  # wl_surface -> xdg_surface
        self.geometries = {}  # xdg_surface -> window geometry
        self.surface = None
        self.xdg_surface = None
        self.geometry = None
        self.attached = False
        self.committed = 0  # buffers committed to the window
        self.pointer = None  # where the pointer is on the window's surface
        self.focused = False
        self.watch = None  # the probe, in surface coordinates, once a press is timed
        self.damaged = False
        self.seen_at = None

    def line(self, text, now):
        text = as_before_1_23(text)
        with self.lock:
            if m := XDG_SURFACE.search(text):
                self.xdg_surfaces[m[1]] = m[2]
            elif (m := TOPLEVEL.search(text)) and self.surface is None:
                self.toplevels[self.xdg_surfaces.get(m[1])] = m[1]
            elif m := GEOMETRY.search(text):
                self.geometries[m[1]] = tuple(int(m[n]) for n in range(2, 6))
                if m[1] == self.xdg_surface:
                    self.geometry = self.geometries[m[1]]
            elif (m := ATTACH.search(text)) and self.surface is None and m[1] in self.toplevels:
                # The program may make a window and end its connection
                # before it shows its own: the main window is the first
                # toplevel with a buffer.
                self.surface, self.xdg_surface = m[1], self.toplevels[m[1]]
                self.geometry = self.geometries.get(self.xdg_surface)
                self.attached = True
            elif (m := DAMAGE.search(text)) and m[1] == self.surface:
                if self.watch:
                    self.damaged |= intersects(self.watch, tuple(int(m[n]) for n in range(2, 6)))
            elif (m := ATTACH.search(text)) and m[1] == self.surface:
                self.attached = True
            elif (m := COMMIT.search(text)) and m[1] == self.surface and self.attached:
                self.committed += 1
                if self.damaged and self.seen_at is None:
                    self.seen_at = now
            elif m := POINTER_ENTER.search(text):
                self.pointer = (round(float(m[2])), round(float(m[3]))) if m[1] == self.surface else None
            elif (m := POINTER_MOTION.search(text)) and self.pointer is not None:
                self.pointer = (round(float(m[1])), round(float(m[2])))
            elif POINTER_LEAVE.search(text):
                self.pointer = None
            elif m := KEYBOARD_ENTER.search(text):
                self.focused = m[1] == self.surface
            elif KEYBOARD_LEAVE.search(text):
                self.focused = False
            self.lock.notify_all()

    def wait(self, what, condition, seconds):
        with self.lock:
            if not self.lock.wait_for(condition, seconds):
                sys.exit(f"wayland_press_wait: no {what} within {seconds} s (pointer {self.pointer}, focus {self.focused})")

    def client_origin(self, client):
        """Where the client area lies in the surface: where the compositor
        decorates, the window geometry is the client area; where Qt does, its
        border is as wide on every side but the top, where its title bar is."""
        x, y, width, height = self.geometry or (0, 0) + client
        left = (width - client[0]) // 2
        return x + left, y + height - client[1] - left


class Sway:
    def __init__(self, window, child, options):
        self.window, self.child, self.options = window, child, options
        self.ipc = Ipc(os.environ["SWAYSOCK"])
        self.origin = None

    def point_at(self, x, y):
        """Onto (X, Y) of the client area, which sway's window rectangle
        places; sway may centre a new window only after it has said where it
        is, and where the pointer lands says so."""
        for _ in range(5):
            self.origin = content_origin(self.child.pid)
            self.ipc.run(f"seat - cursor set {self.origin[0] + x} {self.origin[1] + y}")
            with self.window.lock:
                if self.window.lock.wait_for(lambda: self.window.pointer == (x, y), 1):
                    return
        sys.exit(f"wayland_press_wait: the pointer is at {self.window.pointer}, not on the button")

    def pointer_stayed(self, at):
        return self.window.pointer == at

    CLICK = "seat - cursor press button1; seat - cursor release button1"

    def click(self):
        self.ipc.send(RUN_COMMAND, self.CLICK.encode())

    def after_click(self):
        self.ipc.ran(self.CLICK)

    def probe_digest(self):
        x, y, w, h = self.options["probe"]
        pixels = output_pixels(self.origin[0] + x, self.origin[1] + y, w, h)
        return hashlib.blake2b(pixels, digest_size=8).hexdigest()


class Mutter:
    def __init__(self, window, child, options):
        self.window, self.child, self.options = window, child, options
        if not options["seat"]:
            sys.exit(f"usage: {USAGE}")
        self.fifo, self.replies = options["seat"].split(",")
        self.number = 0

    def seat(self, *command, wait=True):
        """As tests/window/harness/mutter.py talks to mutter-seat.py."""
        self.number += 1
        number = f"{os.getpid()}.{self.number}"
        with open(self.fifo, "w") as fifo:
            print(number, *command, file=fifo)
        if wait:
            self.answer(number)
        return number

    def answer(self, number):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with open(self.replies) as replies:
                for line in replies:
                    # A line still being written is read again when whole.
                    if line.startswith(number + " ") and line.endswith("\n"):
                        if line.strip() != f"{number} ok":
                            sys.exit(f"wayland_press_wait: mutter's seat: {line.strip()}")
                        return
            time.sleep(0.001)
        sys.exit("wayland_press_wait: no answer from mutter's seat")

    def point_at(self, x, y):
        """Onto (X, Y) of the client area, the way the window checks go
        about it (tests/window/harness/mutter.py): mutter tells nobody where
        it put the window, so the pointer visits points closer together than
        the window is wide and high until the program hears it enter, which
        places the surface's corner on the monitor; then it goes from the
        monitor's corner straight to the button."""
        target = tuple(a + b for a, b in zip(self.window.client_origin(self.options["client"]), (x, y)))
        for _ in range(3):
            corner = None
            for py, px in itertools.product((175, 525, 875), (250, 750, 1250)):
                self.move_to(px, py)
                with self.window.lock:
                    if self.window.lock.wait_for(lambda: self.window.pointer is not None, 1):
                        corner = (px - self.window.pointer[0], py - self.window.pointer[1])
                        break
            if corner is None:
                sys.exit("wayland_press_wait: the pointer found the window nowhere on the monitor")
            self.move_to(corner[0] + target[0], corner[1] + target[1])
            with self.window.lock:
                if self.window.lock.wait_for(lambda: self.window.pointer == target, 2):
                    return
        sys.exit(f"wayland_press_wait: the pointer is at {self.window.pointer} of the surface, not on the button at {target}")

    def move_to(self, x, y):
        """To (X, Y) of the monitor: a long way up and left first, where the
        monitor's edges stop it."""
        self.seat("move", "-100000", "-100000")
        self.seat("move", str(x), str(y))

    def pointer_stayed(self, at):
        origin = self.window.client_origin(self.options["client"])
        return self.window.pointer == (origin[0] + at[0], origin[1] + at[1])

    def click(self):
        self.pending = self.seat("click", wait=False)

    def after_click(self):
        self.answer(self.pending)

    def probe_digest(self):
        return None


def main():
    options, command = parse(sys.argv, USAGE, {"compositor": (str, None), "settle": (int, 300),
                                               "client": (rectangle, None), "button": (rectangle, None),
                                               "probe": (rectangle, None), "seat": (str, None)})
    if options["compositor"] not in ("sway", "mutter") or not all(options[n] for n in ("client", "button", "probe")):
        sys.exit(f"usage: {USAGE}")
    window = Window()
    environment = dict(os.environ, WAYLAND_DEBUG="client")
    with started(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) as child:
        def follow():
            # Read to the end, so that the program never waits on a full pipe.
            for raw in child.stderr:
                window.line(raw.decode(errors="replace"), time.monotonic())

        threading.Thread(target=follow, daemon=True).start()
        compositor = (Sway if options["compositor"] == "sway" else Mutter)(window, child, options)
        window.wait("first frame", lambda: window.committed > 0 and window.surface is not None, 30)
        bx, by, bw, bh = options["button"]
        on_button = (bx + bw // 2, by + bh // 2)
        # A compositor may still move a window it has just shown, from under
        # the pointer: pointed at again until it stays on the button.
        for _ in range(5):
            compositor.point_at(*on_button)
            window.wait("keyboard focus", lambda: window.focused, 10)
            time.sleep(options["settle"] / 1e3)
            if compositor.pointer_stayed(on_button):
                break
        else:
            sys.exit("wayland_press_wait: the pointer does not stay on the button")
        before = compositor.probe_digest()

        ox, oy = window.client_origin(options["client"]) if options["compositor"] == "mutter" else (0, 0)
        px, py, pw, ph = options["probe"]
        with window.lock:
            window.watch = (ox + px, oy + py, pw, ph)
        pressed_at = time.monotonic()
        compositor.click()
        with window.lock:
            window.lock.wait_for(lambda: window.seen_at is not None, 10)
            seen_at = window.seen_at
        compositor.after_click()
        if seen_at is None:
            print(f"press_ms=none committed=no commits={window.committed}", flush=True)
            return
        time.sleep(options["settle"] / 1e3)
        digest = compositor.probe_digest()
        print(f"press_ms={(seen_at - pressed_at) * 1e3:.3f} committed=yes"
              + (f" probe={digest} changed={'yes' if digest != before else 'no'}" if digest else ""), flush=True)


if __name__ == "__main__":
    main()
