"""A press of the button, by the pointer, by Enter or by Space, shows the
stored picture at the picture area's top-left corner, pixel for pixel what
libjpeg's floating-point decode of the same bytes gives, one picture pixel to
one device pixel, with the window's background around it; under sway also on
an output at scale 2, where the window keeps its layout in logical pixels.
Under X11, covered and uncovered, minimised and restored, it shows the same.
libjpeg's work, counted from outside the program: a press reads the header
and decodes nothing; the paint after it decodes once; repaints decode
nothing more."""

import os
import time

import pytest

from harness import checks
from harness.pictures import SOURCE_DIR, Image

SERVERS = ("x11", "sway", "mutter", "wine")
# Well past the moment Qt deactivates a window that has lost the focus.
DEACTIVATION = 1


@pytest.mark.parametrize("scale", [1, pytest.param(2, marks=pytest.mark.servers("sway"))])
@pytest.mark.parametrize("how", ["pointer", "Return", "space"])
def test_press_shows_the_picture(server, launch, tmp_path, how, scale):
    reference = checks.reference(tmp_path)
    with checks.at_scale(server, scale):
        program = launch()
        window = program.window()
        if scale != 1:
            shot = window.painted("before")
            assert shot.size == server.device(checks.LAYOUT.client).size_of(), \
                f"the window shows {shot.size} device pixels, the output is not at scale {scale}"
        picture = checks.Picture.before_press(window, reference)
        window.press(how)
        picture.expect_shown(window, how, f"{how} at scale {scale}")
        if how == "pointer" and server.name == "x11" and os.environ.get("PICTUREDEMO_UPDATE_SCREENSHOT") == "1":
            save_screenshot(server, window)
        window.close()
        program.ends_quietly()


def save_screenshot(server, window):
    """The window, frame included, as docs/screenshot.png: asked for with
    PICTUREDEMO_UPDATE_SCREENSHOT=1. Without the pointer over the button,
    which would be drawn hovered."""
    before = Image.read(os.path.join(window.program.folder, "before.png")).crop(checks.LAYOUT.button)
    server.point_at(1000, 740)
    checks.wait.until("the button drawn without the pointer over it",
                      lambda: window.screenshot("rest").crop(checks.LAYOUT.button).differing(before) == 0)
    server.x("/usr/bin/import", "-silent", "-frame", "-window", str(window.handle),
             "png:" + os.path.join(SOURCE_DIR, "docs", "screenshot.png"))


def test_each_press_decodes_once_at_its_paint(server, launch, tmp_path):
    reference = checks.reference(tmp_path)
    program = launch(count_jpeg_calls=True)
    window = program.window()
    picture = checks.Picture.before_press(window, reference)
    assert program.jpeg_calls("jpeg_read_header") == program.jpeg_calls("jpeg_start_decompress") == 0
    # Presses that never repeat: Enter held past the repeat delay clicks
    # again, and a loaded machine has held it 491 ms under mutter.
    for number, how in enumerate(["space", "pointer", "space"], 1):
        window.press(how)
        checks.wait.until(f"decode {number}", lambda: program.jpeg_calls("jpeg_start_decompress") >= number)
        picture.expect_shown(window, f"press{number}", f"press {number} ({how})")
    # Each press reads the header once, and its paint once more as it decodes.
    assert (program.jpeg_calls("jpeg_read_header"), program.jpeg_calls("jpeg_start_decompress")) == (6, 3)
    window.close()
    program.ends_quietly()


def cover_and_restore(server, window, picture, other):
    """Covered by another window and uncovered, minimised and restored: the
    picture shows again each time."""
    # Its corner inside the picture area, wherever the window manager put
    # the window.
    client = server.info(window)
    server.x("xdotool", "windowmove", "--sync", str(other.handle),
             str(int(client["Absolute upper-left X"]) + picture.area.x + 48),
             str(int(client["Absolute upper-left Y"]) + picture.area.y + 52))
    server.activate(other)
    # While covered, the screen shows the other window over the picture.
    assert not picture.matches(window, "covered"), "the other window does not cover the picture"
    server.activate(window)
    picture.expect_shown(window, "uncovered", "covered and uncovered")
    server.minimise(window)
    server.activate(window)
    picture.expect_shown(window, "restored", "minimised and restored")


@pytest.mark.servers("x11", "wine")
def test_repaints_show_it_again(server, launch, started, tmp_path):
    other = server.other_window(started)
    program = launch()
    window = program.window()
    picture = checks.Picture.before_press(window, checks.reference(tmp_path))
    program.key("Return")
    picture.expect_shown(window, "pressed", "after Enter")
    cover_and_restore(server, window, picture, other)
    window.close()
    program.ends_quietly()


@pytest.mark.servers("x11")
def test_press_while_minimised_decodes_at_the_paint(server, launch, started, tmp_path):
    # A press while minimised, where nothing is painted, reads the header and
    # decodes nothing until the window shows again; repaints decode nothing
    # more. Not on Windows, where minimising a window deactivates it: no key
    # reaches a minimised window there.
    other = server.other_window(started)
    program = launch(count_jpeg_calls=True)
    window = program.window()
    picture = checks.Picture.before_press(window, checks.reference(tmp_path))
    server.minimise(window)
    # Qt's X11 platform lets a tenth of a second pass after the window loses
    # the focus before it deactivates it, and a button that loses the focus
    # between a key's press and its release lets go without a click: Space
    # goes to the window itself once that has passed, press and release
    # back to back.
    time.sleep(DEACTIVATION)
    server.x("xdotool", "key", "--delay", "0", "--window", str(window.handle), "space")
    checks.wait.until("the header read", lambda: program.jpeg_calls("jpeg_read_header") >= 1)
    assert program.jpeg_calls("jpeg_start_decompress") == 0, "decoded while minimised"
    server.activate(window)
    picture.expect_shown(window, "shown", "restored after the press")
    cover_and_restore(server, window, picture, other)
    assert (program.jpeg_calls("jpeg_read_header"), program.jpeg_calls("jpeg_start_decompress")) == (2, 1)
    window.close()
    program.ends_quietly()
