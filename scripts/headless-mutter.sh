# shellcheck shell=bash disable=SC2034  # the callers use what this sets
# A private, headless GNOME compositor: mutter with one 1280x1024 virtual
# monitor and no X, in a D-Bus session of its own (mutter serves its
# remote-desktop and display interfaces there). Unlike sway, mutter draws no
# decorations: a client draws its own. Sourced by the Wayland window tests
# under mutter (tests/window/harness/mutter.py) and by bench/run.

# start_mutter DIR SECONDS — starts it in DIR, a folder not yet made, within
# the time. Sets MUTTER_PID, MUTTER_BUS_PID (its D-Bus session's daemon, to
# be stopped after it), MUTTER_SOCKET (the path of its Wayland socket),
# MUTTER_BUS (its D-Bus session's address), MUTTER_LOG, and AS_MUTTER_USER
# (the command prefix that runs a command as mutter's user, who alone may
# use that D-Bus session); on failure returns 1 with the reason in
# MUTTER_PROBLEM.
start_mutter() {
    local dir=$1 limit=$2
    MUTTER_PID='' MUTTER_BUS_PID='' MUTTER_SOCKET='' MUTTER_BUS='' MUTTER_PROBLEM=
    MUTTER_LOG=$dir/mutter.log
    mkdir -m 700 "$dir" "$dir/runtime" "$dir/home"

    # As root, mutter runs as nobody, in a runtime directory of its own,
    # which root can still reach.
    AS_MUTTER_USER=()
    if [[ $(id -u) -eq 0 ]]; then
        AS_MUTTER_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chown -R 65534:65534 "$dir"
        chmod o+x "$(dirname "$dir")"
    fi
    local run_env=(env -i PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime")

    # The session bus is started here rather than by dbus-run-session, so
    # that both it and mutter are known by their process ids and stopped.
    "${AS_MUTTER_USER[@]}" "${run_env[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$dir/bus" >"$dir/dbus.log" 2>&1 &
    MUTTER_BUS_PID=$!
    disown "$MUTTER_BUS_PID"
    local deadline=$(($(date +%s) + limit))
    # The address is whole once its line is.
    until (($(wc -l <"$dir/bus") > 0)); do
        if ! kill -0 "$MUTTER_BUS_PID" 2>/dev/null || (($(date +%s) >= deadline)); then
            MUTTER_PROBLEM="no D-Bus session for mutter within ${limit}s: $(tail -n 5 "$dir/dbus.log")"
            return 1
        fi
        sleep 0.05
    done
    read -r MUTTER_BUS <"$dir/bus"
    "${AS_MUTTER_USER[@]}" "${run_env[@]}" DBUS_SESSION_BUS_ADDRESS="$MUTTER_BUS" \
        mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 >"$MUTTER_LOG" 2>&1 &
    MUTTER_PID=$!
    disown "$MUTTER_PID"

    # Its Wayland socket shows once it takes clients, and its remote-desktop
    # interface once it takes input.
    local socket
    while true; do
        socket=$(cd "$dir/runtime" && compgen -G 'wayland-[0-9]*' | grep -v '\.lock$' | head -n 1 || true)
        [[ -n $socket ]] && DBUS_SESSION_BUS_ADDRESS=$MUTTER_BUS "${AS_MUTTER_USER[@]}" \
            dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.gnome.Mutter.RemoteDesktop 2>/dev/null |
            grep -q 'boolean true' && break
        if ! kill -0 "$MUTTER_PID" 2>/dev/null || (($(date +%s) >= deadline)); then
            MUTTER_PROBLEM="mutter did not come up within ${limit}s: $(tail -n 5 "$MUTTER_LOG")"
            return 1
        fi
        sleep 0.05
    done
    MUTTER_SOCKET=$dir/runtime/$socket
}
