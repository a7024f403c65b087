#!/usr/bin/env bash
# Where the program cannot show its window it says why on standard error, in
# one line, and exits with status 1: with no display set, with a display no
# server answers on (also when Qt is told to use X11), with a platform plugin
# not installed or not loadable, with Qt's logging switched off, on a screen of 8 bits
# per pixel (where Qt 6 paints every window black). Never Qt's abort (status
# 134) or its advice to reinstall. Screens of 15, 16 and 24 bits per pixel
# show the window, drawn. (The same under Wayland: wayland/display.test.sh.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

main_display=$DISPLAY

# --- No display: none set, or one nobody answers on (display numbers far
# above any server's).
#     what                   | environment                     | text
cases=(
    "DISPLAY unset           |-u DISPLAY                       |no display: neither WAYLAND_DISPLAY nor DISPLAY is set"
    "DISPLAY=:64999          |DISPLAY=:64999                   |cannot open the X display :64999"
    "X11 forced, no DISPLAY  |-u DISPLAY QT_QPA_PLATFORM=xcb   |no X display is set"
    "X11 forced, :64999      |DISPLAY=:64999 QT_QPA_PLATFORM=xcb|cannot open the X display :64999"
    "a platform not installed|QT_QPA_PLATFORM=foo              |no Qt platform plugin \"foo\" is installed"
)
expect_refusals "${cases[@]}"

# The same with Qt's logging switched off.
expect_refusals_with_logging_off "${cases[@]}"

# --- X11's plugin installed and unloadable, as Qt 6.5 and later are without
# libxcb-cursor: a library it needs stands unusable first in the loader's
# path. The line names the plugin and gives the loader's reason, and blames no
# display.
xcb_plugin=$(xcb_platform_plugin)
needed=libQt6XcbQpa.so.6
! ldd "$xcb_plugin" | grep -q 'libxcb-cursor\.so\.0' || needed=libxcb-cursor.so.0
mkdir "$TEST_TMP/broken-libraries"
: >"$TEST_TMP/broken-libraries/$needed"
for rules in '' 'qt.*=false'; do
    start_program env QT_LOGGING_RULES="$rules" LD_LIBRARY_PATH="$TEST_TMP/broken-libraries" "$PROGRAM"
    expect_refusal "X11's plugin unloadable (without $needed), QT_LOGGING_RULES=$rules" \
        "Qt's platform plugin \"xcb\" cannot be loaded: "
    grep -qF "$needed" "$PROGRAM_STDERR" || fail "the line does not name $needed: $(cat "$PROGRAM_STDERR")"
    ! grep -q "X display" "$PROGRAM_STDERR" || fail "the line blames the X display: $(cat "$PROGRAM_STDERR")"
done

# --- Screens of other depths, on a server of the test's own.
#     depth  outcome
cases=(
    "8       refused"
    "15      shown"
    "16      shown"
)
for case in "${cases[@]}"; do
    read -r depth outcome <<<"$case"
    start_private_server "$depth"
    DISPLAY=$PRIVATE_DISPLAY
    start_program "$PROGRAM"
    if [[ $outcome == refused ]]; then
        expect_refusal "$depth bits per pixel" "screen of $depth bits per pixel"
    else
        window=$(wait_for_window "$PROGRAM_PID" Form1)
        # Drawn: the button shows, not a black or empty window.
        wait_painted "$window" "$TEST_TMP/depth$depth.png"
        kill -TERM "$PROGRAM_PID"
        expect_exit "$PROGRAM_PID" 0
        note "$depth bits per pixel: window shown and drawn"
    fi
    DISPLAY=$main_display
    stop_private_server TERM
done
note "passed"
