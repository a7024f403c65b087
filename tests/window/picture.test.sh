#!/usr/bin/env bash
# A press of the button, by mouse or by key, shows the stored picture at the
# picture area's top-left corner, pixel for pixel what libjpeg's
# floating-point decode of the same bytes gives, with the window's background
# around it; being covered, or minimised and restored, leaves it identical.
#
# With PICTUREDEMO_UPDATE_SCREENSHOT=1 it also saves the window, frame
# included, after a click as docs/screenshot.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

REFERENCE=$TEST_TMP/reference.ppm
reference_decode "$SOURCE_DIR/resources/data/JpgImage_1.jpg" "$REFERENCE"
reference_size=$("$CONVERT" "$REFERENCE" -format '%wx%h' info:)
[[ $reference_size == "${PICTURE%%+*}" ]] ||
    fail "reference decode is $reference_size, the test expects ${PICTURE%%+*}"

start_session() {
    start_program "$PROGRAM"
    form=$(wait_for_window "$PROGRAM_PID" Form1)
    wait_active "$form"
    wait_painted "$form" "$TEST_TMP/before.png"
    BACKGROUND=$(pixel "$TEST_TMP/before.png" 0 0)
    expect_uniform "$TEST_TMP/before.png" "$PICTURE_AREA" "$BACKGROUND" "picture area before the press"
}

end_session() {
    key alt+F4
    expect_exit "$PROGRAM_PID" 0
}

# --- Each way of pressing the button, from a fresh start.
for press in key_return click; do
    start_session
    case $press in
    key_return) key Return ;;
    click) click_button "$form" ;;
    esac
    expect_picture "$form" "$press" "after $press"
    note "$press: picture identical to the reference decode"

    if [[ $press == click && ${PICTUREDEMO_UPDATE_SCREENSHOT:-0} == 1 ]]; then
        # Without the pointer over the button, which would be drawn hovered.
        xdotool mousemove 1000 740
        _button_at_rest() {
            screenshot "$form" "$TEST_TMP/rest.png"
            crop "$TEST_TMP/rest.png" "$BUTTON" "$TEST_TMP/rest.button.png"
            crop "$TEST_TMP/before.png" "$BUTTON" "$TEST_TMP/before.button.png"
            [[ $(differing_pixels "$TEST_TMP/before.button.png" "$TEST_TMP/rest.button.png") == 0 ]]
        }
        wait_until "$LIMIT" "button drawn without the pointer over it" _button_at_rest
        "$IMPORT" -silent -frame -window "$form" "png:$SOURCE_DIR/docs/screenshot.png"
        note "saved docs/screenshot.png"
    fi
    end_session
done

# --- Covered by another window, then uncovered; minimised, then restored.
start_session
start_other_client
xdotool windowactivate --sync "$form"
wait_active "$form"
key Return
expect_picture "$form" shown "after Return"

xdotool windowmove --sync "$OTHER_WINDOW" 80 140
xdotool windowactivate --sync "$OTHER_WINDOW"
wait_active "$OTHER_WINDOW"
# While covered, the screen shows the other window over part of the picture.
if picture_matches "$form" covered; then
    fail "the other window does not cover the picture: the test cannot see a repaint"
fi
xdotool windowactivate --sync "$form"
wait_active "$form"
expect_picture "$form" uncovered "after being covered and uncovered"
note "covered and uncovered: picture identical"

minimise "$form"
xdotool windowactivate --sync "$form"
wait_active "$form"
expect_picture "$form" restored "after minimise and restore"
note "minimised and restored: picture identical"
end_session
note "passed"
