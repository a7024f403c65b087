"""What assistive technology sees of the window, as the unit tests check it
offscreen (tests/ui/AccessibilityTest.cpp), holds on Wayland too: the same
tests, their windows shown on the compositor. Qt is told to use Wayland, so
that it cannot fall back to another platform."""

import re

from harness import program as programs, wait

SERVERS = ("sway",)


def test_accessibility_tests_pass_on_wayland(server, launch):
    tests = launch(programs.of_the_build("ui_tests"), {"QT_QPA_PLATFORM": "wayland"}, argv=(
        "--gtest_filter=Accessibility*", "--gtest_brief=1"))
    status = tests.exit_status(2 * wait.LIMIT)
    with open(tests.stdout_path) as out:
        output = out.read() + tests.stderr
    assert status == 0, f"the accessibility tests failed on Wayland:\n{output}"
    passed = re.search(r"^\[  PASSED  \] (\d+) tests?\.$", output, re.M)
    assert passed and int(passed[1]) > 0, f"no accessibility test ran:\n{output}"
