"""The program as a user gets it from a build: installed into a prefix, the
launcher, the software-centre entry, the icon, the manual page and the
copyright beside it; the installed program starts as the launcher starts it,
shows its window under the class the launcher names, and ends with status 0
when that window is closed. The Debian package of the same files is checked
as installed, by its autopkgtest (debian/tests), and by lintian
(scripts/check-package)."""

import gzip
import os
import struct
import subprocess
import xml.etree.ElementTree as tree

from harness.pictures import CONVERT, SOURCE_DIR
from harness.program import BUILD

SERVERS = ("x11",)
DESKTOP_FILE = "share/applications/PictureDemo.desktop"
METAINFO = "share/metainfo/PictureDemo.metainfo.xml"
ICON_DIR = "share/icons/hicolor/32x32/apps"
MANUAL = "share/man/man1/PictureDemo.1.gz"


def desktop_key(path, key):
    """The value of KEY in a launcher's [Desktop Entry] group."""
    group = None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and line.startswith(key + "="):
                return line[len(key) + 1:]
    return None


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def check_icon(png):
    """A 32 x 32 PNG that is the executable's MAINICON: every pixel the
    icon's mask marks transparent is fully transparent, every other one
    opaque and of the icon's colour. Decoded here, independently of the
    program, from the icon image named in the resource table."""
    facts = subprocess.run(["/usr/bin/identify", "-format", "%m %w %h", png], capture_output=True, text=True).stdout
    assert facts == "PNG 32 32", f"{png} is {facts!r}, expected a 32 x 32 PNG"
    with open(f"{SOURCE_DIR}/resources/PictureDemo.resources") as table:
        icons = [line.split()[3] for line in table if line.split()[:1] == ["ICON"]]
    assert len(icons) == 1, f"expected one ICON in the resource table, found {icons}"
    with open(f"{SOURCE_DIR}/resources/{icons[0]}", "rb") as source:
        icon = source.read()
    rgba = subprocess.run([CONVERT, png, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    header, width, doubled, _, bits = struct.unpack_from("<IiiHH", icon)
    height = doubled // 2
    assert (header, width, height, bits) == (40, 32, 32, 32)
    colour_stride, mask_stride = width * 4, (width + 31) // 32 * 4
    mask_at, transparent = 40 + colour_stride * height, 0
    for y in range(height):
        row = height - 1 - y  # stored bottom-up
        for x in range(width):
            masked = icon[mask_at + row * mask_stride + x // 8] >> (7 - x % 8) & 1
            b, g, r = icon[40 + row * colour_stride + x * 4:][:3]
            pixel = tuple(rgba[(y * width + x) * 4:][:4])
            if masked:
                transparent += 1
                assert pixel[3] == 0, f"pixel {x},{y}: alpha {pixel[3]}, the mask says transparent"
            else:
                assert pixel == (r, g, b, 255), f"pixel {x},{y}: {pixel}, the icon has {(r, g, b, 255)}"
    assert 0 < transparent < width * height, f"{transparent} transparent pixels: the mask gives no transparency"


def check_metainfo(prefix):
    """The software-centre entry is valid AppStream, is the launcher's (its
    id, the launchable, the summary in each language) and shows the
    screenshot the repository holds. --strict: any issue beyond a pedantic
    hint fails; --no-net: the screenshot's address is checked for its form
    only. The issues let through are those of a project without a domain or
    a homepage, each by name. AppStream 0.16 (Debian 12) knows neither the
    homepage check nor the <developer> element, which 1.0 asks for in place
    of <developer_name>: there, that element is the one thing it may call
    unknown."""
    metainfo, launcher = f"{prefix}/{METAINFO}", f"{prefix}/{DESKTOP_FILE}"
    version = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout
    older = subprocess.run(["dpkg", "--compare-versions", version.split(":")[-1].strip(), "lt", "1.0"]).returncode == 0
    overrides = "cid-desktopapp-is-not-rdns=pedantic" + ("" if older else ",url-homepage-missing=pedantic")
    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--strict", f"--override={overrides}", metainfo],
                            capture_output=True, text=True)
    if result.returncode != 0:
        issues = [line for line in (result.stdout + result.stderr).splitlines() if line[:3] in ("E: ", "W: ", "I: ")
                  and not line.endswith("unknown-tag developer")]
        assert older and not issues and "unknown-tag developer" in result.stdout + result.stderr, \
            f"appstreamcli rejects {METAINFO}: {result.stdout}{result.stderr}"
    component = tree.parse(metainfo).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    summaries = {element.get(lang, ""): element.text for element in component.findall("summary")}
    launchable = component.findtext("launchable[@type='desktop-id']")
    assert launchable == os.path.basename(DESKTOP_FILE) == component.findtext("id") + ".desktop"
    assert (summaries.get(""), summaries.get("ko")) == (desktop_key(launcher, "Comment"),
                                                         desktop_key(launcher, "Comment[ko]"))
    image = component.findtext("screenshots/screenshot[@type='default']/image")
    assert image.startswith("https://") and image.endswith("/docs/screenshot.png")
    assert os.path.isfile(f"{SOURCE_DIR}/docs/screenshot.png")


def test_install_into_a_prefix(server, launch, tmp_path):
    prefix = tmp_path / "prefix"
    installed = subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], capture_output=True, text=True)
    assert installed.returncode == 0, f"cmake --install failed: {installed.stdout}{installed.stderr}"
    launcher = f"{prefix}/{DESKTOP_FILE}"
    validated = subprocess.run(["desktop-file-validate", launcher], capture_output=True, text=True)
    # Hints pass validation but still mean a flaw in the launcher.
    assert validated.returncode == 0 and not validated.stdout + validated.stderr, validated.stdout + validated.stderr
    executable, icon = desktop_key(launcher, "Exec"), desktop_key(launcher, "Icon")
    assert executable == "PictureDemo", f"the launcher runs {executable!r}, expected the program without arguments"
    assert desktop_key(launcher, "Terminal") == "false"
    assert icon and desktop_key(launcher, "StartupWMClass") and desktop_key(launcher, "Categories")
    assert "ELF" in subprocess.run(["file", "-b", f"{prefix}/bin/{executable}"], capture_output=True, text=True).stdout
    check_icon(f"{prefix}/{ICON_DIR}/{icon}.png")
    check_metainfo(prefix)
    with gzip.open(f"{prefix}/{MANUAL}", "rt") as manual:
        assert f".B {executable}\n" in manual.read(), f"{MANUAL} does not document {executable}"
    # The package build leaves the documentation to debhelper.
    with open(f"{BUILD}/CMakeCache.txt") as cache:
        docs = ["share/doc/picturedemo/changelog.gz", "share/doc/picturedemo/copyright"] \
            if "PICTUREDEMO_INSTALL_DOCS:BOOL=ON\n" in cache.read() else []
    assert files_under(prefix) == sorted([f"bin/{executable}", DESKTOP_FILE, METAINFO, f"{ICON_DIR}/{icon}.png", MANUAL,
                                          *docs])

    # The installed program, started as the launcher starts it.
    program = launch(executable, {"PATH": f"{prefix}/bin:{os.environ['PATH']}"})
    window = program.window()
    assert os.readlink(f"/proc/{program.pid}/exe") == f"{prefix}/bin/PictureDemo"
    # WM_CLASS(STRING) = "instance", "class": docks match StartupWMClass
    # with the class.
    wm_class = server.x("xprop", "-id", str(window.handle), "WM_CLASS").split('", "')[-1].rstrip('"')
    assert wm_class == desktop_key(launcher, "StartupWMClass")
    window.close()
    assert program.exit_status() == 0
    window.wait_gone()
