#!/usr/bin/env bash
# The window under Wayland as people get it on desktops set up otherwise than
# the suite's, the cases of scaled.test.sh (scaled-cases.sh): a taller
# default font, a Korean session, QT_FONT_DPI=120 and QT_SCALE_FACTOR=1.25.
# In each, by the layout's rule, the window and the button are where the rule
# puts them, the press shows the picture pixel for pixel at the picture
# area's scaled corner, and sway shows the error dialog's caption whole.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"
source "$WINDOW_TESTS_DIR/scaled-cases.sh"

readonly CAPTION=Picturedemo
wl_reference_picture

for case in "${SCALED_CASES[@]}"; do
    scaled_case "$case" || continue
    start_program env "${CASE_ENVIRONMENT[@]}" "$PROGRAM"
    form=$(wl_wait_for_window "$PROGRAM_PID" Form1)
    wl_wait_focused "$form"
    wl_window "$form"
    size=${WL_WIDTH}x$WL_HEIGHT
    [[ $size == "$CASE_CLIENT" ]] || fail "$CASE_NAME: window of $size, expected $CASE_CLIENT (\"0\" $LAYOUT_MEASURED pixels high)"
    # The pointer, left where the last case clicked, would show in the shot.
    swaymsg -q seat - cursor set 0 0
    expect_case_drawn "$form" "$PICTURE_SIZE"
    wl_click "$form" "${CASE_BUTTON_CENTRE[@]}"
    expect_picture "$form" "$CASE_NAME" "$CASE_NAME: after a click"
    wl_expect_quiet_end "$CASE_NAME"

    start_program env "${CASE_ENVIRONMENT[@]}" "$(test_program PictureDemoWithoutPicture)"
    form=$(wl_wait_for_window "$PROGRAM_PID" Form1)
    wl_wait_focused "$form"
    wl_key Return
    dialog=$(wl_wait_for_window "$PROGRAM_PID" "$CAPTION")
    wl_expect_caption_whole "$dialog" "$CAPTION" "$form"
    wl_key Return
    wl_wait_window_gone "$dialog"
    wl_expect_quiet_end "$CASE_NAME, the dialog"
    note "$CASE_NAME: \"0\" $LAYOUT_MEASURED pixels high; window $size, button $BUTTON_DRAWN, picture at $PICTURE, the dialog's caption whole"
done
scaled_cases_done
