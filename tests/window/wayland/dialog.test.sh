#!/usr/bin/env bash
# Under Wayland the error dialog for a picture that cannot be shown (here a
# program without the picture resource) is the main window's child (its
# xdg_toplevel names the main window's as its parent, as libwayland's protocol
# log shows): captioned with the application title, given the focus, placed
# by the compositor over the main window, and modal (a click on the main window's button while it is
# up shows no second dialog). Closed with Enter, it gives the focus back to
# the main window, and each later press shows it once again.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"

readonly CAPTION=Picturedemo
# Long enough for a queued click to have raised its dialog.
readonly SETTLE=1

# _inside X Y — the point lies within the main window's content.
_inside() {
    ((form_x <= $1 && $1 < form_x + form_width && form_y <= $2 && $2 < form_y + form_height))
}

# _toplevel TITLE — the ids of the xdg_toplevels the program titled TITLE.
_toplevel() {
    protocol_log "$PROGRAM_STDERR" | sed -n "s/^-> xdg_toplevel@\([0-9]*\)\.set_title(\"$1\")\$/\1/p"
}

start_program env WAYLAND_DEBUG=client "$(test_program PictureDemoWithoutPicture)"
form=$(wl_wait_for_window "$PROGRAM_PID" Form1)
wl_wait_focused "$form"
wl_window "$form"
form_x=$WL_X form_y=$WL_Y form_width=$WL_WIDTH form_height=$WL_HEIGHT

for press in pointer Return space; do
    case $press in
    pointer) wl_click_button "$form" ;;
    *) wl_key "$press" ;;
    esac
    dialog=$(wl_wait_for_window "$PROGRAM_PID" "$CAPTION")
    wl_wait_focused "$dialog"
    wl_window "$dialog"
    [[ $WL_APP_ID == PictureDemo ]] || fail "$press: the dialog's app_id is \"$WL_APP_ID\", not the program's"
    _inside "$WL_X" "$WL_Y" && _inside $((WL_X + WL_WIDTH - 1)) $((WL_Y + WL_HEIGHT - 1)) ||
        fail "$press: the dialog (${WL_WIDTH}x$WL_HEIGHT+$WL_X+$WL_Y) is not over the main window (${form_width}x$form_height+$form_x+$form_y)"
    # Above it: sway lists floating windows bottom to top.
    order=$(wl_windows | awk '{print $1}' | tr '\n' ' ')
    above=$(wl_windows | awk -v form="$form" -v dialog="$dialog" '$1 == form {f = NR} $1 == dialog {d = NR} END {print (f && d > f)}')
    ((above)) || fail "$press: the dialog is not above the main window (bottom to top: $order)"
    main=$(_toplevel Form1)
    child=$(_toplevel "$CAPTION" | tail -n 1)
    [[ -n $main && -n $child ]] || fail "$press: no xdg_toplevel titled Form1 ($main) and $CAPTION ($child) in the protocol log"
    protocol_log "$PROGRAM_STDERR" | grep -q -- "^-> xdg_toplevel@$child\.set_parent(xdg_toplevel@$main)" ||
        fail "$press: the dialog (xdg_toplevel@$child) does not name the main window (xdg_toplevel@$main) as its parent"
    screenshot "$dialog" "$TEST_TMP/dialog.png"
    (($(colours "$TEST_TMP/dialog.png") > 10)) || fail "$press: the dialog is not drawn"

    # Modal: the main window's button takes no click while the dialog is up.
    # The click moves the compositor's focus to the main window; the user
    # takes it back to the dialog.
    wl_click_button "$form"
    sleep "$SETTLE"
    _wl_find "$PROGRAM_PID" "$CAPTION"
    [[ $_found != *$'\n'* ]] || fail "$press: a click on the main window showed a second dialog"
    swaymsg -q "[con_id=$dialog] focus"
    wl_wait_focused "$dialog"
    wl_key Return
    wl_wait_window_gone "$dialog"
    wl_wait_focused "$form"
    note "$press: one dialog, the main window's child and over it, modal, focus back to the main window"
done

kill -TERM "$PROGRAM_PID"
expect_exit "$PROGRAM_PID" 0
# Beside libwayland's protocol log, nothing.
others=$(program_output "$PROGRAM_STDERR")
[[ -z $others ]] || fail "the program wrote to standard error:
$others"
note "passed"
