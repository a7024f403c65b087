#!/usr/bin/env bash
# At a fractional output scale, 1.25 and 1.5, a press still shows the stored
# picture exact, one picture pixel to one pixel of the window's own buffer,
# at the picture area's top-left corner; the window keeps its 514x348 logical
# pixels; nothing reaches standard error (Qt 6.8 warns at each repaint there
# that its cached device pixel ratio was stale, which is Qt's bookkeeping and
# nothing the user did); SIGTERM ends it with 0.
#
# The window's own buffer is read off the output: sway shows it unscaled
# when it is as large as the window is in device pixels and the window lies
# on whole device pixels, and its nearest-neighbour filter then copies it
# pixel for pixel. Anything drawn at another scale and resampled by sway
# fails the comparison.
#
# Qt before 6.5 knows no fractional scale: it draws at the next whole scale
# and leaves sway to shrink the buffer, so the picture on screen cannot be
# exact. With it, the press must still show a picture, and the rest holds.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"

wl_reference_picture
draws_fractional=yes
! qt_older_than 6.5 || draws_fractional=no

# on_device N — N logical pixels in device pixels at the output's scale,
# rounded as wlroots rounds the edges of what it shows (halves up).
on_device() {
    python3 -c "import math, sys; print(math.floor(float(sys.argv[1]) * int(sys.argv[2]) + 0.5))" "$WL_SCALE" "$1"
}

# device GEOMETRY — a geometry of logical pixels (WxH+X+Y) in device
# pixels: each edge where the output has it.
device() {
    local w h x y left top
    IFS='x+' read -r w h x y <<<"$1"
    left=$(on_device "$x")
    top=$(on_device "$y")
    echo "$(($(on_device $((x + w))) - left))x$(($(on_device $((y + h))) - top))+$left+$top"
}

# screenshot ID FILE — the output as sway shows it, device pixel for device
# pixel, cut to the window's content: at a fractional scale grim's own
# region would be rounded otherwise.
screenshot() {
    wl_window "$1"
    grim -o HEADLESS-1 "$2.output.png" &&
        crop "$2.output.png" "$(device "${WL_WIDTH}x$WL_HEIGHT+$WL_X+$WL_Y")" "$2"
}

# put_on_device_grid ID — moves the floating window so that its content's
# top-left corner is at (200, 200), a whole device pixel at 1.25 and at 1.5.
_content_at() { wl_window "$1" && ((WL_X == $2 && WL_Y == $3)); }
put_on_device_grid() {
    local dx dy
    wl_window "$1"
    dx=$((200 - WL_X))
    dy=$((200 - WL_Y))
    if ((dx >= 0)); then swaymsg -q "[con_id=$1]" move right "$dx" px; else swaymsg -q "[con_id=$1]" move left "$((-dx))" px; fi
    if ((dy >= 0)); then swaymsg -q "[con_id=$1]" move down "$dy" px; else swaymsg -q "[con_id=$1]" move up "$((-dy))" px; fi
    wait_until "$LIMIT" "window $1 at (200, 200)" _content_at "$1" 200 200
}

for scale in 1.25 1.5; do
    what="scale $scale"
    # 1024x768 logical pixels, as at the other scales
    WL_SCALE=$scale
    swaymsg -q output HEADLESS-1 mode "$(on_device 1024)x$(on_device 768)" scale "$scale" scale_filter nearest
    wl_start_form "$what"
    put_on_device_grid "$FORM"

    wait_painted "$FORM" "$TEST_TMP/$scale.before.png" "$(device "$BUTTON")"
    wl_expect_blank_area "$TEST_TMP/$scale.before.png" "$what"

    wl_click_button "$FORM"
    if [[ $draws_fractional == yes ]]; then
        expect_picture "$FORM" "$scale" "$what"
        shown="picture at $PICTURE identical to the reference decode"
    else
        _picture_shown() { screenshot "$FORM" "$TEST_TMP/$scale.png" && (($(colours "$TEST_TMP/$scale.png" "$PICTURE") > 1000)); }
        wait_until "$LIMIT" "$what: the picture after the press" _picture_shown
        shown="a picture shown, resampled by the compositor (this Qt draws at whole scales only)"
    fi

    wl_expect_quiet_end "$what"
    note "$what: $shown; nothing on standard error; SIGTERM, status 0"
done
swaymsg -q output HEADLESS-1 scale_filter smart
wl_set_scale 1
note "passed"
