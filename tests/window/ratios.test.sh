#!/usr/bin/env bash
# Wherever a logical pixel is more than one pixel of the screen, the picture
# is still drawn whole, one picture pixel to one screen pixel, at the picture
# area's top-left corner, pixel for pixel what libjpeg's floating-point decode
# gives, with the window's background in the rest of the area:
#   - Qt scaling by QT_SCALE_FACTOR, by 2 and by 1.5: the layout keeps its
#     logical pixels, so everything but the picture grows by the factor;
#   - a screen of 192 dpi, for which the window scales its own layout from
#     the height of its font, and Qt scales nothing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

REFERENCE=$TEST_TMP/reference.ppm
reference_decode "$SOURCE_DIR/resources/data/JpgImage_1.jpg" "$REFERENCE"
picture_size=$("$CONVERT" "$REFERENCE" -format '%wx%h' info:)

# mul_div A B D — A × B / D rounded to the nearest, halves away from zero, as
# the window scales its layout.
mul_div() {
    python3 -c "import sys; a, b, d = map(int, sys.argv[1:]); q = abs(a * b) * 2 + d; print((q // (2 * d)) * (1 if a * b >= 0 else -1))" "$1" "$2" "$3"
}

# times FACTOR N — N logical pixels in screen pixels, as Qt places widgets.
times() {
    python3 -c "import sys; print(int(float(sys.argv[1]) * int(sys.argv[2])))" "$1" "$2"
}

# In screen pixels, for a case: the button (BUTTON_AT, its centre
# BUTTON_MIDDLE) and the picture area (AREA_AT); set by the case below.
layout_by_factor() {
    local f=$1
    BUTTON_AT="$(times "$f" 169)x$(times "$f" 25)+$(times "$f" 32)+$(times "$f" 8)"
    BUTTON_MIDDLE=("$(times "$f" 116)" "$(times "$f" 20)")
    AREA_AT=("$(times "$f" 32)" "$(times "$f" 64)" "$(times "$f" 433)" "$(times "$f" 265)")
}

# The window scales its layout by the height of "0" in its font over 13; its
# client width (514 × that, rounded) tells which height it measured.
layout_by_text_height() {
    local width=${1%x*} measured
    for measured in $(seq 13 60); do
        [[ $(mul_div 514 "$measured" 13) == "$width" ]] && break
    done
    [[ $(mul_div 514 "$measured" 13) == "$width" ]] || fail "client width $width is no scaling of 514"
    local left top right bottom
    left=$(mul_div 32 "$measured" 13)
    top=$(mul_div 8 "$measured" 13)
    right=$(mul_div $((32 + 169)) "$measured" 13)
    bottom=$(mul_div $((8 + 25)) "$measured" 13)
    BUTTON_AT="$((right - left))x$((bottom - top))+$left+$top"
    BUTTON_MIDDLE=($(((left + right) / 2)) $(((top + bottom) / 2)))
    top=$(mul_div 64 "$measured" 13)
    right=$(mul_div $((32 + 433)) "$measured" 13)
    bottom=$(mul_div $((64 + 265)) "$measured" 13)
    AREA_AT=("$left" "$top" "$((right - left))" "$((bottom - top))")
}

#     name    dpi  QT_SCALE_FACTOR  client area
cases=(
    "scale2   96   2                1028x696"
    "scale1.5 96   1.5              771x522"
    "dpi192   192  -                by-text"
)
main_display=$DISPLAY
for case in "${cases[@]}"; do
    read -r name dpi factor client <<<"$case"
    start_private_server 24 "$dpi"
    DISPLAY=$PRIVATE_DISPLAY
    scale=()
    [[ $factor == - ]] || scale=(QT_SCALE_FACTOR="$factor")
    start_program env "${scale[@]}" "$PROGRAM"
    form=$(wait_for_window "$PROGRAM_PID" Form1)
    size=$(client_size "$form")
    if [[ $factor == - ]]; then
        layout_by_text_height "$size"
        [[ $size != 514x348 ]] || fail "$name: the layout is not scaled for $dpi dpi"
    else
        layout_by_factor "$factor"
        [[ $size == "$client" ]] || fail "$name: client area $size, expected $client"
    fi
    wait_painted "$form" "$TEST_TMP/$name.before.png" "$BUTTON_AT"
    BACKGROUND=$(pixel "$TEST_TMP/$name.before.png" 0 0)
    PICTURE_AREA="${AREA_AT[2]}x${AREA_AT[3]}+${AREA_AT[0]}+${AREA_AT[1]}"
    PICTURE="$picture_size+${AREA_AT[0]}+${AREA_AT[1]}"
    expect_uniform "$TEST_TMP/$name.before.png" "$PICTURE_AREA" "$BACKGROUND" "$name: picture area before the press"
    click_at "$form" "${BUTTON_MIDDLE[@]}"
    expect_picture "$form" "$name" "$name: after a click"
    note "$name: client area $size, picture at $PICTURE identical to the reference decode"
    kill -TERM "$PROGRAM_PID"
    expect_exit "$PROGRAM_PID" 0
    DISPLAY=$main_display
    stop_private_server TERM
done
note "passed"
