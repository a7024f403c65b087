"""At a fractional output scale, 1.25 and 1.5, a press still shows the stored
picture exact, one picture pixel to one pixel of the window's own buffer, at
the picture area's top-left corner; the window keeps its 514x348 logical
pixels; nothing reaches standard error (Qt 6.8 warns at each repaint there
that its cached device pixel ratio was stale, which is Qt's bookkeeping and
nothing the user did); SIGTERM ends it with 0.

The window's own buffer is read off the output: sway shows it unscaled when it
is as large as the window is in device pixels and the window lies on whole
device pixels, and its nearest-neighbour filter then copies it pixel for
pixel. Anything drawn at another scale and resampled by sway fails.

Qt before 6.5 knows no fractional scale: it draws at the next whole scale and
leaves sway to shrink the buffer, so the picture on screen cannot be exact.
With it, the press must still show a picture, and the rest holds."""

import pytest

from harness import checks, wait
from harness.pictures import LAYOUT
from harness.program import qt_older_than

SERVERS = ("sway",)


@pytest.mark.parametrize("scale", [1.25, 1.5])
def test_picture_exact_at_a_fractional_scale(server, launch, tmp_path, scale):
    reference = checks.reference(tmp_path)
    with server.scaled(scale):
        program = launch()
        window = program.window()
        assert window.size == LAYOUT.client.size_of()
        # Its content's top-left corner at (200, 200), a whole device pixel
        # at 1.25 and at 1.5; moved again while sway still places it.
        def at_200():
            rect = server.rect(window)
            for forward, back, distance in (("right", "left", 200 - rect.x), ("down", "up", 200 - rect.y)):
                if distance:
                    server.swaymsg(f"[con_id={window.handle}]", "move", forward if distance > 0 else back,
                                   str(abs(distance)), "px")
            return (rect.x, rect.y) == (200, 200)
        wait.until("the window at (200, 200)", at_200)
        picture = checks.Picture.before_press(window, reference)
        window.press_button()
        if qt_older_than("6.5"):
            wait.until("a picture after the press",
                       lambda: len(window.screenshot("pressed").crop(picture.rect).colours()) > 1000)
        else:
            picture.expect_shown(window, "pressed", f"at scale {scale}")
        program.signal()
        program.ends_quietly()
