#!/usr/bin/env python3
"""Starts a program on the Wayland compositor that WAYLAND_DISPLAY names
(mutter, which has no window list to ask, as sway's IPC is) and reports how
long it took until the program committed its window's first buffer, and
until the compositor said it had drawn that buffer (the frame callback that
came with it: mutter answers it once the frame is on its monitor); then its
resident memory once it has settled. The mutter counterpart of
wayland_map_wait.py, for bench/run.

    mutter_map_wait.py [--settle MS] -- PROGRAM [ARGUMENT...]

prints one line of name=value pairs, as map_wait does: map_ms (the first
buffer committed: the window shows with it) and paint_ms (that frame drawn
by the compositor; Qt paints the whole window, its button included, before
its first buffer goes out). Both are read from libwayland's protocol log
(WAYLAND_DEBUG=client), as each line arrives, so both programs measured pay
the same for the log.
"""

import os
import re
import subprocess
import sys
import threading
import time

from protocol_log import TOPLEVEL, XDG_SURFACE, as_before_1_23
from started_program import parse, report, started

REQUEST = re.compile(r"-> wl_surface@(\d+)\.(frame|attach|commit)\((?:new id wl_callback@(\d+))?")
DONE = re.compile(r"^\[[ 0-9.:]*\] wl_callback@(\d+)\.done\(")

USAGE = "mutter_map_wait.py [--settle MS] -- PROGRAM [ARGUMENT...]"


class FirstFrame:
    """Follows the protocol log to the main window's first frame."""

    def __init__(self):
        self.surfaces = {}  # xdg_surface -> wl_surface
        self.window = None  # the first toplevel's wl_surface
        self.callback = None  # frame callback asked for before the next commit
        self.attached = False
        self.awaited = None  # the callback of the first committed buffer
        self.committed_at = None
        self.drawn_at = None
        self.drawn = threading.Event()

    def line(self, text, now):
        if self.drawn_at is not None:
            return
        if m := XDG_SURFACE.search(text):
            self.surfaces[m[1]] = m[2]
        elif (m := TOPLEVEL.search(text)) and self.window is None:
            self.window = self.surfaces.get(m[1])
        elif (m := REQUEST.search(text)) and m[1] == self.window and self.committed_at is None:
            if m[2] == "frame":
                self.callback = m[3]
            elif m[2] == "attach":
                self.attached = True
            elif self.attached:
                self.committed_at, self.awaited = now, self.callback
        elif (m := DONE.search(text)) and self.awaited is not None and m[1] == self.awaited:
            self.drawn_at = now
            self.drawn.set()


def main():
    options, command = parse(sys.argv, USAGE, {"settle": (int, 1000)})
    frame = FirstFrame()
    started_at = time.monotonic()
    with started(command, env=dict(os.environ, WAYLAND_DEBUG="client"), stdout=subprocess.DEVNULL,
                 stderr=subprocess.PIPE) as child:
        def follow():
            # Read to the end, so that the program never waits on a full pipe.
            for raw in child.stderr:
                frame.line(as_before_1_23(raw.decode(errors="replace")), time.monotonic())
            frame.drawn.set()

        threading.Thread(target=follow, daemon=True).start()
        frame.drawn.wait(30)
        if frame.drawn_at is None:
            sys.exit(f"mutter_map_wait: {command[0]} showed no frame"
                     + ("" if frame.committed_at is None else " that the compositor drew"))
        report(child, [f"map_ms={(frame.committed_at - started_at) * 1e3:.3f}",
                       f"paint_ms={(frame.drawn_at - started_at) * 1e3:.3f}"], options["settle"])


if __name__ == "__main__":
    main()
