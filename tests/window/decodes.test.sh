#!/usr/bin/env bash
# libjpeg's work, counted from outside the running program: a press reads
# the header and decodes nothing; the first paint after it decodes once;
# being covered and uncovered, minimised and restored decodes nothing more;
# the next press decodes once more, at its paint.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# Well past the moment Qt deactivates a window that has lost the focus.
readonly DEACTIVATION=1

REFERENCE=$TEST_TMP/reference.ppm
reference_decode "$SOURCE_DIR/resources/data/JpgImage_1.jpg" "$REFERENCE"

start_other_client
start_counted "$PROGRAM"
form=$(wait_for_window "$PROGRAM_PID" Form1)
wait_active "$form"
wait_painted "$form" "$TEST_TMP/before.png"
BACKGROUND=$(pixel "$TEST_TMP/before.png" 0 0)
expect_jpeg_calls "started" 0 0

# --- A press while the window is minimised, where nothing is painted: Space
# sent to the window itself, whose button keeps the focus. Qt's X11 platform
# lets a tenth of a second pass after the window loses the focus before it
# deactivates it, and a button that loses the focus between a key's press
# and its release lets go without a click; so the key comes once that has
# passed, even on a loaded machine, its press and release back to back.
minimise "$form"
sleep "$DEACTIVATION"
xdotool key --delay 0 --window "$form" space
wait_jpeg_calls jpeg_read_header 1
expect_jpeg_calls "pressed while minimised" 1 0
note "press while minimised: the header read, nothing decoded"

xdotool windowactivate --sync "$form"
wait_active "$form"
expect_picture "$form" restored "restored after the press"
expect_jpeg_calls "first paint" 2 1
note "first paint: decoded once"

# --- Repaints.
xdotool windowmove --sync "$OTHER_WINDOW" 80 140
xdotool windowactivate --sync "$OTHER_WINDOW"
wait_active "$OTHER_WINDOW"
xdotool windowactivate --sync "$form"
wait_active "$form"
expect_picture "$form" uncovered "covered and uncovered"
minimise "$form"
xdotool windowactivate --sync "$form"
wait_active "$form"
expect_picture "$form" again "minimised and restored"
expect_jpeg_calls "repaints" 2 1
note "covered, uncovered, minimised, restored: nothing decoded again"

# --- The next press.
key Return
wait_jpeg_calls jpeg_start_decompress 2
expect_picture "$form" second "after the second press"
expect_jpeg_calls "second press" 4 2
note "second press: decoded once more"

key alt+F4
expect_exit "$PROGRAM_PID" 0
note "passed"
