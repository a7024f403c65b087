#!/usr/bin/env bash
# Faults from outside the program.
#
# SIGTERM while the modal error dialog is up, or while the window is
# minimised, ends the program as closing its window does: promptly, by its
# own return from the event loop (status 0, not death by the signal), with
# nothing on standard error.
#
# The X server going away — killed outright or shut down — while the program
# is idle or showing the dialog ends it promptly with the program's one line
# on standard error, "lost the connection to the X display :N", and status
# 1, not Qt's own words or a crash; never a hang. Those cases run on a private
# server, since run-in-xvfb's must outlive the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

without_picture=$(test_program PictureDemoWithoutPicture)
readonly CAPTION=Picturedemo

# enter STATE EXECUTABLE — starts the program and brings it into STATE:
# idle, dialog (the button pressed, the error dialog up) or minimised.
# Sets FORM.
enter() {
    start_program "$2"
    FORM=$(wait_for_window "$PROGRAM_PID" Form1)
    case $1 in
    idle) ;;
    dialog)
        click_button "$FORM"
        wait_for_window "$PROGRAM_PID" "$CAPTION" >/dev/null
        ;;
    minimised)
        wait_active "$FORM"
        minimise "$FORM"
        ;;
    *) fail "no such state: $1" ;;
    esac
}

# --- SIGTERM.
#     state      program
cases=(
    "dialog      $without_picture"
    "minimised   $PROGRAM"
)
for case in "${cases[@]}"; do
    read -r state executable <<<"$case"
    enter "$state" "$executable"
    kill -TERM "$PROGRAM_PID"
    wait_for_exit "$PROGRAM_PID"
    ((EXIT_STATUS == 0)) ||
        fail "SIGTERM while $state: exit status $EXIT_STATUS, expected 0; standard error:
$(cat "$PROGRAM_STDERR")"
    [[ ! -s $PROGRAM_STDERR ]] || fail "SIGTERM while $state: the program wrote to standard error:
$(cat "$PROGRAM_STDERR")"
    note "SIGTERM while $state: exit status 0, nothing on standard error"
done

# --- The X server going away.
main_display=$DISPLAY
#     state   server's end  program
cases=(
    "idle     KILL          $PROGRAM"
    "dialog   KILL          $without_picture"
    "idle     TERM          $PROGRAM"
)
for case in "${cases[@]}"; do
    read -r state signal executable <<<"$case"
    start_private_server
    DISPLAY=$PRIVATE_DISPLAY
    enter "$state" "$executable"
    stop_private_server "$signal"
    # One line that says what happened, and nothing else (a sanitizer's
    # report included); status 1, not a signal's or Qt's own.
    expect_refusal "X server ended by SIG$signal while $state" "lost the connection to the X display $PRIVATE_DISPLAY"
    DISPLAY=$main_display
done
note "passed"
