#!/usr/bin/env bash
# Under GNOME's compositor, the error dialog for a picture that cannot be
# shown (a program without the picture resource) is the main window's child
# (its xdg_toplevel names the main window's as its parent), captioned with
# the application title, with the program's app_id, decorated like the main
# window, and given the keyboard focus. Closed with Enter, it gives the focus
# back to the main window, and the next press shows it again. It is modal: a
# click on the main window's button while it is up shows no second dialog.
# The compositor is told that the dialog is modal, before the dialog's first
# buffer: by Qt itself where it speaks xdg-dialog (Qt 6.8 on mutter 48), by
# the program through GTK's gtk_shell1 with Qt 6.4 (mutter 43); either way
# mutter puts it over the main window, and it is found there.
# SIGTERM then ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$WINDOW_TESTS_DIR/mutter.sh"

readonly CAPTION=Picturedemo
# Long enough for a queued click to have raised its dialog.
readonly SETTLE=1

_dialogs() { _log | grep -c -- "-> xdg_toplevel@[0-9]*\.set_title(\"$CAPTION\")\$" || true; }
_dialogs_shown() { (($(_dialogs) >= $1)); }
_destroyed() { _log | tail -n +"$2" | grep -q -- "-> xdg_toplevel@$1\.destroy()"; }

start_program env WAYLAND_DEBUG=client "$(test_program PictureDemoWithoutPicture)"
read -r form form_surface <<<"$(mt_wait_for_window Form1)"
mt_wait_keyboard_focus "$form_surface"
mt_find_window "$form_surface"
IFS='x+' read -r form_width form_height _ <<<"$(mt_geometry "$form")"
IFS='x+' read -r client_width client_height _ <<<"$CLIENT_SIZE+"
left=$(((form_width - client_width) / 2))
top=$((form_height - client_height - left))
button=($((left + BUTTON_CENTRE[0])) $((top + BUTTON_CENTRE[1])))

# _told_modal TOPLEVEL SURFACE — prints how the program told the compositor
# that the dialog is modal, before it first attached a buffer to SURFACE:
# xdg_dialog_v1.set_modal for TOPLEVEL, or gtk_surface1.set_modal for
# SURFACE. Ids are reused, so only the log since TOPLEVEL was made counts.
_told_modal() {
    _log | awk -v toplevel="$1" -v surface="$2" '
        index($0, "get_toplevel(new id xdg_toplevel@" toplevel ")") {
            made = 1; drawn = 0; told = ""; dialog = ""; delete gtk; next }
        !made || drawn { next }
        match($0, /get_xdg_dialog\(new id xdg_dialog_v1@[0-9]+, xdg_toplevel@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), f, /[@,)]/)
            if (f[4] == toplevel) dialog = f[2]
        }
        match($0, /get_gtk_surface\(new id gtk_surface1@[0-9]+, wl_surface@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), f, /[@,)]/)
            if (f[4] == surface) gtk[f[2]] = 1
        }
        dialog != "" && index($0, "-> xdg_dialog_v1@" dialog ".set_modal()") { told = "xdg_dialog_v1.set_modal" }
        match($0, /-> gtk_surface1@[0-9]+\.set_modal\(\)/) {
            split(substr($0, RSTART, RLENGTH), f, /[@.]/)
            if (f[2] in gtk) told = "gtk_surface1.set_modal"
        }
        index($0, "-> wl_surface@" surface ".attach(wl_buffer@") { drawn = 1 }
        END { if (told != "") print told }' | grep .
}

# over_main_window — some point of the main window shows the dialog, and
# the dialog, reckoned from where the pointer met it, lies wholly inside the
# main window: DIALOG_X and DIALOG_Y are its corner there. The points are
# closer together than the dialog is wide and high.
over_main_window() {
    local x y point dialog_width dialog_height
    IFS='x+' read -r dialog_width dialog_height _ <<<"$(mt_geometry "$dialog")"
    for ((y = 10; y < form_height; y += dialog_height * 2 / 3)); do
        for ((x = 10; x < form_width; x += dialog_width * 2 / 3)); do
            mt_point_at $((WINDOW_X + x)) $((WINDOW_Y + y))
            try_until 1 _pointer_on "$dialog_surface" || continue
            read -r _ point <<<"$(mt_pointer)"
            DIALOG_X=$((x - ${point% *})) DIALOG_Y=$((y - ${point#* }))
            ((DIALOG_X >= 0 && DIALOG_Y >= 0 && DIALOG_X + dialog_width <= form_width &&
                DIALOG_Y + dialog_height <= form_height))
            return
        done
    done
    return 1
}

round=0
for press in Return pointer; do
    round=$((round + 1))
    case $press in
    Return) mt_key Return ;;
    pointer) mt_click_at "$form_surface" "${button[@]}" ;;
    esac
    wait_until "$LIMIT" "dialog $round ($press)" _dialogs_shown "$round"
    read -r dialog dialog_surface <<<"$(mt_wait_for_window "$CAPTION")"
    _log | grep -q -- "-> xdg_toplevel@$dialog\.set_parent(xdg_toplevel@$form)\$" ||
        fail "$press: the dialog (xdg_toplevel@$dialog) does not name the main window (xdg_toplevel@$form) as its parent"
    _log | grep -q -- "-> xdg_toplevel@$dialog\.set_app_id(\"PictureDemo\")\$" ||
        fail "$press: the dialog's app_id is not the program's"
    geometry=$(mt_geometry "$dialog")
    [[ $(mt_buffer_size "$dialog_surface") == "${geometry%%+*}" ]] ||
        fail "$press: the dialog's buffer ($(mt_buffer_size "$dialog_surface")) is not its window geometry ($geometry)"
    mt_wait_keyboard_focus "$dialog_surface"
    note "$press: the dialog ($geometry), the main window's child, has the focus"
    told=$(_told_modal "$dialog" "$dialog_surface") ||
        fail "$press: the compositor is not told that the dialog is modal before its first buffer"
    over_main_window || fail "$press: the modal dialog ($told) is not over the main window"
    note "$press: the modal dialog ($told) lies over the main window, its top-left corner at ($DIALOG_X, $DIALOG_Y) of it"
    ((round == 1)) || break
    from=$(($(wc -l <"$PROGRAM_STDERR") + 1))
    mt_key Return
    wait_until "$LIMIT" "closing of the dialog by Enter" _destroyed "$dialog" "$from"
    mt_wait_keyboard_focus "$form_surface"
    note "$press: closed by Enter, the focus back on the main window"
done

# The second dialog is still up: the main window's button takes no click.
# Where the pointer lands depends on the compositor: on the button (mutter
# 43); on the dialog, where it covers the button; or on neither, where the
# compositor itself keeps the pointer from a window whose modal dialog is up
# (mutter 48). A click there must show no second dialog either way.
_on_either() { _pointer_on "$form_surface" || _pointer_on "$dialog_surface"; }
mt_point_at $((WINDOW_X + button[0])) $((WINDOW_Y + button[1]))
under="the main window, which the compositor keeps from the pointer while the dialog is up"
if try_until 5 _on_either; then
    under="the main window's button"
    _pointer_on "$form_surface" || under="the dialog, over the main window's button"
fi
mt_click
sleep "$SETTLE"
(($(_dialogs) == round)) || fail "a click on $under while the dialog was up showed a second dialog"
note "modal: a click on $under showed no second dialog"

kill -TERM "$PROGRAM_PID"
expect_exit "$PROGRAM_PID" 0
# Beside libwayland's protocol log, nothing: with Qt 6.8 on mutter 48 that
# includes Qt's note, as the dialog closes, that the compositor took the
# text-input focus from a surface already gone.
others=$(program_output "$PROGRAM_STDERR")
[[ -z $others ]] || fail "the program wrote to standard error:
$others"
note "passed"
