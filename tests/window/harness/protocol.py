"""libwayland's protocol log (WAYLAND_DEBUG=client on the program's standard
error), read into what the program told the compositor and heard from it.
How a line is written depends on libwayland's release:
  up to 1.22        [1234567.890]  -> wl_display@1.get_registry(new id wl_registry@2)
  1.23 (Debian 13)  [1234567.890] {Default Queue}  -> wl_display#1.get_registry(...)
  1.26 (testing)    [19:35:34.270582] {Default Queue}  -> wl_display#1.get_registry(...)
Here each is read in one form: "-> " before a request the program sent, each
object as interface@id."""

import re
from dataclasses import dataclass, field

_STAMP = re.compile(r"^\[[^]]*\] +(\{[^}]*\} +)?")
_OBJECT = re.compile(r"([a-z][a-z0-9_]*)#([0-9]+)")


def lines(raw_lines):
    return [_OBJECT.sub(r"\1@\2", _STAMP.sub("", line)) for line in raw_lines]


@dataclass
class Toplevel:
    id: int
    surface: int
    title: str = None
    app_id: str = None
    parent: int = None
    geometry: tuple = None  # x, y, width, height
    drawn: bool = False
    made_at: int = 0  # the line that made it
    lines: list = field(default_factory=list)  # its own requests, in order


class Session:
    """The program's windows as its log tells them, from the start to LINES'
    end: only toplevels not yet destroyed. Ids are reused, so each is
    followed from the request that made it."""

    def __init__(self, log):
        self.log = lines(log)
        self.toplevels, self.focus, self.pointer = {}, None, (None, None, None)
        xdg_surfaces, surface_of, buffers, attached = {}, {}, {}, {}
        self.buffer_sizes = {}
        self.ever_drawn = []  # toplevels that had a buffer, destroyed or not
        for number, line in enumerate(self.log):
            if match := re.match(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)", line):
                xdg_surfaces[int(match[1])] = int(match[2])
            elif match := re.match(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", line):
                toplevel = Toplevel(int(match[2]), xdg_surfaces.get(int(match[1])), made_at=number)
                self.toplevels[toplevel.id] = toplevel
                surface_of[int(match[1])] = toplevel
            elif match := re.match(r"-> xdg_toplevel@(\d+)\.(\w+)\((.*)\)$", line):
                toplevel = self.toplevels.get(int(match[1]))
                if toplevel is None:
                    continue
                toplevel.lines.append(line)
                request, argument = match[2], match[3]
                if request == "destroy":
                    del self.toplevels[toplevel.id]
                elif request in ("set_title", "set_app_id"):
                    setattr(toplevel, request[4:], argument.strip('"'))
                elif request == "set_parent" and argument.startswith("xdg_toplevel@"):
                    toplevel.parent = int(argument.split("@")[1])
            elif match := re.match(r"-> xdg_surface@(\d+)\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", line):
                if int(match[1]) in surface_of:
                    surface_of[int(match[1])].geometry = tuple(int(match[n]) for n in range(2, 6))
            elif match := re.match(r"-> wl_shm_pool@\d+\.create_buffer\(new id wl_buffer@(\d+), \d+, (\d+), (\d+),", line):
                buffers[int(match[1])] = (int(match[2]), int(match[3]))
            elif match := re.match(r"-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+),", line):
                attached[int(match[1])] = buffers.get(int(match[2]))
                for toplevel in self.toplevels.values():
                    if toplevel.surface == int(match[1]) and not toplevel.drawn:
                        toplevel.drawn = True
                        self.ever_drawn.append(toplevel)
            elif match := re.match(r"wl_keyboard@\d+\.(enter|leave)\(\d+, wl_surface@(\d+)", line):
                self.focus = int(match[2]) if match[1] == "enter" else None
            elif match := re.match(r"wl_pointer@\d+\.enter\(\d+, wl_surface@(\d+), (-?[\d.]+), (-?[\d.]+)\)", line):
                self.pointer = (int(match[1]), float(match[2]), float(match[3]))
            elif match := re.match(r"wl_pointer@\d+\.motion\(\d+, (-?[\d.]+), (-?[\d.]+)\)", line):
                self.pointer = (self.pointer[0], float(match[1]), float(match[2]))
            elif re.match(r"wl_pointer@\d+\.leave\(", line):
                self.pointer = (None, None, None)
        self.buffer_sizes = attached

    def shown(self, title):
        """The toplevels titled TITLE that have had a buffer: what the
        compositor needs to map them."""
        return [toplevel for toplevel in self.toplevels.values() if toplevel.title == title and toplevel.drawn]
