"""The program comes up as the window "Form1" with its stored layout, the
keyboard focus, and everything but the button drawn in the window's
background; under Wayland natively (also with a DISPLAY beside that no X
server answers on: Wayland comes first, and X is never opened), with the
launcher's name "PictureDemo" as its app_id whatever the executable is
called. Closed as a user closes it (the window manager's or compositor's
Alt+F4, sway's kill, the close button of the title bar Qt draws under
mutter), it ends with status 0 and nothing on standard error."""

import shutil
import subprocess

import pytest

from harness import checks, program as programs
from harness.pictures import LAYOUT

SERVERS = ("x11", "sway", "mutter", "wine")
WAYLAND = pytest.mark.servers("sway", "mutter")


def renamed(folder):
    copy = folder / "renamed" / "Picture Demo.bin"
    copy.parent.mkdir()
    shutil.copy(programs.PROGRAM, copy)
    return str(copy)


@pytest.mark.parametrize("name, environment", [
    pytest.param("PictureDemo", {}, id="plain"),
    pytest.param("PictureDemo", {"DISPLAY": ":64999"}, marks=WAYLAND, id="dead-DISPLAY"),
    pytest.param("Picture Demo.bin", {}, marks=WAYLAND, id="renamed"),
])
def test_window_comes_up_and_closes(server, launch, tmp_path, name, environment):
    program = launch(renamed(tmp_path) if name != "PictureDemo" else None, environment)
    window = program.window()
    if server.name == "mutter":
        # Decorated by Qt: the geometry takes in a title bar and a border
        # around the client area, drawn into the window's own buffer.
        toplevel = server.toplevel(window)
        x, y, width, height = toplevel.geometry
        assert width > LAYOUT.client.width and height >= LAYOUT.client.height + 20, \
            f"window geometry {toplevel.geometry}: no decorations around the {LAYOUT.client} client area"
        assert server.session(program).buffer_sizes[toplevel.surface] == (width, height)
    else:
        assert window.size == LAYOUT.client.size_of()
    if server.windowing == "Wayland":
        assert server.app_id(window) == "PictureDemo"
    shot = window.painted("start")
    checks.uniform(shot, LAYOUT.client, shot.pixel(0, 0), "the client area around the button", LAYOUT.button)
    window.close()
    program.ends_quietly()
    window.wait_gone()


@pytest.mark.servers("sway")
@pytest.mark.parametrize("attempt", range(8))
def test_closes_in_time_again_and_again(server, launch, attempt):
    # Qt's own teardown of a Wayland connection hangs in up to a third of
    # the closes, the window gone and the process left behind.
    program = launch()
    window = program.window(focused=False)
    window.painted("start")
    window.close()
    assert program.exit_status() == 0


@pytest.mark.servers("mutter")
def test_close_button_of_the_title_bar(server, launch):
    # Qt draws it 18 pixels square, 8 pixels in from the border, at the
    # title bar's right end.
    program = launch()
    window = program.window()
    client = server.decorations(window)
    server.click_surface(window, client.x + client.width - 8 - 9, client.y // 2)
    program.ends_quietly()


@pytest.mark.servers("sway")
def test_no_x11_library_is_linked(server):
    # Qt's X11 platform is a plugin of its own, loaded only where X11 is
    # chosen.
    needed = subprocess.run(["readelf", "-d", programs.PROGRAM], capture_output=True, text=True).stdout
    assert not [line for line in needed.splitlines() if "NEEDED" in line and ("[libX11" in line or "[libxcb" in line)]


@pytest.mark.servers("x11")
def test_keyboard_focus_and_icon(server, launch):
    program = launch()
    window = program.window()
    assert server.x("xdotool", "getwindowfocus") == str(window.handle)
    # One 32 x 32 image whose transparency comes from the icon's 1-bit mask:
    # every pixel fully transparent or fully opaque, and there are both.
    icon = server.x("xprop", "-id", str(window.handle), "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    assert "=" in icon, f"the window has no icon: {icon}"
    values = [int(value) for value in icon.split("=", 1)[1].replace(",", " ").split()]
    assert values[:2] == [32, 32] and len(values) == 2 + 32 * 32
    alphas = {value >> 24 for value in values[2:]}
    assert alphas == {0, 255}, f"icon alphas {sorted(alphas)[:8]}: not a 1-bit mask applied"
    window.close()
    program.ends_quietly()
