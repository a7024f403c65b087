"""What a Windows user downloads (scripts/package-windows), under Wine in a
prefix of the module's own: the installer, run with /S and no display,
installs the very files of the portable zip under Program Files, its
Start-menu shortcut and its entry in Add/Remove Programs; the program
started from the shortcut's target shows its window; the silent uninstall
leaves no file and no registry key of it, and leaves a file the user put in
the program's folder where it is.

PICTUREDEMO_WINDOWS_PACKAGES names the folder the installer and the zip were
made in (package-windows' OUT_DIR); without it the checks are skipped. Run
by tests/window/run, on X11 (Xvfb and icewm) for the program's window."""

import glob
import os
import re
import subprocess
import zipfile

import pytest

from harness.pictures import SOURCE_DIR

SERVERS = ("x11",)
PACKAGES = os.environ.get("PICTUREDEMO_WINDOWS_PACKAGES", "")
INSTALL_DIR = r"C:\Program Files\PictureDemo"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\PictureDemo.lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PictureDemo"


class WinePrefix:
    """A new Wine prefix (wineboot -i) and Wine's own tools run in it. Each
    run waits for the prefix's wineserver to end (wineserver -w), so that
    what a Windows program started in turn has ended too (an NSIS
    uninstaller runs on from a copy of itself) and the registry is on disk."""

    def __init__(self, folder):
        self.folder = os.path.join(folder, "prefix")
        home = os.path.join(folder, "home")
        os.makedirs(home)
        # Nothing of Wine's beside the prefix: no Linux menu entries for the
        # shortcut (winemenubuilder), no .NET or browser engine to offer.
        self.environment = {"WINEPREFIX": self.folder, "WINEDEBUG": "-all", "HOME": home,
                            "WINEDLLOVERRIDES": "winemenubuilder.exe,mscoree,mshtml=d"}
        self.run("wineboot", "--init")

    def run(self, *argv, check=True):
        """ARGV (wine, or one of Wine's tools) with no display, once all of
        the prefix's processes have ended."""
        env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        env.update(self.environment)
        result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=180)
        self.settle()
        if check:
            assert result.returncode == 0, f"{argv} ended with {result.returncode}: {result.stdout}{result.stderr}"
        return result

    def settle(self):
        """Waits until every process of the prefix has ended."""
        subprocess.run(["wineserver", "-w"], env={**os.environ, **self.environment}, check=True, timeout=180)

    def unix_path(self, windows_path):
        return self.run("winepath", "--unix", windows_path).stdout.strip()

    def registry_key(self, key):
        """KEY's values, as reg reads them ({name: (type, text)}), or None
        where there is no such key."""
        result = self.run("wine", "reg", "query", key, check=False)
        if result.returncode != 0:
            assert "Unable to find the specified registry key" in result.stdout + result.stderr, \
                f"reg query {key} failed: {result.stdout}{result.stderr}"
            return None
        values = [line.strip().split("    ") for line in result.stdout.splitlines() if line.startswith("    ")]
        return {fields[0]: (fields[1], fields[2] if len(fields) > 2 else "") for fields in values}

    def files(self):
        """Every file and folder on drive C:, as paths below it."""
        drive = os.path.join(self.folder, "drive_c")
        return {os.path.relpath(os.path.join(root, name), drive)
                for root, folders, names in os.walk(drive) for name in folders + names}

    def registry_lines(self, word):
        """The lines of the prefix's registry that name WORD (in any case)."""
        lines = []
        for hive in glob.glob(os.path.join(self.folder, "*.reg")):
            with open(hive, encoding="utf-8", errors="replace") as text:
                lines += [f"{os.path.basename(hive)}: {line.strip()}" for line in text if word.lower() in line.lower()]
        return lines


def files_under(folder):
    return {os.path.relpath(os.path.join(root, name), folder) for root, _, names in os.walk(folder) for name in names}


def package(pattern):
    """The one file of package-windows' output matching PATTERN."""
    if not PACKAGES:
        pytest.skip("PICTUREDEMO_WINDOWS_PACKAGES names no folder of scripts/package-windows' output")
    found = glob.glob(os.path.join(PACKAGES, pattern))
    assert len(found) == 1, f"expected one {pattern} in {PACKAGES}, found {found}"
    return found[0]


def version():
    return subprocess.run(["dpkg-parsechangelog", "-l", f"{SOURCE_DIR}/debian/changelog", "-S", "Version"],
                          capture_output=True, text=True, check=True).stdout.strip()


def shortcut(prefix):
    """The Start-menu shortcut's target and working folder, as lnkinfo
    (liblnk-utils) reads them from the .lnk."""
    text = subprocess.run(["lnkinfo", prefix.unix_path(SHORTCUT)], capture_output=True, text=True, check=True).stdout
    fields = dict(re.findall(r"^\t([A-Za-z ]+?)\s*: (.*)$", text, re.MULTILINE))
    return fields.get("Local path"), fields.get("Working directory")


def start_installed(launch, prefix):
    """The installed program, started as its Start-menu shortcut starts it:
    wine runs the shortcut's target. Returns the harness's Program."""
    target, _ = shortcut(prefix)
    return launch("wine", prefix.environment, argv=(target,))


def install(prefix):
    prefix.run("wine", package("PictureDemo-*-setup.exe"), "/S")


def uninstall(prefix):
    """Uninstalls as Add/Remove Programs does without asking: its
    QuietUninstallString. NSIS's uninstaller runs from a copy of itself in
    the temporary folder, which Windows removes at the next start: Wine's
    restart (wineboot --restart) removes it too."""
    command = prefix.registry_key(UNINSTALL_KEY)["QuietUninstallString"][1]
    program, arguments = re.fullmatch(r'"([^"]+)"(.*)', command).groups()
    prefix.run("wine", program, *arguments.split())
    prefix.run("wineboot", "--restart")


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    made = WinePrefix(str(tmp_path_factory.mktemp("wine")))
    yield made
    subprocess.run(["wineserver", "-k"], env={**os.environ, **made.environment})


def test_installs_starts_and_uninstalls_leaving_nothing(prefix, launch):
    with zipfile.ZipFile(package("PictureDemo-*-windows-x86_64.zip")) as portable:
        shipped = {name.removeprefix("PictureDemo/"): portable.read(name) for name in portable.namelist()}
    before = prefix.files()
    install(prefix)

    # The zip's files, and the uninstaller.
    folder = prefix.unix_path(INSTALL_DIR)
    installed = files_under(folder)
    assert installed == set(shipped) | {"Uninstall.exe"}
    for name, data in shipped.items():
        with open(os.path.join(folder, name), "rb") as copy:
            assert copy.read() == data, f"{name} installed differs from the zip's"

    # Add/Remove Programs' entry.
    entry = prefix.registry_key(UNINSTALL_KEY)
    assert entry is not None, f"no {UNINSTALL_KEY}"
    program, uninstaller = INSTALL_DIR + r"\PictureDemo.exe", INSTALL_DIR + r"\Uninstall.exe"
    assert {name: value for name, (_, value) in entry.items() if name != "EstimatedSize"} == {
        "DisplayName": "PictureDemo", "DisplayVersion": version(), "Publisher": "the PictureDemo developers",
        "DisplayIcon": program, "InstallLocation": INSTALL_DIR,
        "UninstallString": f'"{uninstaller}"', "QuietUninstallString": f'"{uninstaller}" /S',
        "NoModify": "0x1", "NoRepair": "0x1"}
    size = sum(os.path.getsize(os.path.join(folder, name)) for name in installed) // 1024
    estimated = int(entry["EstimatedSize"][1], 16)
    assert entry["EstimatedSize"][0] == "REG_DWORD" and abs(estimated - size) <= len(installed), \
        f"EstimatedSize {estimated} KiB, the files take {size} KiB"

    # The shortcut, and the program started from its target.
    assert shortcut(prefix) == (program, INSTALL_DIR)
    started = start_installed(launch, prefix)
    window = started.window(focused=False)
    # Under icewm a window of Wine's never becomes the active one that X
    # reports (_NET_ACTIVE_WINDOW stays empty), even once clicked; the close
    # goes as a user's does all the same: a click into it, then Alt+F4.
    window.click(10, 10)
    started.key("Alt+F4")
    assert started.exit_status() == 0
    prefix.settle()

    uninstall(prefix)
    assert prefix.registry_key(UNINSTALL_KEY) is None
    assert prefix.registry_lines("PictureDemo") == []
    left = prefix.files() - before
    # NSIS's own: the uninstaller's copy ran from a folder of its own in the
    # temporary folder, both to be removed at the next start; the folder's
    # removal, asked for first, fails while the copy is still in it, and it
    # stays behind, empty.
    nsis = {path for path in left if re.fullmatch(r"users/[^/]+/Temp/~nsu\d*\.tmp", path)}
    assert sorted(left - nsis) == []
    for path in nsis:
        assert os.listdir(os.path.join(prefix.folder, "drive_c", path)) == [], f"{path} is not empty"


def test_uninstall_leaves_what_the_user_put_in_the_folder(prefix):
    install(prefix)
    folder = prefix.unix_path(INSTALL_DIR)
    for name in ("notes.txt", "platforms/notes.txt"):
        with open(os.path.join(folder, name), "w") as note:
            note.write("the user's own\n")
    uninstall(prefix)
    assert files_under(folder) == {"notes.txt", "platforms/notes.txt"}
