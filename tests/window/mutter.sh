# shellcheck shell=bash disable=SC2034  # the scripts use what this defines
# Helpers of the real-window tests under mutter, sourced after lib.sh by the
# scripts in mutter/. run-in-mutter starts them with WAYLAND_DISPLAY naming a
# private headless mutter, MUTTER_SEAT its seat's helper, and no DISPLAY.
#
# mutter tells nobody outside GNOME Shell which windows it shows, so these
# tests read the program's side of the conversation instead: the program runs
# with WAYLAND_DEBUG=client, and libwayland logs every request it sends
# ("-> ") and every event it gets on standard error. Input goes through the
# seat as a user's would, from mutter's remote-desktop interface.

: "${MUTTER_SEAT:?the mutter window tests run through tests/window/run-in-mutter}"

source "$SOURCE_DIR/scripts/headless-mutter.sh"

# --- the seat --------------------------------------------------------------------

_seat_commands=0

# _seat COMMAND... — carried out by the seat's helper, in order, before this
# returns.
_seat() {
    _seat_commands=$((_seat_commands + 1))
    local number=$$.$_seat_commands
    echo "$number $*" >"$MUTTER_SEAT/commands"
    wait_until "$LIMIT" "answer from mutter's seat to \"$*\"" grep -q "^$number " "$MUTTER_SEAT/replies"
    local reply
    reply=$(grep "^$number " "$MUTTER_SEAT/replies")
    [[ $reply == "$number ok" ]] || fail "mutter's seat, \"$*\": ${reply#"$number "}"
}

# mt_key KEY[+KEY...] — typed into whatever has the keyboard focus (keys by
# their X names: Return, space, Alt_L+F4).
mt_key() {
    _seat key "$1"
}

# mt_move DX DY — the pointer moved by so many logical pixels; it stops at
# the monitor's edges, so a long way up and left reaches (0, 0).
mt_move() {
    _seat move "$1" "$2"
}

mt_click() {
    _seat click
}

# --- the protocol log --------------------------------------------------------------

# The protocol log of the program that start_program started last.
_log() {
    protocol_log "$PROGRAM_STDERR"
}

# mt_toplevel TITLE — the id of the last xdg_toplevel that the program titled
# TITLE (Qt reuses ids of objects it has destroyed).
mt_toplevel() {
    _log | sed -n "s/^-> xdg_toplevel@\([0-9]*\)\.set_title(\"$1\")\$/\1/p" | tail -n 1
}

# mt_surface TOPLEVEL — the wl_surface of that toplevel.
mt_surface() {
    local xdg
    xdg=$(_log | sed -n "s/^-> xdg_surface@\([0-9]*\)\.get_toplevel(new id xdg_toplevel@$1)\$/\1/p" | tail -n 1)
    [[ -n $xdg ]] || fail "no xdg_surface made xdg_toplevel@$1"
    _log | sed -n "s/^-> xdg_wm_base@[0-9]*\.get_xdg_surface(new id xdg_surface@$xdg, wl_surface@\([0-9]*\))\$/\1/p" | tail -n 1
}

# _shown TITLE — the program has a toplevel of that title, configured by the
# compositor and given a buffer: what mutter needs to map it. Leaves its
# toplevel and surface in _toplevel and _surface.
_shown() {
    _toplevel=$(mt_toplevel "$1")
    [[ -n $_toplevel ]] || return 1
    _surface=$(mt_surface "$_toplevel")
    [[ -n $_surface ]] && _log | grep -q -- "-> wl_surface@$_surface\.attach(wl_buffer@"
}

# mt_wait_for_window TITLE — prints "TOPLEVEL SURFACE" once the program
# shows a window of that title.
mt_wait_for_window() {
    wait_until "$LIMIT" "window \"$1\" in the program's protocol log" _shown "$1"
    echo "$_toplevel $_surface"
}

# mt_geometry TOPLEVEL — WIDTHxHEIGHT+X+Y of the window's geometry as the
# program last set it: where its decorations are drawn by the program, the
# window with them, in the surface's coordinates.
mt_geometry() {
    local xdg
    xdg=$(_log | sed -n "s/^-> xdg_surface@\([0-9]*\)\.get_toplevel(new id xdg_toplevel@$1)\$/\1/p" | tail -n 1)
    _log | sed -n "s/^-> xdg_surface@$xdg\.set_window_geometry(\(-\?[0-9]*\), \(-\?[0-9]*\), \([0-9]*\), \([0-9]*\))\$/\3x\4+\1+\2/p" |
        tail -n 1
}

# mt_buffer_size SURFACE — WIDTHxHEIGHT of the last buffer the program
# attached to the surface.
mt_buffer_size() {
    local buffer
    buffer=$(_log | sed -n "s/^-> wl_surface@$1\.attach(wl_buffer@\([0-9]*\), .*/\1/p" | tail -n 1)
    [[ -n $buffer ]] || return 0
    _log | sed -n "s/^-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@$buffer, [0-9]*, \([0-9]*\), \([0-9]*\), .*/\1x\2/p" |
        tail -n 1
}

# mt_has_keyboard_focus SURFACE — the compositor's last keyboard event of
# focus gave it to the surface.
mt_has_keyboard_focus() {
    local last
    last=$(_log | grep -E '^wl_keyboard@[0-9]*\.(enter|leave)\(' | tail -n 1)
    [[ $last == *".enter("*"wl_surface@$1,"* ]]
}

mt_wait_keyboard_focus() {
    wait_until "$LIMIT" "keyboard focus on wl_surface@$1" mt_has_keyboard_focus "$1"
}

# mt_pointer — "SURFACE X Y": where the compositor last told the program its
# pointer is, in the surface's coordinates ("- - -" when on none of its
# surfaces).
mt_pointer() {
    _log | awk '
        /^wl_pointer@[0-9]*\.enter\(/ {
            s = $0; sub(/.*wl_surface@/, "", s); split(s, f, /[,)] */); surface = f[1]; x = f[2]; y = f[3] }
        /^wl_pointer@[0-9]*\.motion\(/ {
            s = $0; sub(/.*motion\(/, "", s); split(s, f, /[,)] */); x = f[2]; y = f[3] }
        /^wl_pointer@[0-9]*\.leave\(/ { surface = "-"; x = "-"; y = "-" }
        END { if (surface == "") print "- - -"; else printf "%s %d %d\n", surface, x, y }'
}

# _pointer_on SURFACE — the program last heard of its pointer over SURFACE.
_pointer_on() { [[ $(mt_pointer) == "$1 "* ]]; }

# mt_point_at X Y — the pointer to (X, Y) of the monitor, from its top-left
# corner: a long way up and left first, where the monitor's edges stop it.
mt_point_at() {
    mt_move -100000 -100000
    mt_move "$1" "$2"
}

# mt_find_window SURFACE — sets WINDOW_X and WINDOW_Y to where mutter placed
# the surface's top-left corner on the monitor, and leaves the pointer over
# it. The pointer visits a grid of points closer together than the window
# is wide and high, so that one of them lies on any window of the program's
# size, until the program hears that its pointer entered the surface; the
# surface's coordinates of the point tell the rest.
mt_find_window() {
    local x y point
    for y in 175 525 875; do
        for x in 250 750 1250; do
            mt_point_at "$x" "$y"
            if try_until 1 _pointer_on "$1"; then
                read -r _ point <<<"$(mt_pointer)"
                WINDOW_X=$((x - ${point% *})) WINDOW_Y=$((y - ${point#* }))
                return 0
            fi
        done
    done
    fail "the pointer found wl_surface@$1 nowhere on the monitor"
}

# mt_click_at SURFACE X Y — a press and release of the left button at (X, Y)
# of the surface (mt_find_window first), once the program has heard that
# its pointer is there.
mt_click_at() {
    local surface=$1 x=$2 y=$3 from point attempt
    for attempt in 1 2 3; do
        from=$(wc -l <"$PROGRAM_STDERR")
        mt_point_at $((WINDOW_X + x)) $((WINDOW_Y + y))
        # mutter may have placed the window anew since it was found: where
        # the pointer came onto it says by how much.
        if try_until 10 _pointer_came_onto "$surface" "$from" && ! _pointer_at "$surface" "$x" "$y"; then
            read -r _ point <<<"$(mt_pointer)"
            WINDOW_X=$((WINDOW_X + x - ${point% *})) WINDOW_Y=$((WINDOW_Y + y - ${point#* }))
            mt_point_at $((WINDOW_X + x)) $((WINDOW_Y + y))
        fi
        if try_until 10 _pointer_at "$surface" "$x" "$y"; then
            mt_click
            return 0
        fi
        # Seen once in some dozens of runs: the pointer ended beside the
        # window, not on it. Where the window is, is found anew.
        note "pointer not at ($x, $y) of wl_surface@$surface ($(mt_pointer)), try $attempt of 3"
        mt_find_window "$surface"
    done
    fail "pointer at ($x, $y) of wl_surface@$surface: not there after 3 tries"
}

# _pointer_came_onto SURFACE LINE — the pointer entered SURFACE after the
# log's LINE, and is on it.
_pointer_came_onto() {
    _log | tail -n +"$(($2 + 1))" | grep -q "wl_pointer@[0-9]*\.enter(.*wl_surface@$1," && _pointer_on "$1"
}
_pointer_at() { [[ $(mt_pointer) == "$1 $2 $3" ]]; }
