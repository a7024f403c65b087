#!/usr/bin/env bash
# Where the program finds no display it can open, it says in one line on
# standard error what it tried, and exits with status 1: never Qt's abort
# (134) or its advice to reinstall, never a hang. Whatever a desktop may hand
# it: no display at all, both variables empty, WAYLAND_DISPLAY naming nothing
# (with or without a dead DISPLAY beside it), a socket that is no compositor
# (one that answers nonsense, one that never answers), QT_QPA_PLATFORM naming
# a platform that is not installed; and each of those with Qt's logging
# switched off.
#
# A compositor that goes away while the window is up, killed outright or
# ended, ends the program too: status 1 and one line naming the display lost.
# Those cases run on a compositor of the test's own, since run-in-sway's
# must outlive the test.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/wayland.sh"

# fake_socket NAME MODE — a listening socket in the runtime directory that is
# no compositor: MODE "nonsense" answers with text that is not Wayland's
# protocol, "silent" never answers.
fake_socket() {
    python3 - "$XDG_RUNTIME_DIR/$1" "$2" >"$TEST_TMP/$1.log" 2>&1 <<'PYTHON' &
import socket, sys, time
path, mode = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen(8)
while True:
    peer, _ = server.accept()
    if mode == "nonsense":
        peer.sendall(b"HTTP/1.0 400 Bad Request\r\n\r\n" * 16)
        time.sleep(0.2)
        peer.close()
PYTHON
    _started+=("$!")
    wait_until "$LIMIT" "socket $1" test -S "$XDG_RUNTIME_DIR/$1"
}
fake_socket not-a-compositor nonsense
fake_socket never-answers silent

# A socket that answers nonsense: Qt 6.4 counts itself connected before it
# reads the nonsense, and the program calls that a broken connection; Qt 6.8
# reads it while it creates its Wayland platform, gives that platform up and
# tries X's, which no DISPLAY names here. Each is a display that could not
# be opened, the one thing both must say.
if qt_older_than 6.8; then
    nonsense="cannot open the Wayland display not-a-compositor: the connection broke"
else
    nonsense="cannot open the Wayland display not-a-compositor; no X display is set"
fi

#     what                          | environment                                          | text
cases=(
    "nothing set                    |-u WAYLAND_DISPLAY -u DISPLAY                         |no display: neither WAYLAND_DISPLAY nor DISPLAY is set"
    "both empty                     |WAYLAND_DISPLAY= DISPLAY=                             |no display: neither WAYLAND_DISPLAY nor DISPLAY is set"
    "WAYLAND_DISPLAY naming nothing |-u DISPLAY WAYLAND_DISPLAY=wayland-64999              |cannot open the Wayland display wayland-64999"
    "and a dead DISPLAY             |WAYLAND_DISPLAY=wayland-64999 DISPLAY=:64999          |cannot open the Wayland display wayland-64999; cannot open the X display :64999"
    "a socket answering nonsense    |-u DISPLAY WAYLAND_DISPLAY=not-a-compositor           |$nonsense"
    "a platform not installed       |QT_QPA_PLATFORM=no-such-platform                      |no Qt platform plugin \"no-such-platform\" is installed"
)
expect_refusals "${cases[@]}"

# The same with Qt's logging switched off.
expect_refusals_with_logging_off "${cases[@]}"

# Whether Qt sees that break before it counts itself connected, or just after,
# is up to its threads: a start said two ways once in three under load. Ten
# more starts give both ways their chance.
for start in {1..10}; do
    start_program env -u DISPLAY WAYLAND_DISPLAY=not-a-compositor "$PROGRAM"
    expect_refusal "a socket answering nonsense, start $start" "$nonsense"
done

# A socket that never answers holds Qt in its first round trip: the program
# gives up after its own bound, and the wait here allows for that bound.
start_program env -u DISPLAY WAYLAND_DISPLAY=never-answers "$PROGRAM"
expect_refusal "a socket that never answers" "cannot open the Wayland display never-answers: no answer within 30 s" \
    $((30 + LIMIT))

# --- The compositor going away while the window is up.
without_picture=$(test_program PictureDemoWithoutPicture)
#     state   compositor's end  program
cases=(
    "idle     KILL              $PROGRAM"
    "idle     TERM              $PROGRAM"
    "dialog   KILL              $without_picture"
)
for case in "${cases[@]}"; do
    read -r state signal executable <<<"$case"
    start_private_compositor
    WAYLAND_DISPLAY=$PRIVATE_COMPOSITOR start_program "$executable"
    if [[ $state == dialog ]]; then
        # The private compositor's own seat and IPC socket.
        SWAYSOCK=$COMPOSITOR_IPC wl_wait_for_window "$PROGRAM_PID" Form1 >/dev/null
        SWAYSOCK=$COMPOSITOR_IPC WAYLAND_DISPLAY=$PRIVATE_COMPOSITOR wl_key Return
        SWAYSOCK=$COMPOSITOR_IPC wl_wait_for_window "$PROGRAM_PID" Picturedemo >/dev/null
    else
        SWAYSOCK=$COMPOSITOR_IPC wl_wait_for_window "$PROGRAM_PID" Form1 >/dev/null
    fi
    stop_private_compositor "$signal"
    expect_refusal "compositor ended by SIG$signal while $state" "lost the connection to the Wayland display $PRIVATE_COMPOSITOR"
done
note "passed"
