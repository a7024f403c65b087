#!/usr/bin/env bash
# GNOME's compositor going away while the window is up, killed outright or
# ended, ends the program: status 1 and one line naming the display lost.
# Each case runs on a mutter of the test's own, since run-in-mutter's must
# outlive the test.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/mutter.sh"

for signal in KILL TERM; do
    start_mutter "$(mktemp -u "$TEST_TMP/compositor.XXXXXX")" "$LIMIT" || fail "no private mutter: $MUTTER_PROBLEM"
    _started+=("$MUTTER_PID" "$MUTTER_BUS_PID")
    start_program env WAYLAND_DISPLAY="$MUTTER_SOCKET" WAYLAND_DEBUG=client "$PROGRAM"
    mt_wait_for_window Form1 >/dev/null
    kill -s "$signal" "$MUTTER_PID"
    wait_until "$LIMIT" "end of the private mutter" _not_alive "$MUTTER_PID"
    _forget "$MUTTER_PID"
    # The protocol log aside, one line.
    wait_for_exit "$PROGRAM_PID"
    lines=$(program_output "$PROGRAM_STDERR")
    expected="lost the connection to the Wayland display $MUTTER_SOCKET"
    ((EXIT_STATUS == 1)) && [[ $lines != *$'\n'* && $lines == *"$expected"* ]] ||
        fail "mutter ended by SIG$signal: status $EXIT_STATUS, standard error not one line saying \"$expected\":
$lines"
    note "mutter ended by SIG$signal: exit status 1, \"$lines\""
done
note "passed"
