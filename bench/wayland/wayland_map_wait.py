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

import json
import os
import select
import socket
import struct
import subprocess
import sys
import time

from started_program import parse, report, started

MAGIC = b"i3-ipc"
SUBSCRIBE = 2
WINDOW_EVENT = 0x80000003


USAGE = "wayland_map_wait.py [--settle MS] [--painted X,Y,W,H] -- PROGRAM [ARGUMENT...]"


class Ipc:
    """sway's IPC socket, subscribed to window events."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.connect(path)
        self.buffer = b""
        self.send(SUBSCRIBE, b'["window"]')
        kind, reply = self.receive(10.0)
        if kind != SUBSCRIBE or not reply.get("success"):
            sys.exit(f"wayland_map_wait: sway refused the subscription: {reply}")

    def send(self, kind, payload):
        self.sock.sendall(MAGIC + struct.pack("=II", len(payload), kind) + payload)

    def receive(self, timeout):
        """One message, or None once the time is up."""
        deadline = time.monotonic() + timeout
        header = len(MAGIC) + 8
        while True:
            if len(self.buffer) >= header:
                length, kind = struct.unpack("=II", self.buffer[len(MAGIC):header])
                if len(self.buffer) >= header + length:
                    body = self.buffer[header:header + length]
                    self.buffer = self.buffer[header + length:]
                    return kind, json.loads(body)
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                return None, None
            chunk = self.sock.recv(65536)
            if not chunk:
                sys.exit("wayland_map_wait: sway closed its IPC socket")
            self.buffer += chunk


def content_origin(pid):
    """Where the process's window shows its content on the output."""
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree", "-r"], capture_output=True, check=True).stdout)
    nodes = [tree]
    while nodes:
        node = nodes.pop()
        if node.get("pid") == pid:
            return node["rect"]["x"] + node["window_rect"]["x"], node["rect"]["y"] + node["window_rect"]["y"]
        nodes += node.get("nodes", []) + node.get("floating_nodes", [])
    sys.exit("wayland_map_wait: the window went before it was looked at")


def painted(rect, area):
    """Whether the area of the window's content shows more than one colour."""
    x, y, w, h = area
    shot = subprocess.run(["grim", "-t", "ppm", "-g", f"{rect[0] + x},{rect[1] + y} {w}x{h}", "-"],
                          capture_output=True, check=True).stdout
    # Binary PPM: "P6\n<w> <h>\n<max>\n" then RGB triples.
    header_end, newlines = 0, 0
    while newlines < 3:
        if shot[header_end] == ord("\n"):
            newlines += 1
        header_end += 1
    pixels = shot[header_end:]
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)}) > 1


def main():
    options, command = parse(sys.argv, USAGE, {"settle": (int, 1000),
                                               "painted": (lambda v: [int(n) for n in v.split(",")], None)})
    ipc = Ipc(os.environ["SWAYSOCK"])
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
