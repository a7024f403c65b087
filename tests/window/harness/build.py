"""The build under test, and how its programs run on this machine."""

import os
import shlex

BUILD = os.environ.get("PICTUREDEMO_BUILD", "")
TESTS = os.environ.get("PICTUREDEMO_TESTS") or os.path.join(BUILD, "tests")
# A Windows build (docs/windows.md) names its programs NAME.exe, and they run
# under Wine.
EXE = ".exe" if os.path.isfile(os.path.join(BUILD, "PictureDemo.exe")) else ""


def emulator():
    """The command put before each of the build's programs: PICTUREDEMO_EMULATOR's
    words where that is set (another architecture's, under qemu), Wine's
    loader for a Windows build's (in the prefix that WINEPREFIX names, the
    wine server's), or none."""
    if os.environ.get("PICTUREDEMO_EMULATOR"):
        return shlex.split(os.environ["PICTUREDEMO_EMULATOR"])
    return ["wine"] if EXE else []


def emulated(argv):
    """ARGV as run on this machine: for programs of the build's target (the
    program, the target's djpeg). An ARGV that starts with the emulator
    already (a check that runs Wine in a prefix of its own) is left as it
    is."""
    words = emulator()
    return list(argv) if list(argv[:len(words)]) == words else words + list(argv)
