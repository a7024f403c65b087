#!/usr/bin/env bash
# The program comes up as the window "Form1" with its stored layout, its icon
# and the keyboard focus, and closing it through the window manager ends it
# with exit status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

start_program "$PROGRAM"
window=$(wait_for_window "$PROGRAM_PID" Form1)

size=$(client_size "$window")
[[ $size == "$CLIENT_SIZE" ]] || fail "client area $size, expected $CLIENT_SIZE"

# A new main window is the active one and holds the keyboard focus.
wait_active "$window"
focus=$(xdotool getwindowfocus)
[[ $focus == "$window" ]] || fail "keyboard focus on window $focus, not on Form1 ($window)"

# The window manager gets the application icon: one 32 x 32 image whose
# transparency comes from the icon's 1-bit mask, so every pixel is either
# fully transparent or fully opaque, and there are both.
icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON)
[[ $icon == *=* ]] || fail "the window has no icon: $icon"
read -r -a values <<<"$(tr -d ',' <<<"${icon#*=}")"
((${#values[@]} == 2 + 32 * 32 && values[0] == 32 && values[1] == 32)) ||
    fail "icon is not one 32 x 32 image: ${values[0]} x ${values[1]}, ${#values[@]} values"
transparent=0 opaque=0
for value in "${values[@]:2}"; do
    case $((value >> 24)) in
    0) transparent=$((transparent + 1)) ;;
    255) opaque=$((opaque + 1)) ;;
    *) fail "icon pixel with partial transparency: $(printf '%#x' "$value")" ;;
    esac
done
((transparent > 0 && opaque > 0)) ||
    fail "icon mask not applied: $transparent transparent and $opaque opaque pixels"

# Once drawn (the button is), the whole client area but the button, the
# empty picture area included, is the window's background.
wait_painted "$window" "$TEST_TMP/start.png"
background=$(pixel "$TEST_TMP/start.png" 0 0)
expect_uniform "$TEST_TMP/start.png" "${CLIENT_SIZE}+0+0" "$background" \
    "client area around the button" "$BUTTON"

# Alt+F4 is the window manager's: it asks the program to close its window.
xdotool windowactivate --sync "$window"
key alt+F4
expect_exit "$PROGRAM_PID" 0
wait_window_gone "$window"
note "passed"
