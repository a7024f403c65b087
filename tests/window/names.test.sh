#!/usr/bin/env bash
# The program renamed to odd file names still comes up and works: its error
# dialog is captioned with the title made from the name (up to the first
# full stop, lower case after the first character), and closing the window
# ends it with status 0. A name that leaves no title (a leading full stop)
# leaves the dialog's caption empty, and Qt then names the window after the
# file (in _NET_WM_NAME, which the window manager shows).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

_dialog_active() {
    local active
    active=$(active_window)
    [[ -n $active && $active != "$1" ]]
}

#   file name          | caption
cases=(
    "Picture Demo      |Picture demo"
    "2024.bin          |2024"
    "-x                |-x"
    ".picturedemo      |.picturedemo"
)
for case in "${cases[@]}"; do
    name=${case%%|*}
    name=${name%"${name##*[! ]}"}
    caption=${case#*|}
    dir=$(mktemp -d "$TEST_TMP/name.XXXXXX")
    cp "$PICTUREDEMO_TESTS/PictureDemoWithoutPicture" "$dir/$name"
    start_program "$dir/$name"
    window=$(wait_for_window "$PROGRAM_PID" Form1)
    wait_active "$window"
    wait_painted "$window" "$TEST_TMP/name.png"
    key Return
    # The dialog takes the activation from Form1.
    wait_until "$LIMIT" "the error dialog" _dialog_active "$window"
    dialog=$(active_window)
    shown=$(xdotool getwindowname "$dialog")
    [[ $shown == "$caption" ]] || fail "\"$name\": dialog captioned \"$shown\", expected \"$caption\""
    wait_active "$dialog"
    key Return
    wait_window_gone "$dialog"
    wait_active "$window"
    key alt+F4
    expect_exit "$PROGRAM_PID" 0
    note "\"$name\": dialog captioned \"$caption\", exit status 0"
done
note "passed"
