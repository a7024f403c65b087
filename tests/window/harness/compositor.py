"""What the two Wayland servers share: a compositor process, whose socket
the program is given by name."""

import os

from . import processes, wait


class Compositor:
    windowing = "Wayland"
    pid = None
    socket = None

    def end(self, how):
        """The compositor ended by the signal HOW."""
        os.kill(self.pid, how)
        wait.until("end of the compositor", lambda: not processes.alive(self.pid))

    @property
    def display_name(self):
        return os.path.basename(self.socket)
