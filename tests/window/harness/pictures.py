"""Pictures as the window tests compare them: screenshots and reference
decodes read into RGB pixels here, and the layout's places as rectangles."""

import os
import re
import subprocess
from dataclasses import dataclass

from .build import EXE, TESTS, emulated

SOURCE_DIR = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
# ImageMagick 6 by absolute path: another `convert` may come first on PATH.
CONVERT = "/usr/bin/convert"


@dataclass(frozen=True)
class Rect:
    width: int
    height: int
    x: int = 0
    y: int = 0

    def __str__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"

    def size_of(self):
        return self.width, self.height

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def contains(self, other):
        return (self.x <= other.x and self.y <= other.y and other.x + other.width <= self.x + self.width
                and other.y + other.height <= self.y + self.height)

    def scaled(self, factor):
        """In device pixels of a scale FACTOR, each edge rounded to the nearest
        as Qt rounds it, halves up."""
        def edge(value):
            return int(factor * value + 0.5)
        return Rect(edge(self.width), edge(self.height), edge(self.x), edge(self.y))


class Image:
    """RGB pixels, row by row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def read(cls, path):
        ppm = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if not match:
            raise ValueError(f"{path}: not read as a picture")
        width, height = int(match[1]), int(match[2])
        return cls(width, height, ppm[match.end():match.end() + width * height * 3])

    @property
    def size(self):
        return self.width, self.height

    def crop(self, rect):
        if not Rect(self.width, self.height).contains(rect):
            raise ValueError(f"{rect} lies outside a picture of {self.width}x{self.height}")
        rows = (self.pixels[((rect.y + row) * self.width + rect.x) * 3:][:rect.width * 3]
                for row in range(rect.height))
        return Image(rect.width, rect.height, b"".join(rows))

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def differing(self, other):
        """How many pixels of two pictures of one size differ."""
        if self.size != other.size:
            raise ValueError(f"pictures of {self.size} and {other.size}")
        return sum(self.pixels[at:at + 3] != other.pixels[at:at + 3] for at in range(0, len(self.pixels), 3))

    def colours(self, *except_rects):
        """The colours the picture holds, bar those inside EXCEPT_RECTS."""
        found = set()
        for y in range(self.height):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            skipped = [(rect.x, rect.x + rect.width) for rect in except_rects if rect.y <= y < rect.y + rect.height]
            for x in range(self.width):
                if not any(left <= x < right for left, right in skipped):
                    found.add(row[x * 3:x * 3 + 3])
        return found

    def drawn_bounds(self):
        """The bounds of all that differs from the top-left pixel's colour."""
        background = self.pixels[:3]
        xs, ys = [], []
        for y in range(self.height):
            for x in range(self.width):
                at = (y * self.width + x) * 3
                if self.pixels[at:at + 3] != background:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return Rect(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, min(xs), min(ys))


def reference_decode(jpeg, out):
    """libjpeg's floating-point decode of the file, as the program decodes
    it. A picture that fails after some rows keeps them, as the program does.
    PICTUREDEMO_DJPEG names the target's djpeg under an emulator; a Windows
    build has its own (tests/djpeg.exe), run under Wine."""
    djpeg = os.environ.get("PICTUREDEMO_DJPEG") or (os.path.join(TESTS, "djpeg" + EXE) if EXE else None)
    argv = emulated([djpeg]) if djpeg else ["djpeg"]
    with open(out, "wb") as ppm:
        result = subprocess.run(argv + ["-dct", "float", "-ppm", jpeg], stdout=ppm, stderr=subprocess.PIPE)
    if os.path.getsize(out) == 0:
        raise AssertionError(f"no reference decode of {jpeg}: {result.stderr.decode(errors='replace')}")
    return Image.read(out)


class Layout:
    """The main window's stored layout, in client pixels at 96 dpi."""

    def __init__(self, path=os.path.join(SOURCE_DIR, "resources", "data", "TForm1.layout")):
        self.values = {}
        current = None
        with open(path, encoding="utf-8") as layout:
            for line in layout:
                words = line.split()
                if len(words) >= 2 and words[0] == "object":
                    current = words[1].rstrip(":")
                elif len(words) >= 3 and words[1] == "=":
                    self.values.setdefault((current, words[0]), " ".join(words[2:]))

    def value(self, control, name):
        return self.values[(control, name)]

    def number(self, control, name):
        return int(self.value(control, name))

    def bounds(self, control):
        number = self.number
        return Rect(number(control, "Width"), number(control, "Height"), number(control, "Left"), number(control, "Top"))

    @property
    def client(self):
        return Rect(self.number("Form1", "ClientWidth"), self.number("Form1", "ClientHeight"))

    @property
    def button(self):
        return self.bounds("Button1")

    @property
    def picture_area(self):
        return self.bounds("Image1")


LAYOUT = Layout()
PICTURE = os.path.join(SOURCE_DIR, "resources", "data", "JpgImage_1.jpg")
