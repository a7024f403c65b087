"""Wine: a Windows build's programs under Wine, on the X11 server's private
Xvfb and icewm. Each start makes a Wine prefix of its own (`wineboot -i`)
with a wineserver kept running until the server ends, when `wineserver -k`
ends every Windows process of the prefix: ended by a signal, the server
leaves them running.

Wine shows each top-level window as an X window titled with its caption and
carrying the process id of the `wine` the harness started (wine execs into
the program, and _NET_WM_PID is that process's), so windows, input and
screenshots are the X11 server's. A close goes through the window manager
(Alt+F4), as a user closes a window: Wine does not end a program whose X
window is closed by another client (xdotool windowclose). The screen's
resolution is Wine's own, LogPixels in the registry, not the X server's."""

import os
import shutil
import subprocess

from . import wait
from .build import BUILD
from .x11 import X11

# Wine's Mono and Gecko installers, which ask to download, and its menu
# builder, which writes desktop entries into the user's home, are left out.
DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"
# The user's settings in the prefix:
# - the screen's resolution;
# - where Qt's plugins are, for the build's programs copied elsewhere (test
#   programs under the shipped name); its own programs find them beside
#   themselves anyway. Wine passes no QT_* variable of the Linux environment
#   on to a Windows program, so this one is the Windows user's own;
# - focus as other X programs take it. By default Wine's windows take no
#   focus from the window manager (their input hint is False) and set it
#   themselves when asked (WM_TAKE_FOCUS): under icewm that never reaches
#   the window (no FocusIn, and _NET_ACTIVE_WINDOW stays 0), so no key would
#   either.
# Tahoma, the window's font, as every Windows has it: Wine's own, metric for
# metric (fonts-wine), which Wine here does not find by itself. Without it
# Wine gives the window another font, and the window scales its layout by
# that font's height.
WINE_FONTS = "/usr/share/wine/fonts"
FONTS = ("tahoma.ttf", "tahomabd.ttf")
REGISTRY = r"""REGEDIT4

[HKEY_CURRENT_USER\Environment]
"QT_PLUGIN_PATH"="{build}"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:{dpi:08x}

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"UseTakeFocus"="N"
"""


class Wine(X11):
    name = "wine"

    def __init__(self, processes, depth=24, dpi=96, window_manager=True, size="1024x768"):
        super().__init__(processes, depth=depth, window_manager=window_manager, size=size)
        self.prefix = os.path.join(self.work, "prefix")
        os.mkdir(self.prefix)
        self.settings = {"WINEPREFIX": self.prefix, "DISPLAY": self.display,
                         "WINEDEBUG": os.environ.get("PICTUREDEMO_WINEDEBUG", "-all"),
                         "WINEDLLOVERRIDES": DLL_OVERRIDES}
        log = open(os.path.join(self.work, "wine.log"), "ab")
        self.wineserver = processes.start(["wineserver", "--foreground", "--persistent"], stdout=log, stderr=log,
                                          env=self.wine_environment())
        processes.on_stop(self.end_prefix)
        boot = processes.start(["wineboot", "--init"], stdout=log, stderr=log, env=self.wine_environment())
        # A new prefix takes 15 s here with both cores busy.
        wait.until(f"Wine prefix {self.prefix} made", lambda: boot.poll() is not None, 4 * wait.LIMIT)
        assert boot.returncode == 0, f"wineboot --init: exit status {boot.returncode} (wine.log in {self.work})"
        for font in FONTS:
            assert os.path.exists(os.path.join(WINE_FONTS, font)), f"no {font} in {WINE_FONTS}: install fonts-wine"
            shutil.copy(os.path.join(WINE_FONTS, font), os.path.join(self.prefix, "drive_c", "windows", "Fonts"))
        # The build's DLLs, for its programs copied elsewhere (as its Qt
        # plugins, REGISTRY).
        self.settings["WINEPATH"] = self.windows_path(BUILD)
        settings = os.path.join(self.work, "settings.reg")
        with open(settings, "w") as reg:
            # A .reg file's strings escape their backslashes.
            reg.write(REGISTRY.format(dpi=dpi, build=self.settings["WINEPATH"].replace("\\", "\\\\")))
        self.wine("reg", "import", self.windows_path(settings))
        # The harness's own runs of Windows programs (the reference decode)
        # use this prefix too, while the server lasts.
        self.outer = {name: os.environ.get(name) for name in self.settings}
        os.environ.update(self.settings)

    def wine_environment(self):
        return dict(os.environ, **self.settings)

    def wine(self, *argv):
        """One of Wine's own programs in the prefix; its output."""
        return subprocess.run(["wine", *argv], check=True, capture_output=True, text=True,
                              env=self.wine_environment()).stdout.strip()

    def windows_path(self, path):
        """PATH as the prefix's programs name it (winepath)."""
        return subprocess.run(["winepath", "--windows", path], check=True, capture_output=True, text=True,
                              env=self.wine_environment()).stdout.strip()

    def end_prefix(self):
        for name, value in getattr(self, "outer", {}).items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        subprocess.run(["wineserver", "--kill"], env=self.wine_environment(), capture_output=True)
        wait.within(wait.LIMIT, lambda: self.wineserver.poll() is not None)

    def environment(self, program):
        return {**super().environment(program), **self.settings}

    def end_session(self):
        """The end of the Windows session, as at log-off: every top-level
        window is sent WM_QUERYENDSESSION, then WM_ENDSESSION. Returns what
        Wine says of the processes it then had to end itself (with status 0,
        as Windows does), each of which did not end on its own."""
        ended = subprocess.run(["wine", "wineboot", "--end-session"], check=True, capture_output=True, text=True,
                               env=dict(self.wine_environment(), WINEDEBUG="-all,trace+wineboot")).stderr
        return [line for line in ended.splitlines() if "terminating process" in line]
