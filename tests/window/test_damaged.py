"""A picture whose decode fails once rows are decoded: the dialog comes once,
and the rows stay on show, pixel for pixel what libjpeg's floating-point
decode of the same bytes gives, once the dialog is closed and again after
minimise and restore, without a second decode.
  - SecondFrameAfterScan: every row decoded, then a second frame header;
  - FrameInsideScan: the scan broken off part-way by a second frame header:
    the rows the data reaches, grey below them."""

import pytest

from harness import checks
from harness.pictures import SOURCE_DIR

SERVERS = ("x11", "wine")
CAPTION = "Picturedemo"
# Long enough for a second dialog to have shown up, were there one.
SETTLE = 1


@pytest.mark.parametrize("picture", ["SecondFrameAfterScan", "FrameInsideScan"])
def test_rows_decoded_stay_on_show(server, launch, test_program, tmp_path, picture):
    reference = checks.reference(tmp_path, f"{SOURCE_DIR}/tests/tables/data/{picture}.jpg")
    program = launch(test_program(f"PictureDemo{picture}"), count_jpeg_calls=True)
    window = program.window()
    shown = checks.Picture.before_press(window, reference)
    program.key("Return")
    program.window(CAPTION)
    program.key("Return")
    window.wait_focused()
    shown.expect_shown(window, "closed", "the dialog closed")
    assert program.shows_no_window(CAPTION, SETTLE), "a second dialog"
    server.minimise(window)
    server.activate(window)
    shown.expect_shown(window, "restored", "minimised and restored")
    assert program.shows_no_window(CAPTION, SETTLE), "a second dialog"
    assert (program.jpeg_calls("jpeg_read_header"), program.jpeg_calls("jpeg_start_decompress")) == (2, 1)
    window.close()
    program.ends_quietly()
