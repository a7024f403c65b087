#!/usr/bin/env bash
# SIGTERM and SIGHUP end the program the way closing its window does: the
# window goes and the exit status is 0 — also while the modal error dialog
# runs its own event loop, and at any moment of start-up or teardown.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

without_picture=$(test_program PictureDemoWithoutPicture)

#     signal  program           state when it arrives
cases=(
    "TERM     $PROGRAM          idle"
    "HUP      $PROGRAM          idle"
    "TERM     $without_picture  dialog"
    "HUP      $without_picture  dialog"
)

for case in "${cases[@]}"; do
    read -r signal executable state <<<"$case"
    start_program "$executable"
    window=$(wait_for_window "$PROGRAM_PID" Form1)
    wait_active "$window"
    if [[ $state == dialog ]]; then
        click_button "$window"
        dialog=$(wait_for_window "$PROGRAM_PID" Picturedemo)
    fi

    kill -s "$signal" "$PROGRAM_PID"
    wait_for_exit "$PROGRAM_PID"
    ((EXIT_STATUS == 0)) ||
        fail "SIG$signal ($state): exit status $EXIT_STATUS, expected 0; standard error:
$(cat "$PROGRAM_STDERR")"
    wait_window_gone "$window"
    [[ $state != dialog ]] || wait_window_gone "$dialog"
    note "SIG$signal while $state: exit status 0"
done
# --- Start-up: from the moment the program catches the signals (the kernel
# shows them caught: the handlers are installed before anything is built) on,
# after a delay that lands the signal in ever later steps of the start.
_catches() {
    local mask
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
    (((0x$mask >> 14) & 1 && (0x$mask & 1)))
}
#     signal  delay after the handlers are in place, in seconds
cases=(
    "TERM     0"
    "HUP      0"
    "TERM     0.005"
    "TERM     0.02"
    "HUP      0.05"
    "TERM     0.1"
    "TERM     0.2"
)
for case in "${cases[@]}"; do
    read -r signal delay <<<"$case"
    start_program "$PROGRAM"
    wait_until "$LIMIT" "SIGTERM and SIGHUP caught by process $PROGRAM_PID" _catches "$PROGRAM_PID"
    sleep "$delay"
    kill -s "$signal" "$PROGRAM_PID"
    wait_for_exit "$PROGRAM_PID"
    ((EXIT_STATUS == 0)) || fail "SIG$signal ${delay}s into start-up: exit status $EXIT_STATUS, expected 0"
    note "SIG$signal ${delay}s into start-up: exit status 0"
done

# --- Teardown: the window closed, signals keep coming until the process has
# gone.
start_program "$PROGRAM"
window=$(wait_for_window "$PROGRAM_PID" Form1)
wait_active "$window"
key alt+F4
sent=0
while alive "$PROGRAM_PID"; do
    kill -s TERM "$PROGRAM_PID" 2>/dev/null && sent=$((sent + 1))
    sleep 0.002
done
wait_for_exit "$PROGRAM_PID"
((EXIT_STATUS == 0)) || fail "SIGTERM during teardown: exit status $EXIT_STATUS, expected 0"
note "$sent SIGTERM during teardown: exit status 0"
note "passed"
