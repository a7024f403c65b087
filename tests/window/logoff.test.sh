#!/usr/bin/env bash
# Log-off: under an X session manager (xsm), the session shut down with a
# checkpoint (the program is asked to save itself, then told to die) or at
# once (told to die) ends the program with exit status 0, without a question
# and with nothing on standard error.
#
# xsm is driven as a user would: a press on its Shutdown menu button, a
# release on the menu's entry, and for a checkpoint a session name typed into
# its dialog. (The places clicked are those of xsm's fixed layout.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

command -v xsm >/dev/null && command -v iceauth >/dev/null ||
    fail "xsm and iceauth are needed (x11-session-utils, x11-xserver-utils)"

# shutdown_session ENTRY — ENTRY 1 ("With Checkpoint") or 2 ("Immediately")
# of the menu under xsm's Shutdown button.
shutdown_session() {
    local entry=$1 manager w h x y
    manager=$(wait_for_window any "xsm: Default")
    xdotool windowactivate --sync "$manager"
    wait_active "$manager"
    # Shutdown is the lower right of xsm's four buttons; the press pops its
    # menu up.
    xdotool mousemove --window "$manager" 142 48 mousedown 1
    wait_until "$LIMIT" "xsm's shutdown menu" _menu_up "$manager"
    read -r w h x y < <(xwininfo -id "$_menu" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w, h, x, y}')
    xdotool mousemove $((x + w / 2)) $((y + h * (2 * entry - 1) / 4))
    sleep 0.2
    xdotool mouseup 1
    ((entry == 1)) || return 0
    # A checkpoint asks first for the name to save the session under.
    local dialog
    dialog=$(wait_for_window any Shutdown)
    xdotool windowactivate --sync "$dialog"
    click_at "$dialog" 177 17
    xdotool type --delay 20 logoff-test
    # Its Shutdown button, at the bottom left.
    click_at "$dialog" 52 137
}
# The menu is the largest mapped override-redirect window of xsm's client
# (its windows share the id's upper bits); leaves it in _menu.
_menu_up() {
    local base=$(($1 & ~0x1FFFFF)) id info area largest=0
    _menu=
    for id in $(xwininfo -root -children | awk '/^ *0x/ {print $1}'); do
        (((id & ~0x1FFFFF) == base)) || continue
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q 'Override Redirect State: yes' <<<"$info" && grep -q 'Map State: IsViewable' <<<"$info" || continue
        area=$(($(sed -n 's/^ *Width: *//p' <<<"$info") * $(sed -n 's/^ *Height: *//p' <<<"$info")))
        ((area > largest)) || continue
        largest=$area
        _menu=$id
    done
    ((largest > 100))
}

# _registered WINDOW — the program has joined the session: Qt puts the client
# id xsm gave it on the client leader that its windows name.
_registered() {
    local leader
    leader=$(xprop -id "$1" WM_CLIENT_LEADER 2>/dev/null | sed -n 's/.*window id # //p')
    [[ -n $leader ]] && xprop -id "$leader" SM_CLIENT_ID 2>/dev/null | grep -q '= "'
}

#     entry  how
cases=(
    "1       with-checkpoint"
    "2       immediately"
)
for case in "${cases[@]}"; do
    read -r entry how <<<"$case"
    home=$TEST_TMP/home-$how
    mkdir -p "$home" "$home/runtime"
    chmod 700 "$home/runtime"
    # xsm starts the session's default clients from here; this one only
    # tells the test where the session manager listens.
    echo "sh -c 'echo \"\$SESSION_MANAGER\" > $home/address'" >"$home/.xsmstartup"
    HOME=$home SM_SAVE_DIR=$home XDG_RUNTIME_DIR=$home/runtime xsm >"$home/xsm.log" 2>&1 &
    xsm_pid=$!
    _started+=("$xsm_pid")
    wait_until "$LIMIT" "the session manager's address" test -s "$home/address"

    HOME=$home XDG_RUNTIME_DIR=$home/runtime SESSION_MANAGER=$(cat "$home/address") start_program "$PROGRAM"
    window=$(wait_for_window "$PROGRAM_PID" Form1)
    wait_until "$LIMIT" "registration of the program with xsm" _registered "$window"

    shutdown_session "$entry"
    wait_for_exit "$PROGRAM_PID"
    ((EXIT_STATUS == 0)) || fail "log-off $how: exit status $EXIT_STATUS, expected 0; standard error:
$(cat "$PROGRAM_STDERR")"
    [[ ! -s $PROGRAM_STDERR ]] || fail "log-off $how: the program wrote to standard error:
$(cat "$PROGRAM_STDERR")"
    wait_window_gone "$window"
    # xsm ends once its last client has gone.
    wait_for_exit "$xsm_pid"
    note "log-off $how: exit status 0"
done
note "passed"
