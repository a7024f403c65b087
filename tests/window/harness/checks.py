"""What the window tests expect of what a window shows, each a check that
fails saying what it saw."""

import contextlib
import subprocess

import pytest

from . import pictures, wait
from .pictures import LAYOUT, Rect


def uniform(image, rect, colour, what, except_rect=None):
    """Every pixel of RECT (bar those in EXCEPT_RECT, in the same
    coordinates) has COLOUR."""
    inner = []
    if except_rect:
        inner = [Rect(except_rect.width, except_rect.height, except_rect.x - rect.x, except_rect.y - rect.y)]
    colours = image.crop(rect).colours(*inner)
    assert colours == {bytes(colour)}, f"{what}: {len(colours)} colour(s) in {rect}, expected only {colour}"


class Picture:
    """Where the window should show a decoded picture: REFERENCE's pixels at
    the picture area's top-left corner, the window's background around them,
    all in device pixels."""

    def __init__(self, reference, area, background):
        self.reference, self.area, self.background = reference, area, background
        self.rect = Rect(reference.width, reference.height, area.x, area.y)

    @classmethod
    def before_press(cls, window, reference, area=None, button=None, name="before"):
        """From the window's first paint, where the area shows the background
        alone."""
        server = window.server
        area = area or server.device(LAYOUT.picture_area)
        shot = window.painted(name, button)
        picture = cls(reference, area, shot.pixel(0, 0))
        uniform(shot, area, picture.background, "the picture area before the press")
        return picture

    def matches(self, window, name):
        return window.screenshot(name).crop(self.rect).differing(self.reference) == 0

    def expect_shown(self, window, name, what):
        """Waits for the paint, then checks the whole picture area."""
        shot = None

        def shown():
            nonlocal shot
            shot = window.screenshot(name)
            return shot.crop(self.rect).differing(self.reference) == 0
        if not wait.within(wait.LIMIT, shown):
            differing = shot.crop(self.rect).differing(self.reference) if shot else "all"
            pytest.fail(f"{what}: the picture at {self.rect} differs from the reference decode in "
                        f"{differing} pixels ({name}.png in {window.program.folder})")
        uniform(shot, self.area, self.background, f"{what}: the picture area around the picture", self.rect)


def reference(folder, jpeg=pictures.PICTURE):
    return pictures.reference_decode(jpeg, str(folder / "reference.ppm"))


def at_scale(server, scale):
    """The server's output at SCALE for the while, where it has one to set."""
    return server.scaled(scale) if scale != 1 else contextlib.nullcontext()


def caption_whole(server, dialog, owner, caption, started):
    """The server shows the dialog's caption whole in its title bar, not cut
    short ("Pictured…"): the caption as it draws it where there is room turns
    up unchanged in the dialog's title bar."""
    folder = dialog.program.folder
    bar, drawn = f"{folder}/dialog-title.png", f"{folder}/caption.png"
    server.title_bar(dialog, bar)
    server.caption_as_drawn(dialog, owner, caption, started, drawn)
    found = subprocess.run(["/usr/bin/compare", "-metric", "AE", "-subimage-search", bar, drawn, "null:"],
                           capture_output=True, text=True).stderr
    assert found.split(" ")[0] == "0", f"the dialog's title bar does not show {caption!r} whole (compare: {found})"
