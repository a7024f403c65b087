#!/usr/bin/env bash
# The installed launcher starts the installed program the way a desktop
# does: GLib's `gio launch` reads the entry, finds its Exec on PATH and
# starts it apart from itself. The window is Form1, of the installed
# executable, under the class the entry names (docks group it under the
# launcher by it), and the entry's icon is installed; closed, the program
# ends. Runs through tests/window/run-in-xvfb, with PICTUREDEMO_PROGRAM
# naming the installed program (debian/tests/x11).
set -euo pipefail
source "$(dirname "$0")/../window/lib.sh"

launcher=/usr/share/applications/PictureDemo.desktop
[[ -f $launcher ]] || fail "no launcher $launcher"
icon=/usr/share/icons/hicolor/32x32/apps/$(desktop_key "$launcher" Icon).png
[[ -f $icon ]] || fail "the launcher's icon $icon is not installed"

gio launch "$launcher" >"$TEST_TMP/gio.log" 2>&1 || fail "gio launch: $(cat "$TEST_TMP/gio.log")"
window=$(wait_for_window any Form1)
pid=$(xdotool getwindowpid "$window")
running=$(readlink "/proc/$pid/exe")
[[ $running == "$PROGRAM" ]] || fail "the launcher started $running, not $PROGRAM"
# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
[[ $wm_class == "$(desktop_key "$launcher" StartupWMClass)" ]] ||
    fail "window class '$wm_class', the launcher's StartupWMClass '$(desktop_key "$launcher" StartupWMClass)'"

# Not this shell's child: its end is watched, its status is not to be had.
xdotool windowactivate --sync "$window"
wait_active "$window"
key alt+F4
_gone() { ! alive "$pid"; }
wait_until "$LIMIT" "the launched program to end" _gone
note "gio launch started $running: Form1, class $wm_class, icon $(basename "$icon"); closed, it ended"
note "passed"
