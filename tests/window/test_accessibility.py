"""What assistive technology sees of the window, as the unit tests check it
offscreen (tests/ui/AccessibilityTest.cpp), holds on Wayland too: the same
tests, their windows shown on the compositor. Qt is told to use Wayland, so
that it cannot fall back to another platform, and to draw in shared memory,
as the program has it do (QtEnvironment.h): Qt's EGL integration would load
Mesa's driver, which keeps a block of its own that LeakSanitizer, once the
driver is unloaded, can tie to no library and so reports as a leak."""

import re

from harness import program as programs, wait

SERVERS = ("sway",)


def test_accessibility_tests_pass_on_wayland(server, launch):
    tests = launch(programs.of_the_build("ui_tests"), {
        "QT_QPA_PLATFORM": "wayland", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION": "none"}, argv=(
        "--gtest_filter=Accessibility*", "--gtest_brief=1"))
    status = tests.exit_status(2 * wait.LIMIT)
    with open(tests.stdout_path) as out:
        output = out.read() + tests.stderr
    assert status == 0, f"the accessibility tests failed on Wayland:\n{output}"
    passed = re.search(r"^\[  PASSED  \] (\d+) tests?\.$", output, re.M)
    assert passed and int(passed[1]) > 0, f"no accessibility test ran:\n{output}"
