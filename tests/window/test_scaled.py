"""The window as people get it on desktops set up otherwise than the
suite's: a taller default font (Noto Sans, which fontconfig prefers where it
is installed), a Korean session (the window's font is then a CJK one), Qt's
font resolution raised (QT_FONT_DPI=120) and Qt's own scaling
(QT_SCALE_FACTOR=1.25). In each, by the layout's rule (harness.scaling), the
client area and the button are where the rule puts them, the press shows
the picture pixel for pixel at the picture area's scaled corner, and the
error dialog's caption shows whole in the title bar."""

import os
import subprocess

import pytest

from harness import checks, scaling
from harness.pictures import SOURCE_DIR

# Not under Wine: fontconfig's fonts and the C library's locales are a Linux
# desktop's; Windows's own resolutions are checked in test_ratios.
SERVERS = ("x11", "sway")
CAPTION = "Picturedemo"


@pytest.fixture(scope="module")
def korean(tmp_path_factory):
    """A ko_KR.UTF-8 locale of the checks' own, made from the locales
    package's sources: the machine need not have it built."""
    folder = tmp_path_factory.mktemp("locales")
    if not os.path.exists("/usr/share/i18n/locales/ko_KR"):
        pytest.fail("the Korean locale's sources are not installed: locales (scripts/install-dependencies tests)")
    made = subprocess.run(["localedef", "-i", "ko_KR", "-f", "UTF-8", str(folder / "ko_KR.UTF-8")],
                          capture_output=True, text=True)
    assert (folder / "ko_KR.UTF-8").is_dir(), f"localedef could not make ko_KR.UTF-8: {made.stderr}"
    return {"LOCPATH": str(folder), "LANG": "ko_KR.UTF-8"}


def noto_sans(folder):
    """The suite's font configuration with Noto Sans beside it, which
    fontconfig then prefers for sans-serif. The family is the suite's own
    copy (tests/test-fonts), never an installed one."""
    fonts = subprocess.run([f"{SOURCE_DIR}/tests/test-fonts", "folder"], capture_output=True, text=True)
    if fonts.returncode != 0:
        pytest.skip("no copy of Noto Sans here: tests/test-fonts fetch")
    conf = folder / "noto-sans.conf"
    conf.write_text(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
    <dir>{fonts.stdout.strip()}</dir>
    <include>{os.environ["FONTCONFIG_FILE"]}</include>
</fontconfig>
""")
    return {"FONTCONFIG_FILE": str(conf)}


@pytest.fixture
def desktop(request, korean, tmp_path):
    settings = request.param
    if settings == "noto-sans":
        return noto_sans(tmp_path)
    if settings == "korean":
        return korean
    name, value = settings.split("=")
    return {name: value}


@pytest.mark.parametrize("desktop", ["noto-sans", "korean", "QT_FONT_DPI=120", "QT_SCALE_FACTOR=1.25"],
                         indirect=True)
def test_layout_scaled_and_picture_exact(server, launch, started, test_program, tmp_path, desktop):
    scaled = scaling.scaled_layout(launch, desktop)
    assert scaled.scales, f"\"0\" is {scaled.measured} pixels high, as in the stored layout: nothing to scale"
    reference = checks.reference(tmp_path)
    program = launch(environment=desktop)
    window = program.window()
    assert window.size == scaled.client.size_of(), f"\"0\" {scaled.measured} pixels high"
    server.point_at(0, 0)  # the pointer, left where a click was, would show
    picture = checks.Picture.before_press(window, reference, scaled.area, scaled.button)
    drawn, bounds = scaling.button_drawn(window.screenshot("before"), scaled)
    assert drawn, f"the button is drawn at {bounds}, expected {scaled.button}"
    window.click(*scaled.button.centre)
    picture.expect_shown(window, "pressed", "after a click")
    program.signal()
    program.ends_quietly()

    program = launch(test_program("PictureDemoWithoutPicture"), desktop)
    form = program.window()
    program.key("Return")
    dialog = program.window(CAPTION)
    checks.caption_whole(server, dialog, form, CAPTION, started)
    program.key("Return")
    dialog.wait_gone()
    program.signal()
    program.ends_quietly()


@pytest.mark.servers("x11")
def test_caption_whole_at_the_suite_settings(server, launch, started, test_program):
    program = launch(test_program("PictureDemoWithoutPicture"))
    form = program.window()
    program.key("Return")
    dialog = program.window(CAPTION)
    checks.caption_whole(server, dialog, form, CAPTION, started)
    assert len(dialog.screenshot("dialog").colours()) > 10, "the dialog is not drawn"
