# shellcheck shell=bash disable=SC2034  # the scripts use what this defines
# Helpers of the real-window tests, sourced by every *.test.sh. run-in-xvfb
# starts the scripts with DISPLAY naming a private X server under icewm;
# run-in-sway starts those in wayland/ with WAYLAND_DISPLAY naming a private
# compositor, and they source wayland.sh too; run-in-mutter those in mutter/,
# which source mutter.sh. The helpers under "windows" and
# "screenshots" that take a window id are X11's.
#
# Every wait here is bounded: a condition is re-checked until it holds or its
# time is up, and then the test fails saying what it waited for.

[[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]] || {
    echo "the window tests run through tests/window/run-in-xvfb, run-in-sway or run-in-mutter" >&2
    exit 1
}
# The program under test is the build's, or, for the tests of the installed
# package (debian/tests), PICTUREDEMO_PROGRAM: those run without a build, so
# use none of the build's test programs.
if [[ -n ${PICTUREDEMO_PROGRAM:-} ]]; then
    : "${PICTUREDEMO_BUILD:=}" "${PICTUREDEMO_TESTS:=}"
else
    : "${PICTUREDEMO_BUILD:?PICTUREDEMO_BUILD must name the build directory}"
    : "${PICTUREDEMO_TESTS:=$PICTUREDEMO_BUILD/tests}"
fi

shopt -s inherit_errexit

WINDOW_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# alive PID, shared with the runners.
source "$WINDOW_TESTS_DIR/runner.sh"
SOURCE_DIR=$(cd "$WINDOW_TESTS_DIR/../.." && pwd)
PROGRAM=${PICTUREDEMO_PROGRAM:-$PICTUREDEMO_BUILD/PictureDemo}

# ImageMagick 6 by absolute path: another `convert` may come first on PATH.
CONVERT=/usr/bin/convert
COMPARE=/usr/bin/compare
IMPORT=/usr/bin/import

# The default bound of a wait, in seconds: what a quiet machine does in a
# fraction of a second, a sanitized build on a loaded 2-core machine may take
# some seconds for. Only a failing wait runs to its bound.
LIMIT=${PICTUREDEMO_WAIT_LIMIT:-30}

# What the stored layout says, in client pixels at 96 dpi: CLIENT_SIZE,
# BUTTON, BUTTON_CENTRE, PICTURE_AREA.
source "$SOURCE_DIR/scripts/layout-numbers.sh"
# The test's picture, 159 x 228, drawn at the picture area's top-left corner.
PICTURE=159x228+$PICTURE_LEFT+$PICTURE_TOP

TEST_NAME=$(basename "$0" .test.sh)
TEST_TMP=$(mktemp -d "${TMPDIR:-/tmp}/picturedemo-$TEST_NAME.XXXXXX")
_started=()
_runs=0

# _describe_started — for a failed test, where each process it started
# stands: a wait that ran out may have met a program that hangs, one that
# is busy on a loaded machine, or one that has gone, and only this tells them
# apart afterwards.
_describe_started() {
    local pid task window
    for pid in "${_started[@]}"; do
        if ! alive "$pid"; then
            echo "$TEST_NAME: process $pid has ended" >&2
            continue
        fi
        echo "$TEST_NAME: process $pid is running: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
        for task in /proc/"$pid"/task/*; do
            # comm, state and, for a thread that sleeps, the kernel call it
            # sleeps in; utime and stime in clock ticks.
            echo "  thread ${task##*/} $(cut -d' ' -f2,3,14,15 "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)" >&2
        done
        [[ -n ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]] || continue
        # Its X windows, shown or not: a window the window manager has not
        # mapped looks, to a search for visible ones, like no window at all.
        for window in $(xdotool search --all --pid "$pid" 2>/dev/null); do
            echo "  window $window \"$(xdotool getwindowname "$window" 2>/dev/null)\" $(map_state "$window" 2>/dev/null)" >&2
        done
    done
    if [[ -s ${PROGRAM_STDERR:-} ]]; then
        echo "$TEST_NAME: the last program's standard error ends:" >&2
        tail -n 20 "$PROGRAM_STDERR" >&2
    fi
}

_cleanup() {
    local status=$? pid
    trap - EXIT
    ((status == 0)) || _describe_started
    for pid in "${_started[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${_started[@]}"; do
        for _ in $(seq 40); do
            alive "$pid" || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if ((status != 0)); then
        # What the failing test saw stays for a look: its screenshots and the
        # program's output.
        local kept
        kept=$(mktemp -d "${TMPDIR:-/tmp}/picturedemo-$TEST_NAME-failed.XXXXXX")
        cp -r "$TEST_TMP/." "$kept/" 2>/dev/null || true
        echo "$TEST_NAME: screenshots and program output kept in $kept" >&2
    fi
    rm -rf "$TEST_TMP"
    exit "$status"
}
trap _cleanup EXIT

fail() {
    echo "FAIL ($TEST_NAME): $*" >&2
    exit 1
}

note() {
    echo "$TEST_NAME: $*"
}

# try_until SECONDS COMMAND... — re-checks COMMAND until it succeeds, or
# returns 1 once the time is up.
try_until() {
    local limit=$1
    shift
    local deadline=$(($(date +%s%N) + ${limit%.*} * 1000000000))
    until "$@"; do
        (($(date +%s%N) < deadline)) || return 1
        sleep 0.05
    done
}

# wait_until SECONDS WHAT COMMAND... — re-checks COMMAND until it succeeds,
# and fails naming WHAT once the time is up.
wait_until() {
    local limit=$1 what=$2
    shift 2
    try_until "$limit" "$@" || fail "no $what within ${limit}s"
}

# --- processes ----------------------------------------------------------------

# start_program EXECUTABLE [ARG...] — starts it in the background and sets
# PROGRAM_PID, PROGRAM_STDOUT and PROGRAM_STDERR (the files its standard
# output and error go to).
start_program() {
    _runs=$((_runs + 1))
    PROGRAM_STDOUT=$TEST_TMP/run$_runs.stdout
    PROGRAM_STDERR=$TEST_TMP/run$_runs.stderr
    "$@" >"$PROGRAM_STDOUT" 2>"$PROGRAM_STDERR" &
    PROGRAM_PID=$!
    _started+=("$PROGRAM_PID")
}

# start_counted EXECUTABLE [ARG...] — start_program, with libjpeg's header
# reads and decodes counted from outside the program: a library preloaded
# into it logs each call to JPEG_CALLS.
start_counted() {
    JPEG_CALLS=$TEST_TMP/jpeg-calls.$((_runs + 1))
    # AddressSanitizer wants its own runtime loaded first; the counter, which
    # only passes calls on, may come before it.
    start_program env LD_PRELOAD="$PICTUREDEMO_TESTS/libJpegCallCounter.so" JPEG_CALL_LOG="$JPEG_CALLS" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
}

# jpeg_calls FUNCTION — how often the program started by start_counted has
# called libjpeg's FUNCTION so far.
jpeg_calls() {
    [[ -f $JPEG_CALLS ]] || {
        echo 0
        return
    }
    grep -cx "$1" "$JPEG_CALLS" || true
}

# expect_jpeg_calls WHEN HEADERS DECODES — so many header reads
# (jpeg_read_header) and decodes (jpeg_start_decompress) so far.
expect_jpeg_calls() {
    local headers decodes
    headers=$(jpeg_calls jpeg_read_header)
    decodes=$(jpeg_calls jpeg_start_decompress)
    [[ $headers == "$2" && $decodes == "$3" ]] ||
        fail "$1: $headers header read(s) and $decodes decode(s), expected $2 and $3"
}

# wait_jpeg_calls FUNCTION COUNT — until the program has called libjpeg's
# FUNCTION COUNT times.
wait_jpeg_calls() {
    wait_until "$LIMIT" "call $2 of $1" _jpeg_calls_reached "$1" "$2"
}
_jpeg_calls_reached() { (($(jpeg_calls "$1") >= $2)); }

_forget() {
    local pid kept=()
    for pid in "${_started[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    _started=("${kept[@]}")
}

# test_program NAME — prints the path of a copy of the test program NAME
# (built with another resource table) under the shipped program's file name,
# from which the program takes its title: its dialogs are captioned
# "Picturedemo" like the real one's.
test_program() {
    local dir
    dir=$(mktemp -d "$TEST_TMP/$1.XXXXXX")
    cp "$PICTUREDEMO_TESTS/$1" "$dir/PictureDemo"
    echo "$dir/PictureDemo"
}

# wait_for_exit PID [SECONDS] — waits for the process to end and sets
# EXIT_STATUS; fails if it is still running after the bound.
wait_for_exit() {
    local pid=$1 limit=${2:-$LIMIT}
    wait_until "$limit" "exit of process $pid" _not_alive "$pid"
    EXIT_STATUS=0
    wait "$pid" || EXIT_STATUS=$?
    _forget "$pid"
}
_not_alive() { ! alive "$1"; }

# expect_exit PID STATUS [SECONDS]
expect_exit() {
    wait_for_exit "$1" "${3:-$LIMIT}"
    ((EXIT_STATUS == $2)) || fail "exit status $EXIT_STATUS, expected $2; standard error:
$(cat "$PROGRAM_STDERR" 2>/dev/null)"
}

# expect_refusal WHAT TEXT [SECONDS] — the last run ended with status 1 and
# one line on standard error that holds TEXT, not Qt's abort or its advice.
expect_refusal() {
    expect_exit "$PROGRAM_PID" 1 "${3:-$LIMIT}"
    if [[ $(wc -l <"$PROGRAM_STDERR") != 1 ]] || ! grep -qF -- "$2" "$PROGRAM_STDERR"; then
        fail "$1: standard error is not one line saying \"$2\":
$(cat "$PROGRAM_STDERR")"
    fi
    ! grep -qi reinstall "$PROGRAM_STDERR" || fail "$1: Qt's advice on standard error"
    note "$1: exit status 1, \"$(cat "$PROGRAM_STDERR")\""
}

# expect_refusals CASE... — for each "WHAT | ENVIRONMENT | TEXT", the program
# started with the ENVIRONMENT's changes (as env takes them: -u NAME first,
# then NAME=VALUE) refuses as expect_refusal checks.
expect_refusals() {
    local case what environment text
    for case in "$@"; do
        IFS='|' read -r what environment text <<<"$case"
        read -r -a environment <<<"$environment"
        start_program env "${environment[@]}" "$PROGRAM"
        expect_refusal "${what%"${what##*[! ]}"}" "$text"
    done
}

# expect_refusals_with_logging_off CASE... — expect_refusals, once with every
# qt.* logging category off and once with all of them: the program decides
# from what Qt does, not from what it says.
expect_refusals_with_logging_off() {
    local rules case what environment text cases
    for rules in 'qt.*=false' '*=false'; do
        cases=()
        for case in "$@"; do
            IFS='|' read -r what environment text <<<"$case"
            cases+=("${what%"${what##*[! ]}"}, QT_LOGGING_RULES=$rules|$environment QT_LOGGING_RULES=$rules|$text")
        done
        expect_refusals "${cases[@]}"
    done
}

# qt_core — the path of the Qt Core library the program loads.
qt_core() {
    ldd "$PROGRAM" | sed -n 's/.*libQt6Core\.so\.6 => \([^ ]*\).*/\1/p'
}

# qt_older_than VERSION — whether that Qt is older than VERSION (6.5, ...).
qt_older_than() {
    local core
    core=$(readlink -f "$(qt_core)")
    dpkg --compare-versions "${core##*.so.}" lt "$1"
}

# xcb_platform_plugin — the path of Qt's X11 platform plugin, the one the
# program would load.
xcb_platform_plugin() {
    local core plugin
    core=$(qt_core)
    plugin=$(dirname "$core")/qt6/plugins/platforms/libqxcb.so
    [[ -f $plugin ]] || fail "no X11 platform plugin beside $core"
    echo "$plugin"
}

# --- the layout, scaled ---------------------------------------------------------

# mul_div A B D — A × B / D rounded to the nearest, halves away from zero, as
# the window scales its layout.
mul_div() {
    python3 -c "import sys; a, b, d = map(int, sys.argv[1:]); q = abs(a * b) * 2 + d; print((q // (2 * d)) * (1 if a * b >= 0 else -1))" "$1" "$2" "$3"
}

# device_pixels FACTOR N — N logical pixels in the device pixels of a Qt
# scale FACTOR (QT_SCALE_FACTOR), rounded to the nearest as Qt does.
device_pixels() {
    python3 -c "import sys; print(int(float(sys.argv[1]) * int(sys.argv[2]) + 0.5))" "$1" "$2"
}

# scaled_layout [ENVIRONMENT...] — what the window's layout should be where
# the program starts with env's ENVIRONMENT on this display, by the layout's
# rule: the window's font at the screen's resolution, the height of "0" in it
# measured as the program measures it (TextHeightProbe), and every edge scaled
# by that height over the stored TextHeight. Sets, in logical pixels,
# LAYOUT_MEASURED, LAYOUT_CLIENT (WxH), LAYOUT_BUTTON and LAYOUT_AREA
# (WxH+X+Y).
scaled_layout() {
    local probe=$PICTUREDEMO_TESTS/TextHeightProbe dpi design_dpi font_height family pixels design
    dpi=$(env "$@" "$probe") || fail "TextHeightProbe could not read the screen's resolution"
    design_dpi=$(layout_value Form1 PixelsPerInch)
    font_height=$(layout_value Form1 Font.Height)
    family=$(layout_value Form1 Font.Name)
    family=${family//\'/}
    # A negative height is a character height and scales with the screen.
    pixels=$font_height
    if ((font_height < 0)); then
        pixels=$((-font_height))
        ((dpi == design_dpi)) || pixels=$((-$(mul_div "$font_height" "$dpi" "$design_dpi")))
    fi
    LAYOUT_MEASURED=$(env "$@" "$probe" "$family" "$pixels") || fail "TextHeightProbe could not measure $family"
    design=$(layout_value Form1 TextHeight)
    _scale() { mul_div "$1" "$LAYOUT_MEASURED" "$design"; }
    LAYOUT_CLIENT=$(_scale "$(layout_value Form1 ClientWidth)")x$(_scale "$(layout_value Form1 ClientHeight)")
    LAYOUT_BUTTON=$(_scaled_bounds Button1)
    LAYOUT_AREA=$(_scaled_bounds Image1)
}
# _scaled_bounds CONTROL — its bounds with every edge scaled: right and
# bottom edges, not sizes, so that controls that touched still touch.
_scaled_bounds() {
    local left top right bottom
    left=$(_scale "$(layout_value "$1" Left)")
    top=$(_scale "$(layout_value "$1" Top)")
    right=$(_scale $(($(layout_value "$1" Left) + $(layout_value "$1" Width))))
    bottom=$(_scale $(($(layout_value "$1" Top) + $(layout_value "$1" Height))))
    echo "$((right - left))x$((bottom - top))+$left+$top"
}

# in_device_pixels FACTOR GEOMETRY — WxH or WxH+X+Y, each number in device
# pixels of the Qt scale FACTOR.
in_device_pixels() {
    local numbers out="" number
    numbers=$(sed 's/[x+]/ & /g' <<<"$2")
    for number in $numbers; do
        case $number in
        x | +) out+=$number ;;
        *) out+=$(device_pixels "$1" "$number") ;;
        esac
    done
    echo "$out"
}

# drawn_bounds FILE — the bounds, WxH+X+Y, of all that differs from the
# colour of FILE's top-left pixel: in a window before the press, the button.
drawn_bounds() {
    "$CONVERT" "$1" -fuzz 0 -trim -format '%wx%h%X%Y' info: | sed 's/+-/-/g'
}

# --- libwayland's protocol log -----------------------------------------------

# A program started with WAYLAND_DEBUG=client has libwayland log every request
# it sends and every event it gets on standard error, each line starting with
# a time stamp in brackets, which no line of the program's does. How the rest
# is written depends on libwayland's release:
#   up to 1.22        [1234567.890]  -> wl_display@1.get_registry(new id wl_registry@2)
#   1.23 (Debian 13)  [1234567.890] {Default Queue}  -> wl_display#1.get_registry(...)
#   1.26 (testing)    [19:35:34.270582] {Default Queue}  -> wl_display#1.get_registry(...)
readonly _PROTOCOL_LINE='^\[[ 0-9.:]+\] '

# protocol_log FILE — FILE's protocol lines, in one form whatever libwayland
# wrote them: stamp and queue removed, each object as interface@id. A request
# the program sent starts with "-> ", an event it got with the object:
#   -> xdg_toplevel@12.set_title("Form1")
#   wl_keyboard@5.enter(1234, wl_surface@9, array[0])
# A reader that stops early (grep -q) ends it, which is no failure.
protocol_log() {
    sed -nE "/$_PROTOCOL_LINE/{s/^\[[^]]*\] +(\{[^}]*\} +)?//; s/([a-z][a-z0-9_]*)#([0-9]+)/\1@\2/g; p}" "$1" || true
}

# program_output FILE — FILE's lines that are not the protocol log's: what
# the program itself wrote.
program_output() {
    grep -vE "$_PROTOCOL_LINE" "$1" || true
}

# desktop_key FILE KEY — the value of KEY in a launcher's [Desktop Entry] group.
desktop_key() {
    sed -n '/^\[Desktop Entry\]$/,/^\[/{s/^'"$2"'=//p}' "$1"
}

# --- windows --------------------------------------------------------------------

# visible_windows PID TITLE — ids of the process's mapped windows whose title
# is exactly TITLE (xdotool matches names without regard to case). PID "any"
# takes windows of any program, also of those that do not name their process.
visible_windows() {
    local by_pid=(--pid "$1")
    [[ $1 != any ]] || by_pid=()
    xdotool search --all --onlyvisible "${by_pid[@]}" --name "^$2\$" 2>/dev/null || true
}

# Leaves what it found in _found: a window can go between two searches.
_has_window() {
    _found=$(visible_windows "$1" "$2")
    [[ -n $_found ]]
}

# wait_for_window PID TITLE [SECONDS] — prints the id of the window.
wait_for_window() {
    local pid=$1 title=$2 limit=${3:-$LIMIT}
    wait_until "$limit" "window \"$title\" of process $pid" _has_window "$pid" "$title"
    [[ $_found != *$'\n'* ]] || fail "more than one window \"$title\": ${_found//$'\n'/ }"
    echo "$_found"
}

# no_window_within SECONDS PID TITLE — fails if such a window shows up
# within the time. Only for what must not happen: the absence of an event
# can be watched for a while, not awaited.
no_window_within() {
    local deadline=$(($(date +%s%N) + ${1%.*} * 1000000000))
    while (($(date +%s%N) < deadline)); do
        ! _has_window "$2" "$3" || fail "unexpected window \"$3\": $_found"
        sleep 0.05
    done
}

# Off the screen: closed, minimised or otherwise unmapped.
_window_gone() { ! xwininfo -id "$1" >/dev/null 2>&1 || [[ $(map_state "$1") != IsViewable ]]; }

# wait_window_gone ID [SECONDS]
wait_window_gone() {
    wait_until "${2:-$LIMIT}" "closing of window $1" _window_gone "$1"
}

map_state() {
    xwininfo -id "$1" | sed -n 's/^ *Map State: *//p'
}

# minimise ID [WHAT] — asks the window manager to minimise the window and
# waits until it has left the screen; fails, WHAT before the message, if it
# does not. xdotool's own --sync cannot be relied on for this: xdotool
# 3.20160805, in both releases, returns at once without looking, and on a
# loaded machine the window is then still on the screen.
minimise() {
    xdotool windowminimize "$1"
    try_until "$LIMIT" _window_gone "$1" || fail "${2:+$2: }the window did not minimise within ${LIMIT}s"
}

# client_size ID — WIDTHxHEIGHT of the window's client area.
client_size() {
    local info width height
    info=$(xwininfo -id "$1")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    echo "${width}x$height"
}

active_window() {
    xdotool getactivewindow 2>/dev/null || true
}

_is_active() { [[ $(active_window) == "$1" ]]; }

# wait_active ID [SECONDS] — until the window manager reports ID as active.
wait_active() {
    wait_until "${2:-$LIMIT}" "activation of window $1 ($(xdotool getwindowname "$1" 2>/dev/null))" _is_active "$1"
}

# transient_for ID — the window that ID declares as its owner, in decimal.
transient_for() {
    local hex
    hex=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [[ -n $hex ]] && echo $((hex))
}

# click_at ID X Y [REPEAT] — moves the pointer to (X, Y) of the window's
# client area and presses the left button REPEAT times, as a user would.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 80 1
}

click_button() {
    click_at "$1" "${BUTTON_CENTRE[@]}" "${2:-1}"
}

# key KEYSYM... — typed into whatever has the focus, through the server.
key() {
    xdotool key --clearmodifiers "$@"
}

# start_other_client — a window of another program, away from ours, to take
# the activation from it. Sets OTHER_WINDOW.
start_other_client() {
    xmessage -geometry +700+500 -title "Another program" "another program" \
        >"$TEST_TMP/xmessage.log" 2>&1 &
    _started+=("$!")
    # xmessage does not set the window's process id.
    OTHER_WINDOW=$(wait_for_window any "Another program")
}

# --- screenshots ------------------------------------------------------------------

# screenshot ID FILE — the window's client area as it is on the screen.
screenshot() {
    "$IMPORT" -silent -window "$1" "png:$2"
}

# wait_painted ID FILE [BUTTON_GEOMETRY] — a screenshot of the window once
# it is drawn: the button is on it and a second look shows the same.
wait_painted() {
    wait_until "$LIMIT" "first paint of window $1" _painted "$1" "$2" "${3:-$BUTTON}"
}
_painted() {
    screenshot "$1" "$2" && screenshot "$1" "$2.again" || return 1
    (($(colours "$2" "$3") > 10)) && [[ $(differing_pixels "$2" "$2.again") == 0 ]]
}

# --- the picture ----------------------------------------------------------------

# reference_decode JPEG OUT — libjpeg's floating-point decode of the file, as
# the program decodes it, in PPM. A picture that fails after some rows keeps
# them, as the program does.
reference_decode() {
    command -v djpeg >/dev/null || fail "djpeg (libjpeg-turbo-progs) is needed for the reference decode"
    djpeg -dct float -ppm "$1" >"$2" 2>"$2.stderr" || true
    [[ -s $2 ]] || fail "no reference decode of $1: $(cat "$2.stderr")"
}

# What the picture checks below compare, set by the test: REFERENCE (a
# decode from reference_decode), PICTURE (where the window shows it, as
# WxH+X+Y in client pixels), PICTURE_AREA (the same for the whole area) and
# BACKGROUND (the window's colour, "R,G,B").

# picture_matches ID NAME — the window shows the reference in the picture's
# place; leaves the screenshot in $TEST_TMP/NAME.png and the count of
# differing pixels in $TEST_TMP/NAME.diff.
picture_matches() {
    local shot=$TEST_TMP/$2.png
    screenshot "$1" "$shot"
    crop "$shot" "$PICTURE" "$TEST_TMP/$2.picture.png"
    differing_pixels "$REFERENCE" "$TEST_TMP/$2.picture.png" >"$TEST_TMP/$2.diff"
    [[ $(cat "$TEST_TMP/$2.diff") == 0 ]]
}

# expect_picture ID NAME WHEN — waits for the paint, then checks the whole
# picture area: the reference, with the background around it.
expect_picture() {
    local limit_end=$(($(date +%s%N) + LIMIT * 1000000000))
    until picture_matches "$1" "$2"; do
        (($(date +%s%N) < limit_end)) ||
            fail "$3: the picture at $PICTURE differs from the reference decode in $(cat "$TEST_TMP/$2.diff") pixels (screenshot $2.png)"
        sleep 0.05
    done
    expect_uniform "$TEST_TMP/$2.png" "$PICTURE_AREA" "$BACKGROUND" \
        "$3: picture area around the picture" "$PICTURE"
}

# title_bar ID FILE — the window manager's title bar over the window ID, as
# it is on the screen: the frame's width, from the frame's top to the
# client's.
title_bar() {
    local frame=$1 parent
    # The frame is the client's ancestor just below the root.
    while parent=$(xwininfo -children -id "$frame" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n $parent && $parent != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]]; do
        frame=$parent
    done
    local fx fy fw cy
    fx=$(xwininfo -id "$frame" | sed -n 's/^ *Absolute upper-left X: *//p')
    fy=$(xwininfo -id "$frame" | sed -n 's/^ *Absolute upper-left Y: *//p')
    fw=$(xwininfo -id "$frame" | sed -n 's/^ *Width: *//p')
    cy=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left Y: *//p')
    "$IMPORT" -silent -window root -crop "${fw}x$((cy - fy))+$fx+$fy" +repage "png:$2"
}

# expect_caption_whole DIALOG CAPTION — the window manager shows the dialog's
# caption whole: the caption as it draws it on a window wide enough (another
# program's, active too) turns up unchanged in the dialog's title bar, not cut
# short ("Pictured…"). The dialog is active again afterwards.
expect_caption_whole() {
    local dialog=$1 caption=$2 reference_pid found
    title_bar "$dialog" "$TEST_TMP/dialog-title.png"
    xmessage -geometry 600x60+300+400 -title "$caption" "reference" >"$TEST_TMP/reference.log" 2>&1 &
    reference_pid=$!
    _started+=("$reference_pid")
    _reference_up() {
        reference=$(visible_windows any "$caption" | grep -vx "$dialog" | head -1 || true)
        [[ -n $reference ]]
    }
    wait_until "$LIMIT" "the reference window" _reference_up
    xdotool windowactivate --sync "$reference"
    wait_active "$reference"
    title_bar "$reference" "$TEST_TMP/reference-title.png"
    # The caption's text alone: the middle of the wide bar, inside its edges,
    # trimmed to what is drawn there.
    "$CONVERT" "$TEST_TMP/reference-title.png" -gravity center -crop 300x14+0+0 +repage -fuzz 10% -trim +repage \
        "png:$TEST_TMP/caption.png"
    found=$("$COMPARE" -metric AE -subimage-search "$TEST_TMP/dialog-title.png" "$TEST_TMP/caption.png" null: 2>&1 || true)
    [[ ${found%% *} == 0 ]] || fail "the dialog's title bar does not show \"$caption\" whole (compare: $found)"
    kill -TERM "$reference_pid" 2>/dev/null || true
    wait "$reference_pid" 2>/dev/null || true
    _forget "$reference_pid"
    xdotool windowactivate --sync "$dialog"
    wait_active "$dialog"
}

# crop FILE GEOMETRY OUT
crop() {
    "$CONVERT" "$1" -crop "$2" +repage "png:$3"
}

# pixel FILE X Y — the colour there as "R,G,B".
pixel() {
    "$CONVERT" "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

# colours FILE [GEOMETRY] — how many different colours the area holds.
colours() {
    "$CONVERT" "$1" ${2:+-crop "$2" +repage} -format '%k' info:
}

# differing_pixels A B — how many pixels of two images of one size differ.
differing_pixels() {
    local out status=0
    out=$("$COMPARE" -metric AE "$1" "$2" null: 2>&1) || status=$?
    ((status <= 1)) || fail "cannot compare $1 with $2: $out"
    echo "${out%% *}"
}

# expect_uniform FILE GEOMETRY COLOUR WHAT [EXCEPT_GEOMETRY] — every pixel of
# the area (bar those inside EXCEPT_GEOMETRY, given in the same coordinates)
# has COLOUR ("R,G,B").
expect_uniform() {
    local file=$1 area=$2 colour=$3 what=$4 except=${5:-} masked=$TEST_TMP/masked.png
    if [[ -n $except ]]; then
        local w h x y
        IFS='x+' read -r w h x y <<<"$except"
        "$CONVERT" "$file" -fill "rgb($colour)" -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "png:$masked"
        file=$masked
    fi
    local n first
    n=$(colours "$file" "$area")
    first=$(crop "$file" "$area" "$TEST_TMP/area.png" && pixel "$TEST_TMP/area.png" 0 0)
    [[ $n -eq 1 && $first == "$colour" ]] ||
        fail "$what: $n colour(s) in $area (first $first), expected only $colour"
}

# --- a server of the test's own -------------------------------------------------

# start_private_server [DEPTH [DPI]] — another X server, this test's own and
# without a window manager, for a test that takes the server away from a
# program (the one run-in-xvfb started must outlive the test) or needs a
# screen of another depth (24 bits per pixel unless given) or resolution
# (96 dpi unless given). Sets PRIVATE_SERVER_PID and PRIVATE_DISPLAY (":N").
start_private_server() {
    local depth=${1:-24} dpi=${2:-96} fifo display
    fifo=$(mktemp -u "$TEST_TMP/displayfd.XXXXXX")
    mkfifo "$fifo"
    # -noreset: a server resets whenever its last client leaves, and refuses
    # connections meanwhile (the tests' own searches, xdotool and xwininfo,
    # come and go while the program starts: one that left just before the
    # program connected made its connection fail); and Qt takes the screen's
    # resolution from the Xft.dpi resource, which a reset clears.
    Xvfb -displayfd 3 -screen 0 "1600x1200x$depth" -dpi "$dpi" -nolisten tcp -noreset \
        3>"$fifo" >>"$TEST_TMP/private-xvfb.log" 2>&1 &
    PRIVATE_SERVER_PID=$!
    # Out of the shell's job table: its end by a signal is the test's doing,
    # not news for the test's output.
    disown "$PRIVATE_SERVER_PID"
    _started+=("$PRIVATE_SERVER_PID")
    if ! read -r -t "$LIMIT" display <"$fifo" || [[ ! $display =~ ^[0-9]+$ ]]; then
        fail "no private X server within ${LIMIT}s: $(cat "$TEST_TMP/private-xvfb.log")"
    fi
    PRIVATE_DISPLAY=:$display
    if [[ $dpi != 96 ]]; then
        xrdb -display "$PRIVATE_DISPLAY" -nocpp -merge <<<"Xft.dpi: $dpi" ||
            fail "cannot set Xft.dpi on $PRIVATE_DISPLAY"
    fi
}

# stop_private_server SIGNAL — ends it with SIGNAL and waits for it to go. A
# server killed outright leaves its socket behind; that goes too, unless
# another server already answers there.
stop_private_server() {
    kill -s "$1" "$PRIVATE_SERVER_PID"
    wait_until "$LIMIT" "end of the X server on $PRIVATE_DISPLAY" _not_alive "$PRIVATE_SERVER_PID"
    _forget "$PRIVATE_SERVER_PID"
    local socket=/tmp/.X11-unix/X${PRIVATE_DISPLAY#:}
    if [[ -S $socket ]] && ! xdpyinfo -display "$PRIVATE_DISPLAY" >/dev/null 2>&1; then
        rm -f "$socket"
    fi
}
