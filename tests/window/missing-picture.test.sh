#!/usr/bin/env bash
# Pressing the button of a program that lacks the picture resource reports
# it in the modal error dialog, captioned with the application title; the
# dialog belongs to the window that was active, and closing it gives the
# activation back to that window. The test program runs under the shipped
# program's file name, so the title is the real one. (The dialog's text is
# the widget tests' to check: on X11 a message box cannot be read from
# outside.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

readonly CAPTION=Picturedemo
# Long enough for a queued click to have raised its dialog.
readonly SETTLE=1

start_other_client
start_program "$(test_program PictureDemoWithoutPicture)"
form=$(wait_for_window "$PROGRAM_PID" Form1)
wait_active "$form"

# close_dialog ID — with Return, as a user would; Form1 is active again.
close_dialog() {
    key Return
    wait_window_gone "$1"
    wait_active "$form"
}

# --- One click on the button of the inactive window both activates the
# window and clicks the button.
xdotool windowactivate --sync "$OTHER_WINDOW"
wait_active "$OTHER_WINDOW"
click_button "$form"
dialog=$(wait_for_window "$PROGRAM_PID" "$CAPTION")
wait_active "$dialog"
# The dialog belongs to the window that was active when it was made: Form1,
# so the click had activated Form1 before it clicked (with no window active,
# the dialog would belong to the program as a whole).
owner=$(transient_for "$dialog")
[[ $owner == "$form" ]] || fail "the dialog belongs to window '$owner', not to Form1 ($form)"

expect_caption_whole "$dialog" "$CAPTION"
xdotool windowactivate --sync "$dialog"
wait_active "$dialog"

screenshot "$dialog" "$TEST_TMP/dialog.png"
dialog_colours=$(colours "$TEST_TMP/dialog.png")
((dialog_colours > 10)) || fail "the dialog is not drawn: $dialog_colours colour(s)"

# Application-modal, and the window manager knows it.
state=$(xprop -id "$dialog" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_MODAL* ]] || fail "the dialog is not modal: $state"
close_dialog "$dialog"
note "click on the inactive window: activated, dialog owned by Form1"

# --- Input to the active window: each click of the button, by mouse or by
# key, shows the dialog once; keys that do not click show nothing. The
# second press of a double click comes while the first click's dialog is up
# and, like all input to a window that the modal dialog has disabled, goes
# nowhere.
#     input                   dialogs
cases=(
    "key Return               1"
    "key space                1"
    "key shift+Return         0"
    "key alt+Return           0"
    "key Escape               0"
    "click_button $form       1"
    "click_button $form 2     1"
)
for case in "${cases[@]}"; do
    read -r -a words <<<"$case"
    expected=${words[-1]}
    input=("${words[@]:0:${#words[@]}-1}")
    "${input[@]}"
    for ((i = 1; i <= expected; i++)); do
        dialog=$(wait_for_window "$PROGRAM_PID" "$CAPTION")
        wait_active "$dialog"
        close_dialog "$dialog"
    done
    no_window_within "$SETTLE" "$PROGRAM_PID" "$CAPTION"
    # The window is still there, active, and the button still has the focus
    # (the next case starts from it).
    wait_active "$form"
    note "${input[*]}: $expected dialog(s)"
done

key alt+F4
expect_exit "$PROGRAM_PID" 0
note "passed"
