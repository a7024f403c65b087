#!/usr/bin/env bash
# A press of the button under Wayland, by the pointer, by Space or by Enter,
# shows the stored picture at the picture area's top-left corner, pixel for
# pixel what libjpeg's floating-point decode of the same bytes gives, one
# picture pixel to one device pixel, with the window's background around it:
# on an output at scale 1 and at scale 2, where the window keeps its layout
# in logical pixels and the screen has twice as many. SIGTERM then ends the
# program with status 0.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"

wl_reference_picture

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
    wl_start_form "$what"
    wait_painted "$FORM" "$TEST_TMP/$press-$scale.before.png" "$(device "$BUTTON")"
    size=$("$CONVERT" "$TEST_TMP/$press-$scale.before.png" -format '%wx%h' info:)
    [[ $size == "$(device "$CLIENT_SIZE+0+0" | cut -d+ -f1)" ]] ||
        fail "$what: the window shows $size device pixels, the output is not at scale $scale"
    wl_expect_blank_area "$TEST_TMP/$press-$scale.before.png" "$what"

    case $press in
    pointer) wl_click_button "$FORM" ;;
    *) wl_key "$press" ;;
    esac
    expect_picture "$FORM" "$press-$scale" "$what"

    wl_expect_quiet_end "$what"
    note "$what: picture at $PICTURE identical to the reference decode; SIGTERM, status 0"
done
wl_set_scale 1
note "passed"
