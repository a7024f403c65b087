#!/usr/bin/env bash
# Started as a Wayland session starts it, the program comes up natively: with
# nothing but WAYLAND_DISPLAY naming the compositor, and with a DISPLAY beside
# it that no X server answers on (Wayland comes first, and X is never
# opened). Its window has the stored layout's client size, the title "Form1",
# the launcher's name "PictureDemo" as its app_id whatever the executable is
# called (docks find the launcher's icon by it), and the focus. Closed by the
# compositor, the program ends with status 0 and nothing on standard error.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"

# Nothing of X11 is linked into the program: Qt's X11 platform is a plugin of
# its own, loaded only where X11 is chosen.
x11=$(readelf -d "$PROGRAM" | grep -E 'NEEDED.*\[lib(X11|xcb)' || true)
[[ -z $x11 ]] || fail "the program links X11 libraries: $x11"

renamed=$(mktemp -d "$TEST_TMP/renamed.XXXXXX")/"Picture Demo.bin"
cp "$PROGRAM" "$renamed"

#     environment beside WAYLAND_DISPLAY  | executable
cases=(
    "-u DISPLAY                           |$PROGRAM"
    "DISPLAY=:64999                       |$PROGRAM"
    "-u DISPLAY                           |$renamed"
)
for case in "${cases[@]}"; do
    read -r -a environment <<<"${case%%|*}"
    executable=${case#*|}
    what="${environment[*]}, $(basename "$executable")"
    start_program env "${environment[@]}" "$executable"
    window=$(wl_wait_for_window "$PROGRAM_PID" Form1)
    wl_window "$window"
    [[ $WL_APP_ID == PictureDemo ]] || fail "$what: app_id \"$WL_APP_ID\", expected \"PictureDemo\""
    [[ ${WL_WIDTH}x$WL_HEIGHT == "$CLIENT_SIZE" ]] || fail "$what: client area ${WL_WIDTH}x$WL_HEIGHT, expected $CLIENT_SIZE"
    wl_wait_focused "$window"

    # Drawn: the whole client area but the button, the empty picture area
    # included, is the window's background.
    wait_painted "$window" "$TEST_TMP/start.png"
    background=$(pixel "$TEST_TMP/start.png" 0 0)
    expect_uniform "$TEST_TMP/start.png" "${CLIENT_SIZE}+0+0" "$background" \
        "$what: client area around the button" "$BUTTON"

    swaymsg -q "[con_id=$window] kill"
    expect_exit "$PROGRAM_PID" 0
    [[ ! -s $PROGRAM_STDERR ]] || fail "$what: the program wrote to standard error:
$(cat "$PROGRAM_STDERR")"
    wl_wait_window_gone "$window"
    note "$what: native window, app_id PictureDemo, closed by the compositor with status 0"
done

# Qt's own teardown of a Wayland connection hangs in up to a third of the
# closes (one in seven with Qt 6.11), the window gone and the process left
# behind: more closes, each ending in time.
for close in {1..8}; do
    start_program "$PROGRAM"
    window=$(wl_wait_for_window "$PROGRAM_PID" Form1)
    wait_painted "$window" "$TEST_TMP/close$close.png"
    swaymsg -q "[con_id=$window] kill"
    expect_exit "$PROGRAM_PID" 0
done
note "8 more closes by the compositor, each ended with status 0"
note "passed"
