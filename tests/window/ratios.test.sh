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

# In screen pixels, for a case: the button (BUTTON_AT, its centre
# BUTTON_MIDDLE) and the picture area (AREA_AT: X Y W H), from the layout
# Qt scales by FACTOR, or from the layout the window scales itself by the
# height of "0" where it starts now (FACTOR 1).
layout_for() {
    local factor=$1 w h x y
    if [[ $factor == 1 ]]; then
        scaled_layout
    else
        scaled_layout QT_SCALE_FACTOR="$factor"
    fi
    BUTTON_AT=$(in_device_pixels "$factor" "$LAYOUT_BUTTON")
    read -r w h x y <<<"${BUTTON_AT//[x+]/ }"
    BUTTON_MIDDLE=($((x + w / 2)) $((y + h / 2)))
    read -r w h x y <<<"$(in_device_pixels "$factor" "$LAYOUT_AREA" | tr 'x+' '  ')"
    AREA_AT=("$x" "$y" "$w" "$h")
    LAYOUT_AT=$(in_device_pixels "$factor" "$LAYOUT_CLIENT")
}

#     name    dpi  QT_SCALE_FACTOR  client area
cases=(
    "scale2   96   2                1028x696"
    "scale1.5 96   1.5              771x522"
    "dpi192   192  -                by the text's height"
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
        layout_for 1
        ((LAYOUT_MEASURED != $(layout_value Form1 TextHeight))) || fail "$name: \"0\" measures as at 96 dpi: nothing to scale"
    else
        layout_for "$factor"
        [[ $LAYOUT_AT == "$client" ]] || fail "$name: the layout's rule gives $LAYOUT_AT, not $client"
    fi
    [[ $size == "$LAYOUT_AT" ]] || fail "$name: client area $size, expected $LAYOUT_AT"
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
