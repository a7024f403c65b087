"""What the measurements that follow a program's protocol log
(WAYLAND_DEBUG=client) share: its lines in one form, and the requests that
make a window."""

import re

QUEUE = re.compile(r"^(\[[ 0-9.:]+\]) \{[^}]*\} ")
OBJECT = re.compile(r"([a-z][a-z0-9_]*)#(\d+)")
XDG_SURFACE = re.compile(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)")
TOPLEVEL = re.compile(r"-> xdg_surface@(\d+)\.get_toplevel\(")


def as_before_1_23(text):
    """A line of the log as libwayland up to 1.22 (Debian 12) writes it: 1.23
    (Debian 13) names the event queue after the time stamp and writes an
    object as interface#id, not interface@id; 1.26 (testing) stamps the time
    of day, "[19:35:34.270582]", where earlier releases count milliseconds."""
    return OBJECT.sub(r"\1@\2", QUEUE.sub(r"\1 ", text))
