#!/usr/bin/env python3
"""Starts a program on the Wayland compositor that SWAYSOCK names (sway) and
reports how long it took until the compositor showed its window (sway's
"new" window event, sent when the window's first frame is committed) and
until the button's rectangle of that window showed more than one colour on
the output (grim, polled); then its resident memory once it has settled. The
Wayland counterpart of map_wait, for bench/run.

    wayland_map_wait.py [--settle MS] [--painted X,Y,W,H] -- PROGRAM [ARGUMENT...]

prints one line of name=value pairs, as map_wait does. A Wayland window
appears only with a frame, so "mapped" is when the first frame reached the
compositor, and "painted" is the first look at the screen after it that
shows the button drawn (the time that look began).
"""

import os
import sys
import time

from started_program import parse, report, started
from sway_ipc import WINDOW_EVENT, Ipc, content_origin, output_pixels

USAGE = "wayland_map_wait.py [--settle MS] [--painted X,Y,W,H] -- PROGRAM [ARGUMENT...]"


def painted(rect, area):
    """Whether the area of the window's content shows more than one colour."""
    x, y, w, h = area
    pixels = output_pixels(rect[0] + x, rect[1] + y, w, h)
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)}) > 1


def main():
    options, command = parse(sys.argv, USAGE, {"settle": (int, 1000),
                                               "painted": (lambda v: [int(n) for n in v.split(",")], None)})
    ipc = Ipc(os.environ["SWAYSOCK"])
    ipc.subscribe(["window"])
    started_at = time.monotonic()
    with started(command) as child:
        mapped_at = None
        while mapped_at is None and time.monotonic() - started_at < 30 and child.poll() is None:
            kind, event = ipc.receive(0.1)
            if kind == WINDOW_EVENT and event.get("change") == "new" and event["container"].get("pid") == child.pid:
                mapped_at = time.monotonic()
        if mapped_at is None:
            sys.exit(f"wayland_map_wait: {command[0]} showed no window")
        fields = [f"map_ms={(mapped_at - started_at) * 1e3:.3f}"]
        if options["painted"]:
            # Where sway placed the window: the event comes before the placing.
            rect = content_origin(child.pid)
            painted_at = None
            while painted_at is None and time.monotonic() - started_at < 30 and child.poll() is None:
                look = time.monotonic()
                if painted(rect, options["painted"]):
                    painted_at = look
            fields.append(f"paint_ms={(painted_at - started_at) * 1e3:.3f}" if painted_at else "paint_ms=none")
        report(child, fields, options["settle"])


if __name__ == "__main__":
    main()
