"""Where the program cannot show its window it says why in one line on
standard error and exits with status 1: never Qt's abort (134), its advice
to reinstall, or a hang; also with Qt's logging switched off, since the
program decides from what Qt does, not from what it says. The display going
away while the window is up, killed outright or ended, ends the program the
same way, the line naming the display lost. Screens of 15 and 16 bits per
pixel show the window drawn; one of 8, where Qt 6 paints every window black,
is refused."""

import os
import signal
import subprocess
import sys

import pytest

from harness import wait
from harness.program import qt_older_than, qt_plugin

# Not under Wine: a Windows program has one display, there before it starts
# and until it ends; the display's choice and its guard are Linux's alone.
SERVERS = ("x11", "sway", "mutter")
X11, SWAY = pytest.mark.servers("x11"), pytest.mark.servers("sway")
NO_DISPLAY = "no display: neither WAYLAND_DISPLAY nor DISPLAY is set"


def nonsense():
    """What a socket that answers nonsense makes the program say. Qt 6.4 counts itself
    connected before it reads the nonsense, and the program calls that a
    broken connection; Qt 6.8 reads it while it creates its Wayland platform,
    gives that platform up and tries X's, which no DISPLAY names here. Each is
    a display that could not be opened, the one thing both must say."""
    if qt_older_than("6.8"):
        return "cannot open the Wayland display not-a-compositor: the connection broke"
    return "cannot open the Wayland display not-a-compositor; no X display is set"


NONSENSE = "@nonsense@"  # nonsense(), asked once the check runs

REFUSALS = [
    pytest.param({"DISPLAY": None, "WAYLAND_DISPLAY": None}, NO_DISPLAY, id="nothing-set"),
    pytest.param({"WAYLAND_DISPLAY": "", "DISPLAY": ""}, NO_DISPLAY, id="both-empty", marks=SWAY),
    pytest.param({"DISPLAY": ":64999"}, "cannot open the X display :64999", id="DISPLAY-nobody-answers", marks=X11),
    pytest.param({"DISPLAY": None, "QT_QPA_PLATFORM": "xcb"}, "no X display is set", id="X11-forced", marks=X11),
    pytest.param({"DISPLAY": ":64999", "QT_QPA_PLATFORM": "xcb"}, "cannot open the X display :64999",
                 id="X11-forced-nobody-answers", marks=X11),
    pytest.param({"QT_QPA_PLATFORM": "foo"}, 'no Qt platform plugin "foo" is installed', id="no-such-platform",
                 marks=pytest.mark.servers("x11", "sway")),
    pytest.param({"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-64999"}, "cannot open the Wayland display wayland-64999",
                 id="WAYLAND_DISPLAY-naming-nothing", marks=SWAY),
    pytest.param({"WAYLAND_DISPLAY": "wayland-64999", "DISPLAY": ":64999"},
                 "cannot open the Wayland display wayland-64999; cannot open the X display :64999",
                 id="and-a-dead-DISPLAY", marks=SWAY),
    pytest.param({"DISPLAY": None, "WAYLAND_DISPLAY": "not-a-compositor"}, NONSENSE, id="socket-answering-nonsense",
                 marks=SWAY),
]


def expect_refusal(program, text, limit=None):
    status = program.exit_status(limit)
    lines = program.stderr.splitlines()
    assert status == 1 and len(lines) == 1 and text in lines[0], \
        f"exit status {status}, standard error not one line saying {text!r}:\n{program.stderr}"
    assert "reinstall" not in program.stderr.lower(), f"Qt's advice on standard error: {program.stderr}"


FAKE_COMPOSITOR = """
import socket, sys, time
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
while True:
    peer, _ = server.accept()
    if sys.argv[2] == "nonsense":
        peer.sendall(b"HTTP/1.0 400 Bad Request\\r\\n\\r\\n" * 16)
        time.sleep(0.2)
        peer.close()
"""


@pytest.fixture
def fake_sockets(server, started):
    """Listening sockets in the runtime directory that are no compositor:
    one answers with what is not Wayland's protocol, one never answers."""
    if server.name != "sway":
        return
    for name, mode in (("not-a-compositor", "nonsense"), ("never-answers", "silent")):
        path = os.path.join(server.runtime, name)
        if os.path.exists(path):
            os.remove(path)
        started.start([sys.executable, "-c", FAKE_COMPOSITOR, path, mode])
        wait.until(f"socket {name}", lambda: os.path.exists(path))


@pytest.mark.parametrize("logging", ["", "qt.*=false", "*=false"])
@pytest.mark.parametrize("environment, text", REFUSALS)
def test_refused_where_no_display_opens(server, launch, fake_sockets, environment, text, logging):
    text = nonsense() if text == NONSENSE else text
    expect_refusal(launch(environment=dict(environment, QT_LOGGING_RULES=logging or None)), text)


@SWAY
@pytest.mark.parametrize("start", range(10))
def test_nonsense_refused_however_qt_sees_it(server, launch, fake_sockets, start):
    # Whether Qt sees the break before it counts itself connected, or just
    # after, is up to its threads: a start said two ways once in three under
    # load. More starts give both ways their chance.
    expect_refusal(launch(environment={"DISPLAY": None, "WAYLAND_DISPLAY": "not-a-compositor"}), nonsense())


@SWAY
def test_compositor_that_never_answers(server, launch, fake_sockets):
    # It holds Qt in its first round trip: the program gives up after its own
    # bound, and the wait allows for that bound.
    expect_refusal(launch(environment={"DISPLAY": None, "WAYLAND_DISPLAY": "never-answers"}),
                   "cannot open the Wayland display never-answers: no answer within 30 s", 30 + wait.LIMIT)


@X11
@pytest.mark.parametrize("logging", ["", "qt.*=false"])
def test_x11_plugin_that_cannot_be_loaded(server, launch, tmp_path, logging):
    # As Qt 6.5 and later are without libxcb-cursor: a library the plugin
    # needs stands unusable first in the loader's path. The line names the
    # plugin and the loader's reason, and blames no display.
    plugin = qt_plugin("platforms", "libqxcb.so")
    needed = "libQt6XcbQpa.so.6"
    if "libxcb-cursor.so.0" in subprocess.run(["ldd", plugin], capture_output=True, text=True).stdout:
        needed = "libxcb-cursor.so.0"
    broken = tmp_path / "broken-libraries"
    broken.mkdir(exist_ok=True)
    (broken / needed).write_bytes(b"")
    program = launch(environment={"QT_LOGGING_RULES": logging or None, "LD_LIBRARY_PATH": str(broken)})
    expect_refusal(program, "Qt's platform plugin \"xcb\" cannot be loaded: ")
    assert needed in program.stderr and "X display" not in program.stderr, program.stderr


@X11
@pytest.mark.parametrize("depth", [8, 15, 16])
def test_screen_depths(server, launch, own_server, depth):
    screen = own_server(depth=depth, window_manager=False)
    program = launch(on=screen)
    if depth == 8:
        expect_refusal(program, f"screen of {depth} bits per pixel")
        return
    # Drawn: the button shows, not a black or empty window.
    program.window(focused=False).painted(f"depth{depth}")
    program.signal()
    assert program.exit_status() == 0


def test_a_broken_pipe_ends_nothing(server, launch):
    # The signal that a write to a display whose server has just gone
    # raises: the program must live on to read the break and say so
    # (test_display_going_away), not be killed by it.
    program = launch()
    window = program.window()
    program.signal(signal.SIGPIPE)
    window.close()
    assert program.exit_status() == 0


@pytest.mark.parametrize("state", ["idle", "dialog"])
@pytest.mark.parametrize("how", [signal.SIGKILL, signal.SIGTERM], ids=["KILL", "TERM"])
def test_display_going_away(server, launch, own_server, test_program, how, state):
    display = own_server()
    executable = test_program("PictureDemoWithoutPicture") if state == "dialog" else None
    program = launch(executable, on=display)
    program.window()
    if state == "dialog":
        program.key("Return")
        program.window("Picturedemo")
    display.end(how)
    kind = "X" if server.name == "x11" else "Wayland"
    expect_refusal(program, f"lost the connection to the {kind} display {display.display_name}")
