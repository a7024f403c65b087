"""Wherever a logical pixel is more than one pixel of the screen, the picture
is still drawn whole, one picture pixel to one screen pixel, at the picture
area's top-left corner, pixel for pixel what libjpeg's floating-point decode
gives, with the window's background in the rest of the area:
  - Qt scaling by QT_SCALE_FACTOR, by 2 and by 1.5: the layout keeps its
    logical pixels, so everything but the picture grows by the factor;
  - a screen of 192 dpi, for which the window scales its own layout from the
    height of its font, and Qt scales nothing; under Wine also those a
    Windows user picks most (125 % and 150 %: 120 and 144 dpi), Wine's own
    setting (LogPixels), which its X server knows nothing of."""

import pytest

from harness import checks, scaling
from harness.pictures import LAYOUT

SERVERS = ("x11", "wine")


X11, WINE = pytest.mark.servers("x11"), pytest.mark.servers("wine")


@pytest.mark.parametrize("dpi, factor, client", [
    # Not under Wine, which passes no QT_* variable on to a Windows program.
    pytest.param(96, "2", (1028, 696), id="scale2", marks=X11),
    pytest.param(96, "1.5", (771, 522), id="scale1.5", marks=X11),
    pytest.param(192, None, None, id="dpi192"),
    pytest.param(120, None, None, id="dpi120", marks=WINE),
    pytest.param(144, None, None, id="dpi144", marks=WINE),
])
def test_picture_exact_at_other_ratios(server, launch, own_server, tmp_path, dpi, factor, client):
    # A screen that holds the window at twice its size.
    screen = own_server(dpi=dpi, window_manager=False, size="1600x1200")
    environment = {"QT_SCALE_FACTOR": factor} if factor else {}
    scaled = scaling.scaled_layout(launch, environment, on=screen)
    if client:
        assert scaled.client.size_of() == client, f"the layout's rule gives {scaled.client}, not {client}"
    else:
        assert scaled.measured != LAYOUT.number("Form1", "TextHeight"), "\"0\" measures as at 96 dpi: nothing to scale"
    program = launch(environment=environment, on=screen)
    window = program.window(focused=False)
    assert window.size == scaled.client.size_of()
    picture = checks.Picture.before_press(window, checks.reference(tmp_path), scaled.area, scaled.button)
    window.click(*scaled.button.centre)
    picture.expect_shown(window, "pressed", "after a click")
    program.end()
    assert program.exit_status() == 0
