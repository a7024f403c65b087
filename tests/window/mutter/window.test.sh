#!/usr/bin/env bash
# Under GNOME's compositor, which draws no decorations and leaves them to
# each client, the window has Qt's: a title bar and a border around the
# stored layout's 514 x 348 client area, so its window geometry is larger,
# and a close button that closes it. It has the title "Form1", the app_id
# "PictureDemo" and the keyboard focus. A press of the button, by Enter, by
# Space or by the pointer, shows the picture: it is decoded and the picture
# area sent to the compositor anew. SIGTERM ends the program with status 0,
# and so does the compositor's own closing of the window (Alt+F4), each with
# nothing on standard error beside libwayland's protocol log.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/mutter.sh"

# A title bar: Qt's are some 30 pixels high; anything under 20 is none.
readonly TITLE_BAR_MIN=20

IFS='x+' read -r client_width client_height _ <<<"$CLIENT_SIZE+"
IFS='x+' read -r _ _ area_x area_y <<<"$PICTURE_AREA"
IFS='x+' read -r area_width area_height _ <<<"$PICTURE_AREA"

# expect_quiet WHAT — nothing on standard error but the protocol log.
expect_quiet() {
    local others
    others=$(program_output "$PROGRAM_STDERR")
    [[ -z $others ]] || fail "$1: the program wrote to standard error:
$others"
}

# _sent_picture_area SURFACE FROM — after line FROM of the log, the program
# sent the compositor a buffer whose damage covers the picture area, and
# committed it.
_sent_picture_area() {
    _log | tail -n +"$2" | awk -v s="wl_surface@$1" -v x="$((left + area_x))" -v y="$((top + area_y))" \
        -v w="$area_width" -v h="$area_height" '
        index($0, "-> " s ".damage") {
            d = $0; sub(/.*damage(_buffer)?\(/, "", d); split(d, r, /[,)] */)
            if (r[1] <= x && r[2] <= y && r[1] + r[3] >= x + w && r[2] + r[4] >= y + h) covered = 1 }
        index($0, "-> " s ".commit()") && covered { found = 1 }
        END { exit !found }'
}

start_counted env WAYLAND_DEBUG=client "$PROGRAM"
read -r toplevel surface <<<"$(mt_wait_for_window Form1)"
_log | grep -q -- "-> xdg_toplevel@$toplevel\.set_app_id(\"PictureDemo\")\$" ||
    fail "the window's app_id is not \"PictureDemo\": $(_log | grep -o "xdg_toplevel@$toplevel\.set_app_id(.*")"

# Decorated: the geometry takes in Qt's title bar and border, drawn into the
# window's own buffer around the client area.
geometry=$(mt_geometry "$toplevel")
IFS='x+' read -r width height _ <<<"$geometry"
((width > client_width && height >= client_height + TITLE_BAR_MIN)) ||
    fail "window geometry $geometry: no decorations around the ${CLIENT_SIZE} client area"
buffer=$(mt_buffer_size "$surface")
[[ $buffer == "${width}x$height" ]] || fail "buffer of $buffer for a window geometry of $geometry"
# Qt's border is as wide on every side but the top, where the title bar is.
left=$(((width - client_width) / 2))
top=$((height - client_height - left))
note "decorated: window geometry $geometry around the ${CLIENT_SIZE} client area, title bar $top pixels high"
mt_wait_keyboard_focus "$surface"

decodes=0
for press in Return space pointer; do
    from=$(($(wc -l <"$PROGRAM_STDERR") + 1))
    case $press in
    pointer)
        mt_find_window "$surface"
        mt_click_at "$surface" $((left + BUTTON_CENTRE[0])) $((top + BUTTON_CENTRE[1]))
        ;;
    *) mt_key "$press" ;;
    esac
    decodes=$((decodes + 1))
    wait_jpeg_calls jpeg_start_decompress "$decodes"
    wait_until "$LIMIT" "picture area sent to the compositor after the press ($press)" _sent_picture_area "$surface" "$from"
    note "$press: the picture decoded and the picture area sent to the compositor"
done
expect_jpeg_calls "after three presses" 6 3

kill -TERM "$PROGRAM_PID"
expect_exit "$PROGRAM_PID" 0
expect_quiet "SIGTERM"
note "SIGTERM: status 0"

# Closed by the user: through the compositor's key, and through the close
# button of Qt's title bar, at the title bar's right end. Qt draws that
# button 18 pixels square, 8 pixels in from the border.
cases=("compositor Alt_L+F4" "close-button -")
for case in "${cases[@]}"; do
    read -r how keys <<<"$case"
    start_program env WAYLAND_DEBUG=client "$PROGRAM"
    read -r toplevel surface <<<"$(mt_wait_for_window Form1)"
    mt_wait_keyboard_focus "$surface"
    case $how in
    compositor) mt_key "$keys" ;;
    close-button)
        mt_find_window "$surface"
        mt_click_at "$surface" $((width - left - 8 - 9)) $((top / 2))
        ;;
    esac
    expect_exit "$PROGRAM_PID" 0
    expect_quiet "closed by the $how"
    note "closed by the $how: status 0"
done
note "passed"
