#!/usr/bin/env bash
# The real program under valgrind's memcheck: started, its button pressed 20
# times (by mouse and by key, in turn) with the window repainted after each
# press, then closed through the window manager. Valgrind must report no error
# at all — no invalid read or write, no use of an unset value, no definite
# leak — once the libraries' own faults in picturedemo.supp are set aside.
#
# First, a fixture with a leak and an overrun of its own checks that the
# suppressions set aside only the libraries' faults: memcheck must still
# report both. Runs through tests/window/run-in-xvfb.
set -euo pipefail
source "$(dirname "$0")/../window/lib.sh"

command -v valgrind >/dev/null || fail "valgrind is needed (scripts/install-dependencies)"
SUPPRESSIONS=$(cd "$(dirname "$0")" && pwd)/picturedemo.supp
FIXTURE=$PICTUREDEMO_TESTS/MemcheckFixture
# The exit status valgrind gives when it reported an error; the program's own
# are 0 and 1.
readonly VALGRIND_ERRORS=99
readonly PRESSES=20
# Everything runs some twenty times slower under memcheck; the leak check at
# exit takes seconds more.
LIMIT=${PICTUREDEMO_MEMCHECK_WAIT_LIMIT:-60}

# memcheck LOG EXECUTABLE — starts it under memcheck, reporting to LOG.
memcheck() {
    # A leak counts as an error only when it is definite: blocks still
    # reachable at exit are Qt's caches, and "possibly lost" ones are
    # interior pointers that Qt keeps on purpose. A child that libdbus forks
    # to look for a session bus is not the program. The origin of an unset
    # value costs little here, where most of the time goes in waiting, and
    # makes a report one can act on.
    start_program valgrind --tool=memcheck \
        --error-exitcode="$VALGRIND_ERRORS" \
        --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --track-origins=yes --child-silent-after-fork=yes --num-callers=40 \
        --suppressions="$SUPPRESSIONS" --gen-suppressions=all \
        --log-file="$1" "$2"
}

# expect_in_log LOG PATTERN WHAT — LOG has a line matching the extended
# regular expression PATTERN.
expect_in_log() {
    grep -Eq "$2" "$1" || fail "memcheck did not report $3; its log:
$(cat "$1")"
}

# --- The fixture: exactly its own two faults are reported, each with its
# own function on the stack, and valgrind's exit status says so.
fixture_log=$TEST_TMP/fixture.memcheck
memcheck "$fixture_log" "$FIXTURE"
expect_exit "$PROGRAM_PID" "$VALGRIND_ERRORS"
expect_in_log "$fixture_log" '^==[0-9]+== Invalid read of size' "the fixture's overrun"
grep -A8 'Invalid read of size' "$fixture_log" | grep -q 'ReadPastTheEnd' ||
    fail "the overrun is not reported in the fixture's function:
$(cat "$fixture_log")"
grep -A40 'definitely lost in loss record' "$fixture_log" | grep -q 'LoseATimer' ||
    fail "the fixture's leak is not reported as definitely lost in its function:
$(cat "$fixture_log")"
expect_in_log "$fixture_log" 'ERROR SUMMARY: 2 errors from 2 contexts' "exactly the fixture's two faults"
note "fixture: its overrun and its leak are reported, and nothing else"

# --- The program.
command -v djpeg >/dev/null || fail "djpeg (libjpeg-turbo-progs) is needed for the reference decode"
reference=$TEST_TMP/reference.ppm
djpeg -dct float -ppm "$SOURCE_DIR/resources/data/JpgImage_1.jpg" >"$reference"

# shows_picture ID SIZE NAME — the window's client area is SIZE, the picture
# is the reference pixel for pixel, and the rest of the client area is the
# background: the window was drawn anew at that size.
shows_picture() {
    local shot=$TEST_TMP/$3.png
    [[ $(client_size "$1") == "$2" ]] || return 1
    screenshot "$1" "$shot" || return 1
    crop "$shot" "$PICTURE" "$TEST_TMP/$3.picture.png"
    [[ $(differing_pixels "$reference" "$TEST_TMP/$3.picture.png") == 0 ]] || return 1
    local masks=() area w h x y
    for area in "$PICTURE" "$BUTTON"; do
        IFS='x+' read -r w h x y <<<"$area"
        masks+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
    done
    "$CONVERT" "$shot" -fill "rgb($background)" "${masks[@]}" "png:$TEST_TMP/$3.rest.png"
    [[ $(colours "$TEST_TMP/$3.rest.png") == 1 ]]
}

log=$TEST_TMP/program.memcheck
started=$SECONDS
memcheck "$log" "$PROGRAM"
form=$(wait_for_window "$PROGRAM_PID" Form1)
wait_active "$form"
wait_painted "$form" "$TEST_TMP/start.png"
background=$(pixel "$TEST_TMP/start.png" 0 0)
note "window up after $((SECONDS - started))s"

IFS=x read -r width height <<<"$CLIENT_SIZE"
grown="$((width + 40))x$((height + 30))"
for ((press = 1; press <= PRESSES; press++)); do
    if ((press % 2)); then click_button "$form"; else key Return; fi
    # A larger window is drawn whole again, and so is the original size.
    xdotool windowsize --sync "$form" "${grown%x*}" "${grown#*x}"
    wait_until "$LIMIT" "repaint at $grown after press $press" shows_picture "$form" "$grown" "grown$press"
    xdotool windowsize --sync "$form" "$width" "$height"
    wait_until "$LIMIT" "repaint at $CLIENT_SIZE after press $press" shows_picture "$form" "$CLIENT_SIZE" "back$press"
done
note "$PRESSES presses, each followed by two repaints, after $((SECONDS - started))s"

xdotool windowactivate --sync "$form"
wait_active "$form"
key alt+F4
wait_for_exit "$PROGRAM_PID"
note "closed after $((SECONDS - started))s"
((EXIT_STATUS != VALGRIND_ERRORS)) || fail "memcheck reported errors:
$(sed -n '/^==[0-9]*== [A-Z]/,$p' "$log")"
((EXIT_STATUS == 0)) || fail "exit status $EXIT_STATUS, expected 0; standard error:
$(cat "$PROGRAM_STDERR")
memcheck's log:
$(cat "$log")"
# The leak check did run, and found nothing left unsuppressed.
expect_in_log "$log" 'ERROR SUMMARY: 0 errors' "its summary"
expect_in_log "$log" 'definitely lost: 0 bytes|All heap blocks were freed' "the leak check's summary"
note "passed"
