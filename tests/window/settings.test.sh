#!/usr/bin/env bash
# A session's settings that no window could be shown with, or that cannot
# work: the program sets each aside for the nearest one that works, says so
# in one line, and shows a window the screen (1024 x 768 here) holds;
# settings Qt itself ignores change nothing and are not mentioned, nor are
# the starts of a root shell (no XDG_RUNTIME_DIR) and of env -i (no locale
# at all), whose notes from Qt concern only its own bookkeeping.
#
# What Qt does with them alone, measured with a bare Qt window (a resizable
# 514 x 348 widget with a button) under Xvfb and icewm on Debian 12:
# QT_SCALE_FACTOR=0 shows no window while the process runs on, and
# QT_FONT_DPI=100000 shows none within 4 s; QT_SCALE_FACTOR=100 gives a
# window the window manager cuts to the screen, where the program's window,
# of a fixed size, made Qt ask the X server for a 9.5 GB image; an
# unreadable FONTCONFIG_FILE, or an empty one, has fontconfig write its own
# complaint; a QT_STYLE_OVERRIDE naming no installed style has Qt write two
# lines; a locale that is not installed passes silently.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

screen_width=$(xwininfo -root | sed -n 's/^ *Width: *//p')
screen_height=$(xwininfo -root | sed -n 's/^ *Height: *//p')

# A font configuration that exists and is readable, and that fontconfig
# cannot load: it holds no element at all.
empty_conf=$TEST_TMP/empty.conf
: >"$empty_conf"

#     environment (env's arguments) | size     | standard error
cases=(
    "QT_SCALE_FACTOR=0             |$CLIENT_SIZE|Picturedemo: QT_SCALE_FACTOR=0 set aside for 1: a scale must be a number above 0"
    "QT_SCALE_FACTOR=-2            |$CLIENT_SIZE|Picturedemo: QT_SCALE_FACTOR=-2 set aside for 1: a scale must be a number above 0"
    "QT_SCALE_FACTOR=100           |fits      |Picturedemo: QT_SCALE_FACTOR=100 set aside for *: the window would not fit on the screen"
    "QT_FONT_DPI=100000            |fits      |Picturedemo: QT_FONT_DPI=100000 set aside for *: the window would not fit on the screen"
    "FONTCONFIG_FILE=/nonexistent  |fits      |Picturedemo: FONTCONFIG_FILE=/nonexistent set aside for the system's font configuration: No such file or directory"
    "LANG=xx_YY.UTF-8              |$CLIENT_SIZE|Picturedemo: LANG=xx_YY.UTF-8 set aside for C.UTF-8: no such locale is installed"
    "FONTCONFIG_FILE=$empty_conf   |fits      |Picturedemo: FONTCONFIG_FILE=$empty_conf set aside for the system's font configuration: fontconfig cannot load it, not well-formed XML at line 1"
    "QT_STYLE_OVERRIDE=nonexistent |$CLIENT_SIZE|Picturedemo: QT_STYLE_OVERRIDE=nonexistent set aside for the default style: no such style is installed (installed: *Fusion*)"
    "QT_STYLE_OVERRIDE=fUsIoN      |$CLIENT_SIZE|"
    "-u XDG_RUNTIME_DIR            |$CLIENT_SIZE|"
    "-u LANG -u XDG_RUNTIME_DIR    |$CLIENT_SIZE|"
    "QT_SCALE_FACTOR=abc           |$CLIENT_SIZE|"
    "QT_FONT_DPI=0                 |$CLIENT_SIZE|"
    "QT_FONT_DPI=-5                |$CLIENT_SIZE|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r environment size expected <<<"$case"
    read -r -a arguments <<<"$environment"
    environment=${environment%"${environment##*[! ]}"}
    size=${size%"${size##*[! ]}"}
    start_program env "${arguments[@]}" "$PROGRAM"
    form=$(wait_for_window "$PROGRAM_PID" Form1)
    shown=$(client_size "$form")
    if [[ $size == fits ]]; then
        ((${shown%x*} <= screen_width && ${shown#*x} <= screen_height)) ||
            fail "$environment: client area $shown, larger than the screen's ${screen_width}x$screen_height"
    else
        [[ $shown == "$size" ]] || fail "$environment: client area $shown, expected $size"
    fi
    kill -TERM "$PROGRAM_PID"
    expect_exit "$PROGRAM_PID" 0
    said=$(cat "$PROGRAM_STDERR")
    # shellcheck disable=SC2053  # the expected line may hold a pattern
    [[ $said == $expected && $said != *$'\n'* ]] ||
        fail "$environment: standard error is not ${expected:-empty}:
$said"
    note "$environment: client area $shown; ${said:-nothing said}"
done
note "passed"
