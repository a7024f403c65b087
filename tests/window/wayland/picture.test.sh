#!/usr/bin/env bash
# A press of the button under Wayland, by the pointer, by Space or by Enter,
# shows the stored picture at the picture area's top-left corner, pixel for
# pixel what libjpeg's floating-point decode of the same bytes gives, one
# picture pixel to one device pixel, with the window's background around it:
# on an output at scale 1 and at scale 2, where the window's layout is in
# logical pixels and the screen has twice as many. SIGTERM then ends the
# program with status 0.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"

command -v djpeg >/dev/null || fail "djpeg (libjpeg-turbo-progs) is needed for the reference decode"
reference=$TEST_TMP/reference.ppm
djpeg -dct float -ppm "$SOURCE_DIR/resources/data/JpgImage_1.jpg" >"$reference"

# scaled GEOMETRY SCALE — a geometry of logical pixels in device pixels; the
# picture keeps its size and only moves.
scaled() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    echo "$((w * $2))x$((h * $2))+$((x * $2))+$((y * $2))"
}
picture_at() {
    local x y
    IFS='x+' read -r _ _ x y <<<"$PICTURE"
    echo "${PICTURE%%+*}+$((x * $1))+$((y * $1))"
}

# _shows_reference ID SCALE NAME — the window shows the reference in the
# picture's place; leaves the count of differing pixels in $TEST_TMP/NAME.diff.
_shows_reference() {
    local shot=$TEST_TMP/$3.png
    wl_screenshot "$1" "$shot" "$2" || return 1
    crop "$shot" "$(picture_at "$2")" "$TEST_TMP/$3.picture.png"
    differing_pixels "$reference" "$TEST_TMP/$3.picture.png" >"$TEST_TMP/$3.diff"
    [[ $(cat "$TEST_TMP/$3.diff") == 0 ]]
}

#     press    scale
cases=(
    "pointer   1"
    "space     1"
    "Return    1"
    "pointer   2"
    "space     2"
    "Return    2"
)
for case in "${cases[@]}"; do
    read -r press scale <<<"$case"
    what="$press at scale $scale"
    wl_set_scale "$scale"
    start_program "$PROGRAM"
    form=$(wl_wait_for_window "$PROGRAM_PID" Form1)
    wl_wait_focused "$form"
    wl_window "$form"
    [[ ${WL_WIDTH}x$WL_HEIGHT == "$CLIENT_SIZE" ]] || fail "$what: window ${WL_WIDTH}x$WL_HEIGHT, expected $CLIENT_SIZE logical pixels"
    wl_wait_painted "$form" "$TEST_TMP/before.png" "$scale"
    size=$("$CONVERT" "$TEST_TMP/before.png" -format '%wx%h' info:)
    [[ $size == "$(scaled "${CLIENT_SIZE}+0+0" "$scale" | cut -d+ -f1)" ]] ||
        fail "$what: screenshot of $size device pixels, the output is not at scale $scale"
    background=$(pixel "$TEST_TMP/before.png" 0 0)
    expect_uniform "$TEST_TMP/before.png" "$(scaled "$PICTURE_AREA" "$scale")" "$background" "$what: picture area before the press"

    case $press in
    pointer) wl_click_button "$form" ;;
    *) wl_key "$press" ;;
    esac
    name=$press-$scale
    if ! try_until "$LIMIT" _shows_reference "$form" "$scale" "$name"; then
        fail "$what: the picture differs from the reference decode in $(cat "$TEST_TMP/$name.diff") of $((159 * 228)) pixels within ${LIMIT}s (screenshot $name.png)"
    fi
    expect_uniform "$TEST_TMP/$name.png" "$(scaled "$PICTURE_AREA" "$scale")" "$background" \
        "$what: picture area around the picture" "$(picture_at "$scale")"

    kill -TERM "$PROGRAM_PID"
    expect_exit "$PROGRAM_PID" 0
    [[ ! -s $PROGRAM_STDERR ]] || fail "$what: the program wrote to standard error:
$(cat "$PROGRAM_STDERR")"
    note "$what: picture identical to the reference decode; SIGTERM, status 0"
done
wl_set_scale 1
note "passed"
