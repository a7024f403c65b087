"""The real program under valgrind's memcheck: started, its button pressed 20
times (by mouse and by key, in turn) with the window repainted after each
press, then closed through the window manager. Valgrind must report no error
at all (no invalid read or write, no use of an unset value, no definite
leak) once the libraries' own faults in picturedemo.supp are set aside.
First, a fixture with a leak and an overrun of its own shows that the
suppressions set aside only the libraries' faults: memcheck still reports
both."""

import os
import re
import shutil

import pytest

from harness import checks, wait
from harness.pictures import LAYOUT
from harness.program import PROGRAM, of_the_build

SERVERS = ("x11",)
SUPPRESSIONS = os.path.join(os.path.dirname(__file__), "picturedemo.supp")
# The exit status valgrind gives when it reported an error; the program's
# own are 0 and 1.
VALGRIND_ERRORS = 99
PRESSES = 20
# Everything runs some twenty times slower under memcheck; the leak check at
# exit takes seconds more.
LIMIT = float(os.environ.get("PICTUREDEMO_MEMCHECK_WAIT_LIMIT", "60"))


@pytest.fixture
def memcheck(launch, tmp_path):
    """memcheck(EXECUTABLE): started under memcheck; returns the program and
    its log. A leak counts as an error only when it is definite: blocks still
    reachable at exit are Qt's caches, and "possibly lost" ones are interior
    pointers that Qt keeps on purpose. A child that libdbus forks to look for
    a session bus is not the program."""
    if os.environ.get("PICTUREDEMO_EMULATOR"):
        pytest.skip(f"memcheck cannot run a program under {os.environ['PICTUREDEMO_EMULATOR']}")
    if not shutil.which("valgrind"):
        pytest.fail("valgrind is needed (scripts/install-dependencies)")

    def start(executable):
        log = str(tmp_path / (os.path.basename(executable) + ".memcheck"))
        return launch("valgrind", argv=(
            "--tool=memcheck", f"--error-exitcode={VALGRIND_ERRORS}", "--leak-check=full",
            "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite", "--track-origins=yes",
            "--child-silent-after-fork=yes", "--num-callers=40", f"--suppressions={SUPPRESSIONS}",
            "--gen-suppressions=all", f"--log-file={log}", executable)), log
    return start


def test_fixture_faults_are_reported(server, memcheck):
    program, log = memcheck(of_the_build("MemcheckFixture"))
    assert program.exit_status(LIMIT) == VALGRIND_ERRORS
    text = open(log).read()
    assert re.search(r"Invalid read of size[\s\S]{0,2000}?ReadPastTheEnd", text), f"the overrun, in its function:\n{text}"
    assert re.search(r"definitely lost in loss record[\s\S]{0,4000}?LoseATimer", text), \
        f"the leak, definitely lost in its function:\n{text}"
    assert "ERROR SUMMARY: 2 errors from 2 contexts" in text, f"exactly the fixture's two faults:\n{text}"


def test_program_has_no_error(server, memcheck, tmp_path):
    program, log = memcheck(PROGRAM)
    window = program.window(limit=LIMIT)
    reference = checks.reference(tmp_path)
    picture = checks.Picture.before_press(window, reference)
    grown = (LAYOUT.client.width + 40, LAYOUT.client.height + 30)

    def shows_picture(size, name):
        # The window drawn anew at that size: the picture is the reference,
        # the rest of the client area the background.
        if window.size != size:
            return False
        shot = window.screenshot(name)
        if shot.crop(picture.rect).differing(reference):
            return False
        return shot.colours(picture.rect, LAYOUT.button) == {bytes(picture.background)}
    for press in range(1, PRESSES + 1):
        if press % 2:
            window.press_button()
        else:
            program.key("Return")
        for size, name in ((grown, "grown"), (LAYOUT.client.size_of(), "back")):
            server.x("xdotool", "windowsize", "--sync", str(window.handle), *map(str, size))
            wait.until(f"repaint at {size} after press {press}", lambda: shows_picture(size, f"{name}{press}"), LIMIT)
    window.close()
    status = program.exit_status(LIMIT)
    text = open(log).read()
    assert status != VALGRIND_ERRORS, "memcheck reported errors:\n" + text[text.find("== Invalid"):]
    assert status == 0, f"exit status {status}; standard error:\n{program.stderr}\nmemcheck's log:\n{text}"
    # The leak check did run, and found nothing left unsuppressed.
    assert "ERROR SUMMARY: 0 errors" in text
    assert "definitely lost: 0 bytes" in text or "All heap blocks were freed" in text
