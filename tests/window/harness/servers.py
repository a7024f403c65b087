"""The display servers the window tests run on, by the names --server takes."""

from .mutter import Mutter
from .sway import Sway
from .wine import Wine
from .x11 import X11

SERVERS = {"x11": X11, "sway": Sway, "mutter": Mutter, "wine": Wine}


def start_server(name, started):
    return SERVERS[name](started)
