#!/usr/bin/env bash
# A program whose window layout is missing says so on standard error and
# exits with status 1, without showing anything: no window, no dialog.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# Every window shown on this display, by any program, is mapped either by
# the window manager (which first reparents it into its frame) or, bypassing
# the manager, by the program itself: xev on the root window reports both.
xev -root -event substructure -event property >"$TEST_TMP/xev.log" 2>&1 &
_started+=("$!")

# xev reports a change of a root property once it listens, and in order with
# everything that happened before the change.
sync_with_xev() {
    wait_until "$LIMIT" "report of root property $1 from xev" _xev_reports "$1"
}
_xev_reports() {
    xprop -root -f "$1" 32c -set "$1" 1
    grep -q "($1)" "$TEST_TMP/xev.log"
}

sync_with_xev PICTUREDEMO_TEST_BEFORE
start_program "$(test_program PictureDemoWithoutLayout)"
expect_exit "$PROGRAM_PID" 1
sync_with_xev PICTUREDEMO_TEST_AFTER

grep -q "Resource TForm1 not found" "$PROGRAM_STDERR" ||
    fail "standard error does not name the missing layout:
$(cat "$PROGRAM_STDERR")"

# What happened between the two: the program's run.
shown=$(sed -n '/(PICTUREDEMO_TEST_BEFORE)/,/(PICTUREDEMO_TEST_AFTER)/p' "$TEST_TMP/xev.log" | grep -E '^(MapNotify|ReparentNotify)' -A2 || true)
[[ -z $shown ]] || fail "a window was shown while the program ran:
$shown"
note "passed"
