"""The program renamed to odd file names still comes up and works: its error
dialog is captioned with the title made from the name (up to the first full
stop, lower case after the first character; on Windows the name ends in
.exe, as a program's must there), and closing the window ends it with status
0. A name that leaves no title (a leading full stop) leaves the
dialog's caption empty: Qt's X11 platform then names the window after the
file (in _NET_WM_NAME, which the window manager shows), and Windows shows
the caption as it is, empty."""

import shutil

import pytest

from harness import program as programs, wait

SERVERS = ("x11", "wine")


@pytest.mark.parametrize("name, caption", [
    ("Picture Demo", "Picture demo"), ("2024.bin", "2024"), ("-x", "-x"),
    pytest.param(".picturedemo", ".picturedemo", marks=pytest.mark.servers("x11")),
    pytest.param(".picturedemo", "", marks=pytest.mark.servers("wine")),
])
def test_dialog_captioned_from_the_file_name(server, launch, tmp_path, name, caption):
    folder = tmp_path / "renamed"
    folder.mkdir()
    executable = folder / (name + programs.EXE)
    shutil.copy(programs.of_the_build("PictureDemoWithoutPicture" + programs.EXE), executable)
    program = launch(str(executable))
    window = program.window()
    window.painted("start")
    program.key("Return")
    # The dialog takes the activation from Form1.
    def dialog_active():
        active = server.x("xdotool", "getactivewindow", check=False)
        return active if active not in ("", str(window.handle)) else None
    active = wait.until("the error dialog", dialog_active)
    assert server.x("xdotool", "getwindowname", active) == caption
    program.key("Return")
    window.wait_focused()
    window.close()
    program.ends_quietly()
