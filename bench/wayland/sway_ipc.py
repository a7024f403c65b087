"""What the measurements on a headless sway share: its IPC socket (SWAYSOCK),
where its windows show on the output, and the output's pixels (grim)."""

import json
import select
import socket
import struct
import subprocess
import sys
import time

MAGIC = b"i3-ipc"
RUN_COMMAND = 0
SUBSCRIBE = 2
WINDOW_EVENT = 0x80000003


class Ipc:
    """sway's IPC socket: messages sent and received in its framing."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.connect(path)
        self.buffer = b""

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
                sys.exit("sway closed its IPC socket")
            self.buffer += chunk

    def subscribe(self, events):
        self.send(SUBSCRIBE, json.dumps(events).encode())
        kind, reply = self.receive(10.0)
        if kind != SUBSCRIBE or not reply.get("success"):
            sys.exit(f"sway refused the subscription: {reply}")

    def run(self, command):
        """COMMAND carried out, or the measurement ends with sway's answer."""
        self.send(RUN_COMMAND, command.encode())
        self.ran(command)

    def ran(self, command):
        """The answer to COMMAND, sent before with send(RUN_COMMAND, ...)."""
        kind, results = self.receive(10.0)
        if kind != RUN_COMMAND or not all(result.get("success") for result in results):
            sys.exit(f"sway refused {command!r}: {results}")


def content_origin(pid):
    """Where the process's window shows its content on the output, once sway
    has placed it: its new-window event comes before the placing."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree", "-r"], capture_output=True, check=True).stdout)
        nodes = [tree]
        while nodes:
            node = nodes.pop()
            if node.get("pid") == pid and node["window_rect"]["width"]:
                return node["rect"]["x"] + node["window_rect"]["x"], node["rect"]["y"] + node["window_rect"]["y"]
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        time.sleep(0.01)
    sys.exit("the window is not in sway's tree")


def output_pixels(x, y, width, height):
    """The output's pixels in that rectangle, as RGB triples."""
    shot = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"],
                          capture_output=True, check=True).stdout
    # Binary PPM: "P6\n<w> <h>\n<max>\n" then RGB triples.
    header_end, newlines = 0, 0
    while newlines < 3:
        if shot[header_end] == ord("\n"):
            newlines += 1
        header_end += 1
    return shot[header_end:]
