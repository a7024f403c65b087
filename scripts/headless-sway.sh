# shellcheck shell=bash disable=SC2034  # the callers use what this sets
# A private, headless Wayland compositor: sway with one 1024x768 output at
# scale 1 and no XWayland, and wayvnc with a viewer connected
# (hold-vnc-session), which gives its seat the pointer and keyboard that a
# headless seat lacks. Sourced by the Wayland window tests
# (tests/window/harness/sway.py) and by bench/run.

# start_compositor DIR SECONDS — starts both in DIR, a folder not yet made,
# within the time. Sets COMPOSITOR_PID, COMPOSITOR_VNC_PID,
# COMPOSITOR_VIEWER_PID (stop it first, then wayvnc, then sway),
# COMPOSITOR_KEYS (a named pipe that types the keys written to it, one name a
# line, through the viewer: see hold-vnc-session), COMPOSITOR_SOCKET
# (the path of its Wayland socket), COMPOSITOR_IPC (its IPC socket, for
# swaymsg as SWAYSOCK) and COMPOSITOR_LOG; on failure returns 1 with the
# reason in COMPOSITOR_PROBLEM.
start_compositor() {
    local dir=$1 limit=$2
    COMPOSITOR_PID='' COMPOSITOR_VNC_PID='' COMPOSITOR_VIEWER_PID='' COMPOSITOR_KEYS='' COMPOSITOR_SOCKET='' COMPOSITOR_IPC='' COMPOSITOR_PROBLEM=
    COMPOSITOR_LOG=$dir/sway.log
    mkdir -m 700 "$dir" "$dir/runtime" "$dir/home"

    # sway refuses to run as root: as root, both run as nobody, in a runtime
    # directory of their own, which root can still reach.
    local as_user=()
    if [[ $(id -u) -eq 0 ]]; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chown -R 65534:65534 "$dir"
        chmod o+x "$(dirname "$dir")"
    fi
    # sway tiles new windows, which would not keep their size: every window
    # floats, at the size it asks for, centred on the output.
    cat >"$dir/sway.config" <<'EOF'
xwayland disable
output HEADLESS-1 mode 1024x768 scale 1
for_window [app_id=".*"] floating enable
EOF
    chmod 644 "$dir/sway.config"
    local run_env=(env -i PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime"
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
    "${as_user[@]}" "${run_env[@]}" sway --config "$dir/sway.config" >"$COMPOSITOR_LOG" 2>&1 &
    COMPOSITOR_PID=$!
    disown "$COMPOSITOR_PID"

    # The IPC socket shows once sway takes commands; its Wayland socket is
    # there before it.
    local deadline=$(($(date +%s) + limit)) ipc
    while true; do
        ipc=$(compgen -G "$dir/runtime/sway-ipc.*.sock" | head -n 1 || true)
        [[ -n $ipc ]] && SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1 && break
        if ! kill -0 "$COMPOSITOR_PID" 2>/dev/null || (($(date +%s) >= deadline)); then
            COMPOSITOR_PROBLEM="sway did not take commands within ${limit}s: $(tail -n 5 "$COMPOSITOR_LOG")"
            return 1
        fi
        sleep 0.05
    done
    COMPOSITOR_IPC=$ipc
    local socket
    socket=$(cd "$dir/runtime" && compgen -G 'wayland-[0-9]*' | grep -v '\.lock$' | head -n 1 || true)
    if [[ -z $socket ]]; then
        COMPOSITOR_PROBLEM="sway made no Wayland socket in $dir/runtime"
        return 1
    fi
    COMPOSITOR_SOCKET=$dir/runtime/$socket

    # wayvnc listens on the loopback only, on the first free port from a
    # random start. From wayvnc 0.9 on, the seat has its pointer and keyboard
    # only while a viewer is connected, so one is held open (on older ones it
    # is harmless). All of it within the one bound: a seat that never gets
    # its devices fails here with the reason, not in a test's time-out.
    deadline=$(($(date +%s) + limit))
    local port=$((20000 + RANDOM % 20000)) attempt=0 viewer_limit
    while true; do
        attempt=$((attempt + 1))
        "${as_user[@]}" "${run_env[@]}" WAYLAND_DISPLAY="$socket" \
            wayvnc 127.0.0.1 "$port" >"$dir/wayvnc.log" 2>&1 &
        COMPOSITOR_VNC_PID=$!
        disown "$COMPOSITOR_VNC_PID"
        viewer_limit=$((deadline - $(date +%s)))
        ((viewer_limit > 0)) || viewer_limit=1
        rm -f "$dir/keys"
        mkfifo -m 600 "$dir/keys"
        "$(dirname "${BASH_SOURCE[0]}")/hold-vnc-session" "$port" "$viewer_limit" "$dir/keys" \
            >"$dir/viewer.log" 2>&1 &
        COMPOSITOR_VIEWER_PID=$!
        disown "$COMPOSITOR_VIEWER_PID"
        until _seat_has_devices "$ipc"; do
            kill -0 "$COMPOSITOR_VNC_PID" 2>/dev/null && kill -0 "$COMPOSITOR_VIEWER_PID" 2>/dev/null &&
                (($(date +%s) < deadline)) || break
            sleep 0.05
        done
        if _seat_has_devices "$ipc"; then
            COMPOSITOR_KEYS=$dir/keys
            return 0
        fi
        kill -KILL "$COMPOSITOR_VIEWER_PID" "$COMPOSITOR_VNC_PID" 2>/dev/null || true
        # Only a port taken by someone else is worth another try.
        if (($(date +%s) >= deadline)) || ! grep -qi 'address already in use\|failed to listen\|bind' "$dir/wayvnc.log"; then
            break
        fi
        port=$((port + 1))
    done
    COMPOSITOR_VNC_PID='' COMPOSITOR_VIEWER_PID=''
    COMPOSITOR_PROBLEM="wayvnc gave the seat no pointer and keyboard within ${limit}s (port $port, attempt $attempt): $(tail -n 3 "$dir/wayvnc.log") $(tail -n 2 "$dir/viewer.log")"
    return 1
}

_seat_has_devices() {
    local devices
    devices=$(SWAYSOCK=$1 swaymsg -t get_inputs -r 2>/dev/null) || return 1
    grep -q '"type": "pointer"' <<<"$devices" && grep -q '"type": "keyboard"' <<<"$devices"
}
