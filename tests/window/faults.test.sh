#!/usr/bin/env bash
# Faults from outside the program.
#
# SIGTERM while the modal error dialog is up, or while the window is
# minimised, ends the program as closing its window does: promptly, by its
# own return from the event loop (status 0, not death by the signal), with
# nothing on standard error.
#
# The X server going away — killed outright or shut down — while the program
# is idle or showing the dialog ends it promptly with one line on standard
# error that names the lost connection, and a non-zero status of its own
# choosing rather than a crash; never a hang. Those cases run on a private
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
        xdotool windowminimize --sync "$FORM"
        [[ $(map_state "$FORM") != IsViewable ]] || fail "the window did not minimise"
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
    wait_for_exit "$PROGRAM_PID"
    DISPLAY=$main_display
    what="X server ended by SIG$signal while $state"
    ((EXIT_STATUS != 0)) || fail "$what: exit status 0, expected a failure"
    # 128 and above: killed by a signal, SIGPIPE or a crash.
    ((EXIT_STATUS < 128)) || fail "$what: exit status $EXIT_STATUS, the program died of a signal; standard error:
$(cat "$PROGRAM_STDERR")"
    # One line that says what happened, and nothing else (a sanitizer's
    # report included).
    if [[ $(wc -l <"$PROGRAM_STDERR") != 1 ]] || ! grep -Eiq 'X11|X server|display' "$PROGRAM_STDERR"; then
        fail "$what: standard error is not one line saying the connection to the X server is lost:
$(cat "$PROGRAM_STDERR")"
    fi
    note "$what: exit status $EXIT_STATUS, \"$(cat "$PROGRAM_STDERR")\""
done
note "passed"
