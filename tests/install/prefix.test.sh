#!/usr/bin/env bash
# The program as a user gets it from a build: installed into a prefix, the
# launcher, the software-centre entry, the icon, the manual page and the
# copyright beside it; the installed program starts as the launcher starts
# it, shows its window under the class the launcher names, and ends with
# status 0 when that window is closed. Runs through tests/window/run-in-xvfb.
# The Debian package of the same files is checked as installed, by its
# autopkgtest (debian/tests), and by lintian (scripts/check-package).
set -euo pipefail
source "$(dirname "$0")/../window/lib.sh"

IDENTIFY=/usr/bin/identify

# The files both the install and the package must hold, relative to the prefix.
DESKTOP_FILE=share/applications/PictureDemo.desktop
METAINFO=share/metainfo/PictureDemo.metainfo.xml
ICON_DIR=share/icons/hicolor/32x32/apps
MANUAL=share/man/man1/PictureDemo.1.gz
# The package build leaves these to debhelper (-DPICTUREDEMO_INSTALL_DOCS=OFF).
DOCS=()
grep -qx 'PICTUREDEMO_INSTALL_DOCS:BOOL=ON' "$PICTUREDEMO_BUILD/CMakeCache.txt" &&
    DOCS=(share/doc/picturedemo/copyright share/doc/picturedemo/changelog.gz)

# files_under DIR — the regular files and links under DIR, relative to it, sorted.
files_under() {
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# check_icon FILE — a 32 x 32 PNG that is the executable's MAINICON: every
# pixel the icon's mask marks transparent is fully transparent, every other one
# opaque and of the icon's colour. Decoded here independently of the program,
# from the icon image named in the resource table.
check_icon() {
    local png=$1 facts table icon
    facts=$("$IDENTIFY" -format '%m %w %h' "$png") || fail "identify cannot read $png"
    [[ $facts == "PNG 32 32" ]] || fail "$png is '$facts', expected a 32 x 32 PNG"

    table=$SOURCE_DIR/resources/PictureDemo.resources
    icon=$(awk '$1 == "ICON" { print $4 }' "$table")
    [[ $(wc -l <<<"$icon") -eq 1 && -n $icon ]] || fail "expected one ICON in $table, found: $icon"
    "$CONVERT" "$png" -depth 8 "rgba:$TEST_TMP/icon.rgba"
    python3 - "$SOURCE_DIR/resources/$icon" "$TEST_TMP/icon.rgba" <<'EOF' || fail "the installed icon is not MAINICON"
import struct, sys
icon = open(sys.argv[1], "rb").read()
rgba = open(sys.argv[2], "rb").read()
header, width, doubled, _, bits = struct.unpack_from("<IiiHH", icon)
height = doubled // 2
assert (header, width, height, bits) == (40, 32, 32, 32), (header, width, height, bits)
colour_stride, mask_stride = width * 4, (width + 31) // 32 * 4
mask_at = 40 + colour_stride * height
transparent = 0
for y in range(height):
    row = height - 1 - y  # stored bottom-up
    for x in range(width):
        masked = icon[mask_at + row * mask_stride + x // 8] >> (7 - x % 8) & 1
        b, g, r = icon[40 + row * colour_stride + x * 4:][:3]
        pr, pg, pb, pa = rgba[(y * width + x) * 4:][:4]
        if masked:
            transparent += 1
            if pa != 0:
                sys.exit(f"pixel {x},{y}: alpha {pa}, the mask says transparent")
        elif (pr, pg, pb, pa) != (r, g, b, 255):
            sys.exit(f"pixel {x},{y}: {(pr, pg, pb, pa)}, the icon has {(r, g, b, 255)}")
if not 0 < transparent < width * height:
    sys.exit(f"{transparent} transparent pixels: the mask gives no transparency")
EOF
}

# check_metainfo PREFIX — the software-centre entry is valid AppStream, is the
# launcher's (its id, the launchable, the summary in each language) and shows
# the screenshot the repository holds.
check_metainfo() {
    local prefix=$1 metainfo=$1/$METAINFO launcher=$1/$DESKTOP_FILE facts
    local id launchable summary summary_ko image
    [[ -f $metainfo ]] || fail "no software-centre entry $METAINFO under $prefix"
    # --strict: any issue beyond a pedantic hint fails. --no-net: the
    # screenshot's address is checked for its form only, offline. The issues
    # let through are those of a project without a domain or a homepage (the
    # file says why), each by name. AppStream 0.16 (Debian 12) knows neither
    # the homepage check nor the <developer> element, which 1.0 asks for in
    # place of <developer_name>: there, that element is the one thing it
    # may call unknown.
    local overrides=cid-desktopapp-is-not-rdns=pedantic,url-homepage-missing=pedantic
    local older=false
    dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: *//p')" lt 1.0 && older=true
    $older && overrides=cid-desktopapp-is-not-rdns=pedantic
    local log=$TEST_TMP/appstream.log others
    if ! appstreamcli validate --no-net --strict --override="$overrides" "$metainfo" >"$log" 2>&1; then
        others=$(grep -E '^[EWI]: ' "$log" | grep -vx 'I: PictureDemo:[0-9]*: unknown-tag developer' || true)
        $older && [[ -z $others ]] && grep -q 'unknown-tag developer' "$log" ||
            fail "appstreamcli rejects $METAINFO: $(cat "$log")"
    fi

    # One line per fact: id, launchable, summary, Korean summary, screenshot.
    facts=$(python3 - "$metainfo" <<'EOF'
import sys
import xml.etree.ElementTree as tree
component = tree.parse(sys.argv[1]).getroot()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
summaries = {element.get(lang, ""): element.text for element in component.findall("summary")}
print(component.findtext("id"))
print(component.findtext("launchable[@type='desktop-id']"))
print(summaries.get(""))
print(summaries.get("ko"))
print(component.findtext("screenshots/screenshot[@type='default']/image"))
EOF
    ) || fail "cannot read $METAINFO"
    { read -r id; read -r launchable; read -r summary; read -r summary_ko; read -r image; } <<<"$facts"
    [[ $launchable == "$(basename "$DESKTOP_FILE")" && $id.desktop == "$launchable" ]] ||
        fail "$METAINFO: id '$id' and launchable '$launchable'; the launcher is $(basename "$DESKTOP_FILE")"
    [[ $summary == "$(desktop_key "$launcher" Comment)" && $summary_ko == "$(desktop_key "$launcher" 'Comment\[ko\]')" ]] ||
        fail "$METAINFO: summaries '$summary' and '$summary_ko' are not the launcher's Comment"
    [[ $image == https://*/docs/screenshot.png && -f $SOURCE_DIR/docs/screenshot.png ]] ||
        fail "$METAINFO: screenshot '$image' is not the repository's docs/screenshot.png"
}

# check_prefix DIR — the program, its launcher, its software-centre entry, its
# icon, its manual page and its copyright and changelog, and nothing else.
check_prefix() {
    local prefix=$1 launcher=$1/$DESKTOP_FILE exec icon wm_class expected
    [[ -f $launcher ]] || fail "no launcher $DESKTOP_FILE under $prefix"
    desktop-file-validate "$launcher" >"$TEST_TMP/validate.log" 2>&1 ||
        fail "desktop-file-validate rejects the launcher: $(cat "$TEST_TMP/validate.log")"
    # Hints pass validation but still mean a flaw in the launcher.
    [[ ! -s $TEST_TMP/validate.log ]] || fail "desktop-file-validate: $(cat "$TEST_TMP/validate.log")"

    exec=$(desktop_key "$launcher" Exec)
    [[ $exec == PictureDemo ]] || fail "launcher runs '$exec', expected the program without arguments"
    [[ $(desktop_key "$launcher" Terminal) == false ]] || fail "launcher asks for a terminal"
    icon=$(desktop_key "$launcher" Icon)
    wm_class=$(desktop_key "$launcher" StartupWMClass)
    [[ -n $icon && -n $wm_class && -n $(desktop_key "$launcher" Categories) ]] ||
        fail "launcher lacks Icon, StartupWMClass or Categories"

    [[ -x $prefix/bin/$exec ]] || fail "no executable bin/$exec under $prefix"
    file -b "$prefix/bin/$exec" | grep -q '^ELF .*executable' ||
        fail "bin/$exec is $(file -b "$prefix/bin/$exec")"
    check_icon "$prefix/$ICON_DIR/$icon.png"
    check_metainfo "$prefix"
    # The page names the command it documents.
    zcat "$prefix/$MANUAL" | grep -q "^\.B $exec\$" || fail "$MANUAL does not document $exec"

    expected=$(printf '%s\n' "bin/$exec" "$DESKTOP_FILE" "$METAINFO" "$ICON_DIR/$icon.png" "$MANUAL" "${DOCS[@]}" | LC_ALL=C sort)
    [[ $(files_under "$prefix") == "$expected" ]] || fail "$prefix holds other files than expected:
$(diff <(echo "$expected") <(files_under "$prefix") || true)"
}

# --- cmake --install ------------------------------------------------------------

prefix=$TEST_TMP/prefix
cmake --install "$PICTUREDEMO_BUILD" --prefix "$prefix" >"$TEST_TMP/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$TEST_TMP/install.log")"
check_prefix "$prefix"
note "install into a prefix: program, launcher, software-centre entry, icon, manual page and copyright only"

# --- the installed program, started as the launcher starts it -----------------------

launcher=$prefix/$DESKTOP_FILE
PATH="$prefix/bin:$PATH" start_program "$(desktop_key "$launcher" Exec)"
window=$(wait_for_window "$PROGRAM_PID" Form1)
running=$(readlink "/proc/$PROGRAM_PID/exe")
[[ $running == "$prefix/bin/PictureDemo" ]] || fail "the launcher's command ran $running"
# WM_CLASS(STRING) = "instance", "class": docks match StartupWMClass with the class.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
[[ -n $wm_class ]] || fail "window has no WM_CLASS: $(xprop -id "$window" WM_CLASS)"
[[ $wm_class == "$(desktop_key "$launcher" StartupWMClass)" ]] ||
    fail "window class '$wm_class', launcher's StartupWMClass '$(desktop_key "$launcher" StartupWMClass)'"

xdotool windowactivate --sync "$window"
key alt+F4
expect_exit "$PROGRAM_PID" 0
wait_window_gone "$window"
note "installed program shows Form1 (WM_CLASS class $wm_class) and exits with 0 when closed"
note "passed"
