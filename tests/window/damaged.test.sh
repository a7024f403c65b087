#!/usr/bin/env bash
# A picture whose decode fails once rows are decoded: the dialog comes once,
# and the rows stay on show, pixel for pixel what libjpeg's floating-point
# decode of the same bytes gives, once the dialog is closed and again after
# minimise and restore, without a second decode.
#   - SecondFrameAfterScan: every row decoded, then a second frame header;
#   - FrameInsideScan: the scan broken off part-way by a second frame
#     header: the rows the data reaches, grey below them.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

readonly CAPTION=Picturedemo
# Long enough for a second dialog to have shown up, were there one.
readonly SETTLE=1

for picture in SecondFrameAfterScan FrameInsideScan; do
    REFERENCE=$TEST_TMP/$picture.ppm
    reference_decode "$SOURCE_DIR/tests/tables/data/$picture.jpg" "$REFERENCE"
    start_counted "$(test_program "PictureDemo$picture")"
    form=$(wait_for_window "$PROGRAM_PID" Form1)
    wait_active "$form"
    wait_painted "$form" "$TEST_TMP/$picture.before.png"
    BACKGROUND=$(pixel "$TEST_TMP/$picture.before.png" 0 0)

    key Return
    dialog=$(wait_for_window "$PROGRAM_PID" "$CAPTION")
    wait_active "$dialog"
    key Return
    wait_window_gone "$dialog"
    wait_active "$form"
    expect_picture "$form" "$picture.closed" "$picture: dialog closed"
    no_window_within "$SETTLE" "$PROGRAM_PID" "$CAPTION"

    minimise "$form" "$picture"
    xdotool windowactivate --sync "$form"
    wait_active "$form"
    expect_picture "$form" "$picture.restored" "$picture: minimised and restored"
    no_window_within "$SETTLE" "$PROGRAM_PID" "$CAPTION"
    expect_jpeg_calls "$picture" 2 1
    note "$picture: one dialog, the decoded rows on show, decoded once"

    key alt+F4
    expect_exit "$PROGRAM_PID" 0
done
note "passed"
