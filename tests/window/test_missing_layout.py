"""A program whose window layout is missing says so on standard error and
exits with status 1, without showing anything: no window, no dialog."""

import subprocess

from harness import protocol, wait

SERVERS = ("x11", "sway", "mutter", "wine")


class RootWatch:
    """Every window shown on an X display is mapped either by the window
    manager (which first reparents it into its frame) or by its program:
    xev on the root window reports both, in order with a root property's
    change, which marks where a run starts and ends."""

    def __init__(self, server, started, folder):
        self.server, self.log = server, folder / "xev.log"
        with open(self.log, "wb") as log:
            started.start(["xev", "-display", server.display, "-root", "-event", "substructure", "-event",
                           "property"], stdout=log, stderr=subprocess.STDOUT)

    def mark(self, name):
        def reported():
            self.server.x("xprop", "-root", "-f", name, "32c", "-set", name, "1")
            return f"({name})" in self.log.read_text()
        wait.until(f"report of root property {name} from xev", reported)

    def shown_between(self, before, after):
        text = self.log.read_text()
        run = text[text.index(f"({before})"):text.index(f"({after})")]
        return [line for line in run.splitlines() if line.startswith(("MapNotify", "ReparentNotify"))]


def test_missing_layout_is_said_and_nothing_shown(server, launch, started, test_program, tmp_path):
    executable = test_program("PictureDemoWithoutLayout")
    watch = RootWatch(server, started, tmp_path) if server.windowing == "X11" else None
    if watch:
        watch.mark("PICTUREDEMO_TEST_BEFORE")
    # Under Wayland the program's protocol log tells every window it makes.
    program = launch(executable, {"WAYLAND_DEBUG": "client"})
    assert program.exit_status() == 1
    assert "Resource TForm1 not found" in program.stderr, program.stderr
    if watch:
        watch.mark("PICTUREDEMO_TEST_AFTER")
        assert watch.shown_between("PICTUREDEMO_TEST_BEFORE", "PICTUREDEMO_TEST_AFTER") == []
    else:
        # A window is shown once it has a buffer (the program's probe of
        # the compositor's decorations makes a window that never has one).
        shown = protocol.Session(program.protocol_log()).ever_drawn
        assert shown == [], f"windows shown: {shown}"
        assert program.protocol_log(), "no protocol log: WAYLAND_DEBUG did not reach the program"

