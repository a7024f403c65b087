#!/usr/bin/env bash
# What assistive technology sees of the window, as the unit tests check it
# offscreen (tests/ui/AccessibilityTest.cpp), holds on Wayland too: the same
# tests, with their windows shown on the compositor. Qt is told to use
# Wayland, so that it cannot fall back to another platform.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

start_program env QT_QPA_PLATFORM=wayland "$PICTUREDEMO_TESTS/ui_tests" --gtest_filter='Accessibility*' --gtest_brief=1
wait_for_exit "$PROGRAM_PID" $((2 * LIMIT))
output=$(cat "$PROGRAM_STDOUT" "$PROGRAM_STDERR")
((EXIT_STATUS == 0)) || fail "the accessibility tests failed on Wayland (status $EXIT_STATUS):
$output"
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' <<<"$output")
((${passed:-0} > 0)) || fail "no accessibility test ran:
$output"
note "$passed accessibility tests passed on Wayland"
note "passed"
