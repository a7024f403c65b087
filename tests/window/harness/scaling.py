"""The window's layout as the layout's rule scales it where the program
starts: the window's font at the screen's resolution, the height of "0" in it
measured as the program measures it (TextHeightProbe), and every edge scaled
by that height over the stored TextHeight; then, under Qt's own scaling
(QT_SCALE_FACTOR), in device pixels of that factor."""

from dataclasses import dataclass

from .pictures import LAYOUT, Rect
from .build import EXE
from .program import of_the_build


def mul_div(a, b, d):
    """A × B / D rounded to the nearest, halves away from zero, as the window
    scales its layout."""
    q = (abs(a * b) * 2 + d) // (2 * d)
    return q if a * b >= 0 else -q


@dataclass
class Scaled:
    measured: int  # the height of "0", in logical pixels
    client: Rect
    button: Rect
    area: Rect
    factor: float  # Qt's scale: the rectangles are in its device pixels

    @property
    def scales(self):
        return self.factor != 1 or self.measured != LAYOUT.number("Form1", "TextHeight")


def probe(launch, environment, on, *arguments):
    run = launch(of_the_build("TextHeightProbe" + EXE), environment, on=on, argv=arguments)
    assert run.exit_status() == 0, f"TextHeightProbe {' '.join(arguments)}: {run.stderr}"
    with open(run.stdout_path) as out:
        return int(out.read())


def scaled_layout(launch, environment, on=None):
    """What the layout should be where the program starts with ENVIRONMENT's
    changes on the server (LAUNCH's, or ON)."""
    def run(*arguments):
        return probe(launch, environment, on, *arguments)
    dpi = run()
    design_dpi = LAYOUT.number("Form1", "PixelsPerInch")
    font_height = LAYOUT.number("Form1", "Font.Height")
    # A negative height is a character height and scales with the screen.
    pixels = font_height
    if font_height < 0:
        pixels = -font_height if dpi == design_dpi else -mul_div(font_height, dpi, design_dpi)
    measured = run(LAYOUT.value("Form1", "Font.Name").strip("'"), str(pixels))
    design = LAYOUT.number("Form1", "TextHeight")

    def scale(value):
        return mul_div(value, measured, design)

    def bounds(control):
        # Every edge scaled, not sizes, so that controls that touched still do.
        rect = LAYOUT.bounds(control)
        left, top = scale(rect.x), scale(rect.y)
        return Rect(scale(rect.x + rect.width) - left, scale(rect.y + rect.height) - top, left, top)
    factor = float((environment or {}).get("QT_SCALE_FACTOR") or 1)
    client = Rect(scale(LAYOUT.client.width), scale(LAYOUT.client.height))
    return Scaled(measured, client.scaled(factor), bounds("Button1").scaled(factor), bounds("Image1").scaled(factor),
                  factor)


def button_drawn(shot, scaled):
    """Whether the window's first paint shows the button where the rule puts
    it. At a fractional Qt scale the button's far edges fall inside a device
    pixel (169 × 1.25 = 211.25), and Qt's releases draw that last pixel or
    leave it (Qt 6.4 draws 211 × 31 pixels at 1.25, Qt 6.11 210 × 30): there
    each far edge may be one pixel short."""
    drawn, expected = shot.drawn_bounds(), scaled.button
    slack = 1 if scaled.factor != int(scaled.factor) else 0
    return (drawn.x, drawn.y) == (expected.x, expected.y) and expected.width - slack <= drawn.width <= expected.width \
        and expected.height - slack <= drawn.height <= expected.height, drawn
