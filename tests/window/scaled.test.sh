#!/usr/bin/env bash
# The window as people get it on desktops set up otherwise than the suite's:
# a taller default font (Noto Sans, which fontconfig prefers where it is
# installed), a Korean session (the window's font is then a CJK one), Qt's
# font resolution raised (QT_FONT_DPI=120) and Qt's own scaling
# (QT_SCALE_FACTOR=1.25). In each, by the layout's rule (scaled_layout: the
# height of "0" in the window's font as measured there, then every edge
# scaled by it), the client area and the button are where the rule puts
# them, the press shows the picture pixel for pixel at the picture area's
# scaled corner, and the error dialog's caption shows whole.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$WINDOW_TESTS_DIR/scaled-cases.sh"

readonly CAPTION=Picturedemo
REFERENCE=$TEST_TMP/reference.ppm
reference_decode "$SOURCE_DIR/resources/data/JpgImage_1.jpg" "$REFERENCE"
picture_size=$("$CONVERT" "$REFERENCE" -format '%wx%h' info:)

for case in "${SCALED_CASES[@]}"; do
    scaled_case "$case" || continue
    start_program env "${CASE_ENVIRONMENT[@]}" "$PROGRAM"
    form=$(wait_for_window "$PROGRAM_PID" Form1)
    size=$(client_size "$form")
    [[ $size == "$CASE_CLIENT" ]] || fail "$CASE_NAME: client area $size, expected $CASE_CLIENT (\"0\" $LAYOUT_MEASURED pixels high)"
    expect_case_drawn "$form" "$picture_size"
    click_at "$form" "${CASE_BUTTON_CENTRE[@]}"
    expect_picture "$form" "$CASE_NAME" "$CASE_NAME: after a click"
    kill -TERM "$PROGRAM_PID"
    expect_exit "$PROGRAM_PID" 0

    start_program env "${CASE_ENVIRONMENT[@]}" "$(test_program PictureDemoWithoutPicture)"
    form=$(wait_for_window "$PROGRAM_PID" Form1)
    wait_active "$form"
    key Return
    dialog=$(wait_for_window "$PROGRAM_PID" "$CAPTION")
    wait_active "$dialog"
    expect_caption_whole "$dialog" "$CAPTION"
    key Return
    wait_window_gone "$dialog"
    kill -TERM "$PROGRAM_PID"
    expect_exit "$PROGRAM_PID" 0
    note "$CASE_NAME: \"0\" $LAYOUT_MEASURED pixels high; client area $size, button $BUTTON_DRAWN, picture at $PICTURE, the dialog's caption whole"
done
scaled_cases_done
