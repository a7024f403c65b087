# shellcheck shell=bash disable=SC2034  # the scripts use what this defines
# Helpers of the real-window tests under Wayland, sourced after lib.sh by the
# scripts in wayland/. run-in-sway starts them with WAYLAND_DISPLAY naming a
# private headless sway, SWAYSOCK its IPC socket, and no DISPLAY.
#
# sway reports every window it shows (swaymsg -t get_tree): its app_id, its
# title, the process behind it, whether it has the focus, and where its
# content lies on the output, in logical pixels. Input goes through the seat
# as a user's would: the pointer through sway's seat commands, keys through
# the virtual keyboard of the VNC viewer that run-in-sway keeps connected.

: "${SWAYSOCK:?the Wayland window tests run through tests/window/run-in-sway}"

source "$SOURCE_DIR/scripts/headless-sway.sh"

# wl_windows — one line per window on the output, bottom to top:
# ID PID FOCUSED(0/1) X Y WIDTH HEIGHT APP_ID TITLE, the geometry that of its
# content (inside sway's border and title bar), APP_ID "-" where there is none.
wl_windows() {
    swaymsg -t get_tree -r | python3 -c '
import json, sys
def views(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
    if node.get("pid"):
        yield node
for v in views(json.load(sys.stdin)):
    r, w = v["rect"], v["window_rect"]
    print(v["id"], v["pid"], int(v["focused"]), r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"],
          v.get("app_id") or "-", v.get("name") or "")
'
}

# _wl_find PID TITLE — leaves the matching lines of wl_windows in _found.
_wl_find() {
    _found=$(wl_windows | awk -v pid="$1" -v title="$2" '
        { line = $0; t = $0; for (i = 1; i <= 8; i++) sub(/^[^ ]+ /, "", t) }
        $2 == pid && t == title { print line }')
    [[ -n $_found ]]
}

# wl_wait_for_window PID TITLE [SECONDS] — prints the window's ID once the
# process shows exactly one window of that title.
wl_wait_for_window() {
    local pid=$1 title=$2 limit=${3:-$LIMIT}
    wait_until "$limit" "window \"$title\" of process $pid on the compositor" _wl_find "$pid" "$title"
    [[ $_found != *$'\n'* ]] || fail "more than one window \"$title\": $_found"
    echo "${_found%% *}"
}

# wl_window ID — sets WL_PID, WL_FOCUSED, WL_X, WL_Y, WL_WIDTH, WL_HEIGHT,
# WL_APP_ID and WL_TITLE from the window's line; fails if it is gone.
wl_window() {
    local line
    line=$(wl_windows | awk -v id="$1" '$1 == id') || true
    [[ -n $line ]] || fail "window $1 is not on the compositor"
    read -r _ WL_PID WL_FOCUSED WL_X WL_Y WL_WIDTH WL_HEIGHT WL_APP_ID WL_TITLE <<<"$line"
}

_wl_gone() { [[ -z $(wl_windows | awk -v id="$1" '$1 == id') ]]; }

wl_wait_window_gone() {
    wait_until "${2:-$LIMIT}" "closing of window $1 on the compositor" _wl_gone "$1"
}

_wl_has_focus() { wl_window "$1" && [[ $WL_FOCUSED == 1 ]]; }

# wl_wait_focused ID [SECONDS] — until sway gives the window the focus.
wl_wait_focused() {
    wait_until "${2:-$LIMIT}" "focus on window $1" _wl_has_focus "$1"
}

# wl_click ID X Y — the pointer to (X, Y) of the window's content, in logical
# pixels, and a press and release of the left button.
wl_click() {
    wl_window "$1"
    swaymsg -q seat - cursor set $((WL_X + $2)) $((WL_Y + $3))
    swaymsg -q seat - cursor press button1
    swaymsg -q seat - cursor release button1
}

wl_click_button() {
    wl_click "$1" "${BUTTON_CENTRE[@]}"
}

# wl_key KEY — typed into whatever has the keyboard focus, through the VNC
# viewer's keyboard, which stays on the seat for the compositor's life
# (COMPOSITOR_KEYS, from run-in-sway or start_private_compositor).
wl_key() {
    [[ -p ${COMPOSITOR_KEYS:-} ]] || fail "no keyboard to type $1 with: COMPOSITOR_KEYS names no pipe"
    echo "$1" >"$COMPOSITOR_KEYS"
}

# wl_reference_picture — what the picture checks compare the window with:
# REFERENCE, libjpeg's decode of the stored picture, PICTURE_SIZE, its size,
# and PICTURE_AREA_LOGICAL, lib.sh's PICTURE_AREA in logical pixels (the
# checks want PICTURE_AREA in device pixels, and the test sets it so).
wl_reference_picture() {
    PICTURE_AREA_LOGICAL=$PICTURE_AREA
    REFERENCE=$TEST_TMP/reference.ppm
    reference_decode "$SOURCE_DIR/resources/data/JpgImage_1.jpg" "$REFERENCE"
    PICTURE_SIZE=$("$CONVERT" "$REFERENCE" -format '%wx%h' info:)
}

# wl_start_form WHAT — starts the program and waits for its main window,
# focused, of the stored layout's size in logical pixels; FORM is its ID.
wl_start_form() {
    start_program "$PROGRAM"
    FORM=$(wl_wait_for_window "$PROGRAM_PID" Form1)
    wl_wait_focused "$FORM"
    wl_window "$FORM"
    [[ ${WL_WIDTH}x$WL_HEIGHT == "$CLIENT_SIZE" ]] ||
        fail "$1: window of ${WL_WIDTH}x$WL_HEIGHT logical pixels, expected $CLIENT_SIZE"
}

# wl_expect_blank_area SHOT WHAT — from SHOT, the window's first paint:
# BACKGROUND, PICTURE_AREA and PICTURE in device pixels (device), for the
# picture checks; the picture area shows the background alone.
wl_expect_blank_area() {
    BACKGROUND=$(pixel "$1" 0 0)
    PICTURE_AREA=$(device "$PICTURE_AREA_LOGICAL")
    PICTURE="$PICTURE_SIZE+${PICTURE_AREA#*+}"
    expect_uniform "$1" "$PICTURE_AREA" "$BACKGROUND" "$2: picture area before the press"
}

# wl_expect_quiet_end WHAT — SIGTERM ends the program with status 0 and
# nothing on standard error.
wl_expect_quiet_end() {
    kill -TERM "$PROGRAM_PID"
    expect_exit "$PROGRAM_PID" 0
    [[ ! -s $PROGRAM_STDERR ]] || fail "$1: the program wrote to standard error:
$(cat "$PROGRAM_STDERR")"
}

# The output's scale, as wl_set_scale last set it.
WL_SCALE=1

# screenshot ID FILE — the window's content as the output shows it, in
# device pixels at the output's scale. It stands in for lib.sh's X11 one, so
# that lib.sh's checks of the paint and the picture (wait_painted,
# expect_picture, ...) look at the compositor's output.
screenshot() {
    wl_window "$1"
    grim -s "$WL_SCALE" -g "$WL_X,$WL_Y ${WL_WIDTH}x$WL_HEIGHT" "$2"
}

# wl_set_scale SCALE — the output's scale, its mode grown with it so that it
# stays 1024x768 logical pixels (a window wider than the output would be cut
# to its width); windows shown later open at that scale.
wl_set_scale() {
    swaymsg -q output HEADLESS-1 mode "$((1024 * $1))x$((768 * $1))" scale "$1"
    WL_SCALE=$1
}

# device GEOMETRY — a geometry of logical pixels (WxH+X+Y) in device pixels
# at the output's scale.
device() {
    in_device_pixels "$WL_SCALE" "$1"
}

# wl_title_bar ID FILE — sway's title bar over the floating window ID, as the
# output shows it.
wl_title_bar() {
    local geometry
    geometry=$(swaymsg -t get_tree -r | python3 -c '
import json, sys
def find(node):
    if node.get("id") == int(sys.argv[1]):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
d = find(json.load(sys.stdin))["deco_rect"]
print("%d,%d %dx%d" % (d["x"], d["y"], d["width"], d["height"]))
' "$1")
    grim -s "$WL_SCALE" -g "$geometry" "$2"
}

# wl_expect_caption_whole DIALOG CAPTION OWNER — sway shows the dialog's
# caption whole, not cut at its title bar's end: the caption as sway draws
# it over a wider window, the dialog's OWNER titled so for the while and
# focused as the dialog was, turns up unchanged in the dialog's title bar.
# The dialog has the focus again afterwards.
wl_expect_caption_whole() {
    local dialog=$1 caption=$2 owner=$3 found
    wl_wait_focused "$dialog"
    wl_title_bar "$dialog" "$TEST_TMP/dialog-title.png"
    swaymsg -q "[con_id=$owner] title_format \"$caption\""
    swaymsg -q "[con_id=$owner] focus"
    wl_wait_focused "$owner"
    wl_title_bar "$owner" "$TEST_TMP/reference-title.png"
    swaymsg -q "[con_id=$owner] title_format %title"
    swaymsg -q "[con_id=$dialog] focus"
    wl_wait_focused "$dialog"
    # The caption's text alone: inside the bar's border, trimmed to what is
    # drawn there.
    "$CONVERT" "$TEST_TMP/reference-title.png" -shave 2x2 +repage -fuzz 10% -trim +repage "png:$TEST_TMP/caption.png"
    found=$("$COMPARE" -metric AE -subimage-search "$TEST_TMP/dialog-title.png" "$TEST_TMP/caption.png" null: 2>&1 || true)
    [[ ${found%% *} == 0 ]] || fail "the dialog's title bar does not show \"$caption\" whole (compare: $found)"
}

# --- a compositor of the test's own ---------------------------------------------

# start_private_compositor — another sway, this test's own, for a test that
# takes the compositor away from a program (run-in-sway's must outlive the
# test). Sets PRIVATE_COMPOSITOR (its Wayland socket's path, for
# WAYLAND_DISPLAY) and PRIVATE_COMPOSITOR_PID; from then on COMPOSITOR_IPC
# and COMPOSITOR_KEYS are its IPC socket and its keyboard.
start_private_compositor() {
    local dir
    dir=$(mktemp -u "$TEST_TMP/compositor.XXXXXX")
    start_compositor "$dir" "$LIMIT" || fail "no private compositor: $COMPOSITOR_PROBLEM"
    _started+=("$COMPOSITOR_VIEWER_PID" "$COMPOSITOR_VNC_PID" "$COMPOSITOR_PID")
    PRIVATE_COMPOSITOR=$COMPOSITOR_SOCKET
    PRIVATE_COMPOSITOR_PID=$COMPOSITOR_PID
}

# stop_private_compositor SIGNAL — ends it with SIGNAL and waits for it to go.
stop_private_compositor() {
    kill -s "$1" "$PRIVATE_COMPOSITOR_PID"
    wait_until "$LIMIT" "end of the private compositor" _not_alive "$PRIVATE_COMPOSITOR_PID"
    _forget "$PRIVATE_COMPOSITOR_PID"
}
