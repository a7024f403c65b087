#!/usr/bin/env bash
# SIGTERM and SIGHUP end the program the way closing its window does: the
# window goes and the exit status is 0 — also while the modal error dialog
# runs its own event loop.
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
note "passed"
