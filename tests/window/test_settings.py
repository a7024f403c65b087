"""A session's settings that no window could be shown with, or that cannot
work: the program sets each aside for the nearest one that works, says so in
one line, and shows a window the screen (1024 x 768 here) holds; settings Qt
itself ignores change nothing and are not mentioned, nor are the starts of a
root shell (no XDG_RUNTIME_DIR) and of env -i (no locale at all), whose notes
from Qt concern only its own bookkeeping.

What Qt does with them alone, measured with a bare Qt window (a resizable
514 x 348 widget with a button) under Xvfb and icewm on Debian 12:
QT_SCALE_FACTOR=0 shows no window while the process runs on, and
QT_FONT_DPI=100000 shows none within 4 s; QT_SCALE_FACTOR=100 gives a window
the window manager cuts to the screen, where the program's window, of a
fixed size, made Qt ask the X server for a 9.5 GB image; an unreadable
FONTCONFIG_FILE, or an empty one, has fontconfig write its own complaint; a
QT_STYLE_OVERRIDE naming no installed style has Qt write two lines; a locale
that is not installed passes silently."""

import fnmatch

import pytest

from harness.pictures import LAYOUT

# Not under Wine: these are a Linux session's settings, which the Windows
# build leaves to Windows (no fontconfig, no locale of the C library's).
SERVERS = ("x11",)
SCREEN = (1024, 768)
STORED = "stored"  # the stored layout's client size
FITS = "fits"  # any size the screen holds
EMPTY_CONF = "@empty.conf@"  # a font configuration that exists and that fontconfig cannot load

CASES = [
    ({"QT_SCALE_FACTOR": "0"}, STORED, "QT_SCALE_FACTOR=0 set aside for 1: a scale must be a number above 0"),
    ({"QT_SCALE_FACTOR": "-2"}, STORED, "QT_SCALE_FACTOR=-2 set aside for 1: a scale must be a number above 0"),
    ({"QT_SCALE_FACTOR": "100"}, FITS, "QT_SCALE_FACTOR=100 set aside for *: the window would not fit on the screen"),
    ({"QT_FONT_DPI": "100000"}, FITS, "QT_FONT_DPI=100000 set aside for *: the window would not fit on the screen"),
    ({"FONTCONFIG_FILE": "/nonexistent"}, FITS,
     "FONTCONFIG_FILE=/nonexistent set aside for the system's font configuration: No such file or directory"),
    ({"LANG": "xx_YY.UTF-8"}, STORED, "LANG=xx_YY.UTF-8 set aside for C.UTF-8: no such locale is installed"),
    ({"FONTCONFIG_FILE": EMPTY_CONF}, FITS, f"FONTCONFIG_FILE={EMPTY_CONF} set aside for the system's font "
     "configuration: fontconfig cannot load it, not well-formed XML at line 1"),
    ({"QT_STYLE_OVERRIDE": "nonexistent"}, STORED, "QT_STYLE_OVERRIDE=nonexistent set aside for the default style: "
     "no such style is installed (installed: *Fusion*)"),
    ({"QT_STYLE_OVERRIDE": "fUsIoN"}, STORED, None),
    ({"XDG_RUNTIME_DIR": None}, STORED, None),
    ({"LANG": None, "XDG_RUNTIME_DIR": None}, STORED, None),
    ({"QT_SCALE_FACTOR": "abc"}, STORED, None),
    ({"QT_FONT_DPI": "0"}, STORED, None),
    ({"QT_FONT_DPI": "-5"}, STORED, None),
]


@pytest.mark.parametrize("environment, size, said", CASES,
                         ids=[" ".join(f"{k}={v}" if v else f"-{k}" for k, v in c[0].items()) for c in CASES])
def test_unusable_setting_set_aside(server, launch, tmp_path, environment, size, said):
    empty = tmp_path / "empty.conf"
    empty.write_text("")
    environment = {name: value and value.replace(EMPTY_CONF, str(empty)) for name, value in environment.items()}
    program = launch(environment=environment)
    shown = program.window(focused=False).size
    if size == FITS:
        assert shown[0] <= SCREEN[0] and shown[1] <= SCREEN[1], f"client area {shown}, larger than the screen"
    else:
        assert shown == LAYOUT.client.size_of()
    program.signal()
    assert program.exit_status() == 0
    expected = "Picturedemo: " + said.replace(EMPTY_CONF, str(empty)) if said else ""
    assert fnmatch.fnmatchcase(program.stderr, expected) and "\n" not in program.stderr, \
        f"standard error is not {expected or 'empty'}:\n{program.stderr}"
