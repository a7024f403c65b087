"""The program under test, started on a display server: its window, input
to it, screenshots, its end, its exit status and standard error."""

import os
import shutil
import signal
import subprocess

from . import pictures, processes, wait
from .build import BUILD, EXE, TESTS, emulated

# The program under test is the build's, or, for the tests of the installed
# package (debian/tests), PICTUREDEMO_PROGRAM: those run without a build, and
# a check that needs one of the build's test programs is skipped there.
PROGRAM = os.environ.get("PICTUREDEMO_PROGRAM") or os.path.join(BUILD, "PictureDemo" + EXE)
# A line of libwayland's protocol log (WAYLAND_DEBUG=client) starts with a
# time stamp in brackets, which no line of the program's does.
PROTOCOL_LINE = r"^\[[ 0-9.:]+\] "


def qt_core():
    """The Qt Core library the program loads; under an emulator, where the
    loader cannot be asked, the check is skipped."""
    libraries = subprocess.run(["ldd", PROGRAM], capture_output=True, text=True).stdout
    found = [line.split()[2] for line in libraries.splitlines() if "libQt6Core.so.6 " in line]
    if not found and os.environ.get("PICTUREDEMO_EMULATOR"):
        import pytest
        pytest.skip(f"the host's ldd cannot read a program for {os.environ['PICTUREDEMO_EMULATOR']}")
    return found[0]


def qt_older_than(version):
    """Whether the Qt the program loads is older than VERSION ("6.5")."""
    release = os.path.realpath(qt_core()).rsplit(".so.", 1)[1]
    return tuple(map(int, release.split(".")[:2])) < tuple(map(int, version.split(".")))


def qt_plugin(kind, name):
    """The path of Qt's plugin that the program would load."""
    return os.path.join(os.path.dirname(qt_core()), "qt6", "plugins", kind, name)


def of_the_build(name):
    """The path of the build's file NAME (in its tests folder); the check is
    skipped where the program under test is an installed one."""
    if os.environ.get("PICTUREDEMO_PROGRAM"):
        import pytest
        pytest.skip(f"{name} is a test program of the build; the program under test is installed")
    return os.path.join(TESTS, name)


def test_program(name, folder):
    """A copy of the build's test program NAME (built with another resource
    table) under the shipped program's file name, from which the program
    takes its title: its dialogs are captioned "Picturedemo" like the real
    one's."""
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, "PictureDemo" + EXE)
    shutil.copy(of_the_build(name + EXE), copy)
    return copy


def jpeg_call_counter(executable, folder):
    """A copy of the Windows program EXECUTABLE in FOLDER, beside the
    counting libjpeg DLL (JpegCallCounter.cpp) and the real one it
    forwards to: a program loads its DLLs from its own folder first, and
    Windows has no preloading."""
    os.makedirs(folder)
    counter = of_the_build("JpegCallCounter")
    for name in os.listdir(counter):
        shutil.copy(os.path.join(counter, name), folder)
    return shutil.copy(executable, folder)


class Window:
    """A window of the program on the server, as the server reports it."""

    def __init__(self, program, handle):
        self.program, self.handle, self.server = program, handle, program.server

    def __repr__(self):
        return f"window {self.handle}"

    @property
    def size(self):
        """The client area's size, in logical pixels."""
        return self.server.size(self)

    def focused(self):
        return self.server.focused(self)

    def wait_focused(self, limit=None):
        wait.until(f"focus on {self}", self.focused, limit)

    def click(self, x, y, repeat=1):
        """The left button pressed and released at (X, Y) of the client area,
        in logical pixels."""
        self.server.click(self, x, y, repeat)

    def press_button(self, repeat=1):
        self.click(*pictures.LAYOUT.button.centre, repeat=repeat)

    def press(self, how):
        """The button pressed by the pointer ("pointer") or by a key (its
        name: "Return", "space")."""
        if how == "pointer":
            self.press_button()
        else:
            self.program.key(how)

    def screenshot(self, name):
        """The client area as the server shows it, in device pixels; kept in
        the check's folder as NAME.png."""
        return self.server.screenshot(self, os.path.join(self.program.folder, name + ".png"))

    def painted(self, name, button=None):
        """A screenshot once the window is drawn: the button is on it and a
        second look shows the same."""
        button = button or self.server.device(pictures.LAYOUT.button)

        def drawn():
            first, again = self.screenshot(name), self.screenshot(name + ".again")
            return first if len(first.crop(button).colours()) > 10 and first.differing(again) == 0 else None
        return wait.until(f"first paint of {self}", drawn)

    def close(self):
        """Closed as a user closes it, through the server."""
        self.server.close(self)

    def shown(self):
        return self.server.shown(self)

    def wait_gone(self):
        wait.until(f"closing of {self}", lambda: not self.shown())


class Program:
    """One run of an executable, in a process group of its own, ended with
    the check at the latest."""

    def __init__(self, server, started, folder, argv, environment, count_jpeg_calls=False):
        self.server, self.folder = server, folder
        os.makedirs(folder, exist_ok=True)
        number = len([name for name in os.listdir(folder) if name.endswith(".stderr")]) + 1
        self.stdout_path = os.path.join(folder, f"run{number}.stdout")
        self.stderr_path = os.path.join(folder, f"run{number}.stderr")
        self.jpeg_log = os.path.join(folder, f"run{number}.jpeg-calls")
        self.surfaces = os.path.join(folder, f"run{number}.surfaces")
        env = dict(os.environ)
        for name, value in {**server.environment(self), **environment}.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        if count_jpeg_calls and EXE:
            argv = [jpeg_call_counter(argv[0], os.path.join(folder, f"run{number}.counted")), *argv[1:]]
            env["JPEG_CALL_LOG"] = server.windows_path(self.jpeg_log)
        elif count_jpeg_calls:
            env.update(LD_PRELOAD=":".join(filter(None, [env.get("LD_PRELOAD"),
                                                          of_the_build("libJpegCallCounter.so")])),
                       JPEG_CALL_LOG=self.jpeg_log)
        if env.get("LD_PRELOAD"):
            # AddressSanitizer wants its own runtime loaded first; the
            # preloaded helpers, which only pass calls on, may come before it.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        if os.environ.get("PICTUREDEMO_EMULATOR"):
            # The emulated program of another byte order draws through the X
            # protocol, not through memory shared with a server of this one.
            env["QT_XCB_NO_MITSHM"] = "1"
            if "LD_PRELOAD" in env:
                # For the emulated program's loader (qemu-user's
                # QEMU_SET_ENV), not for the emulator's own.
                env["QEMU_SET_ENV"] = "LD_PRELOAD=" + env.pop("LD_PRELOAD")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = started.start(emulated(argv), stdout=out, stderr=err, env=env)
        self.pid = self.process.pid

    # --- windows

    def window(self, title="Form1", focused=True, limit=None):
        """The program's one window titled TITLE, once the server shows it
        (and, unless told otherwise, has given it the focus)."""
        def found():
            handles = self.server.windows(self, title)
            assert len(handles) <= 1, f"more than one window {title!r}: {handles}"
            return handles[0] if handles else None
        window = Window(self, wait.until(f"window {title!r} of process {self.pid}", found, limit))
        if focused:
            window.wait_focused(limit)
        return window

    def shows_no_window(self, title, seconds):
        """No window TITLE shows up within the time: what must not happen
        can be watched for a while, not awaited."""
        return wait.within(seconds, lambda: self.server.windows(self, title)) is None

    def key(self, name):
        """A key typed into whatever has the focus (X keysym names: Return,
        space, Escape; "Alt+F4" the server's close)."""
        self.server.key(name)

    # --- its end

    def signal(self, number=signal.SIGTERM):
        self.process.send_signal(number)

    def end(self):
        """Asked from outside to end, as its system asks a program: SIGTERM,
        or on Windows the end of the session."""
        if EXE:
            self.server.end_session()
        else:
            self.signal()

    def exit_status(self, limit=None):
        return processes.wait_for_exit(self.process, limit)

    def running(self):
        return self.process.poll() is None

    @property
    def stderr(self):
        """What the program wrote on standard error, without libwayland's
        protocol log."""
        return "\n".join(line for line in self.raw_stderr.splitlines() if not _protocol(line))

    @property
    def raw_stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return err.read()

    def protocol_log(self):
        return [line for line in self.raw_stderr.splitlines() if _protocol(line)]

    def jpeg_calls(self, function):
        """How often the program (count_jpeg_calls) has called libjpeg's
        FUNCTION so far."""
        try:
            with open(self.jpeg_log) as log:
                return sum(line.strip() == function for line in log)
        except FileNotFoundError:
            return 0

    def ends_quietly(self, status=0, limit=None):
        """Ends with STATUS and nothing on standard error."""
        got = self.exit_status(limit)
        assert (got, self.stderr) == (status, ""), f"exit status {got}, standard error:\n{self.stderr}"

    def describe(self):
        return processes.describe(self.pid) + "\n" + self.stderr[-2000:]


def _protocol(line):
    import re
    return re.match(PROTOCOL_LINE, line) is not None
