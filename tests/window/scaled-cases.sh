# shellcheck shell=bash disable=SC2034  # the scripts use what this defines
# The settings of other desktops that the scaled-window tests start the
# program in, on X11 (scaled.test.sh) and under sway (wayland/scaled.test.sh).
# Sourced after lib.sh.

# name | what it needs | environment (as env takes it)
SCALED_CASES=(
    "noto-sans|noto"
    "korean|korean"
    "font-dpi-120|-|QT_FONT_DPI=120"
    "scale-1.25|-|QT_SCALE_FACTOR=1.25"
)

# _korean_locale — a ko_KR.UTF-8 locale of the test's own in KOREAN_LOCPATH,
# made from the locales package's sources: the machine need not have it built.
_korean_locale() {
    local locales=$TEST_TMP/locales
    KOREAN_LOCPATH=$locales
    if [[ ! -d $locales/ko_KR.UTF-8 ]]; then
        [[ -e /usr/share/i18n/locales/ko_KR ]] ||
            fail "the Korean locale's sources are not installed: locales (scripts/install-dependencies tests)"
        mkdir -p "$locales"
        localedef -i ko_KR -f UTF-8 "$locales/ko_KR.UTF-8" >"$TEST_TMP/localedef.log" 2>&1 ||
            fail "localedef could not make ko_KR.UTF-8: $(cat "$TEST_TMP/localedef.log")"
    fi
}

# _noto_sans_fonts — a font configuration of the test's own, NOTO_SANS_FONTS:
# the suite's, with Noto Sans beside it, which fontconfig then prefers for
# sans-serif, as on a desktop that has the Noto set. The family is the
# suite's own copy (tests/test-fonts), never an installed one; without a
# copy (a package build, which downloads nothing) it returns 1.
_noto_sans_fonts() {
    NOTO_SANS_FONTS=$TEST_TMP/noto-sans.conf
    local fonts
    fonts=$("$SOURCE_DIR/tests/test-fonts" folder) || return 1
    cat >"$NOTO_SANS_FONTS" <<XML
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
    <dir>$fonts</dir>
    <include>$FONTCONFIG_FILE</include>
</fontconfig>
XML
}

# scaled_case CASE — sets CASE_NAME, CASE_ENVIRONMENT, CASE_FACTOR (Qt's
# scale), and what the layout's rule expects there, in device pixels:
# CASE_CLIENT (WxH), CASE_BUTTON and CASE_AREA (WxH+X+Y). A case that should scale the layout and does not is
# a case that tests nothing: it fails. Returns 1, with the case named in
# SCALED_SKIPPED, where what it needs cannot be had here.
SCALED_SKIPPED=()
scaled_case() {
    local needs environment
    IFS='|' read -r CASE_NAME needs environment <<<"$1"
    read -r -a CASE_ENVIRONMENT <<<"$environment"
    case $needs in
    noto)
        if ! _noto_sans_fonts; then
            SCALED_SKIPPED+=("$CASE_NAME (no copy of Noto Sans: tests/test-fonts fetch)")
            return 1
        fi
        CASE_ENVIRONMENT+=("FONTCONFIG_FILE=$NOTO_SANS_FONTS")
        ;;
    korean)
        _korean_locale
        CASE_ENVIRONMENT+=("LOCPATH=$KOREAN_LOCPATH" LANG=ko_KR.UTF-8)
        ;;
    esac
    CASE_FACTOR=1
    [[ $environment == QT_SCALE_FACTOR=* ]] && CASE_FACTOR=${environment#QT_SCALE_FACTOR=}
    scaled_layout "${CASE_ENVIRONMENT[@]}"
    if [[ $CASE_FACTOR == 1 ]]; then
        ((LAYOUT_MEASURED != $(layout_value Form1 TextHeight))) ||
            fail "$CASE_NAME: \"0\" is as high as in the stored layout: nothing to scale"
    fi
    CASE_CLIENT=$(in_device_pixels "$CASE_FACTOR" "$LAYOUT_CLIENT")
    CASE_BUTTON=$(in_device_pixels "$CASE_FACTOR" "$LAYOUT_BUTTON")
    CASE_AREA=$(in_device_pixels "$CASE_FACTOR" "$LAYOUT_AREA")
}

# expect_button_drawn FILE — FILE, the window before the press, shows the
# button where CASE_BUTTON puts it. At a fractional Qt scale the button's far
# edges fall inside a device pixel (169 × 1.25 = 211.25), and Qt's releases
# draw that last pixel or leave it (Qt 6.4 draws 211 × 31 pixels at 1.25,
# Qt 6.11 210 × 30): there each far edge may be one pixel short.
expect_button_drawn() {
    local drawn w h x y dw dh dx dy slack=0
    drawn=$(drawn_bounds "$1")
    read -r w h x y <<<"${CASE_BUTTON//[x+]/ }"
    read -r dw dh dx dy <<<"${drawn//[x+]/ }"
    [[ $CASE_FACTOR == *.* ]] && slack=1
    ((dx == x && dy == y && dw <= w && dw >= w - slack && dh <= h && dh >= h - slack)) ||
        fail "$CASE_NAME: the button is drawn at $drawn, expected $CASE_BUTTON"
    BUTTON_DRAWN=$drawn
}

# expect_case_drawn WINDOW PICTURE_SIZE — the window's first paint, with the
# button where CASE_BUTTON puts it; sets what the picture checks compare
# (BACKGROUND, PICTURE_AREA, PICTURE: the picture at the area's scaled
# corner) and CASE_BUTTON_CENTRE, the point to press the button at.
expect_case_drawn() {
    local shot=$TEST_TMP/$CASE_NAME.before.png w h x y
    wait_painted "$1" "$shot" "$CASE_BUTTON"
    expect_button_drawn "$shot"
    BACKGROUND=$(pixel "$shot" 0 0)
    PICTURE_AREA=$CASE_AREA
    read -r _ _ x y <<<"${CASE_AREA//[x+]/ }"
    PICTURE=$2+$x+$y
    read -r w h x y <<<"${CASE_BUTTON//[x+]/ }"
    CASE_BUTTON_CENTRE=($((x + w / 2)) $((y + h / 2)))
}

# scaled_cases_done — the test's end: passed, or, where a case could not be
# run here, the ctest status for a skipped test (77) with the cases named.
scaled_cases_done() {
    if [[ ${#SCALED_SKIPPED[@]} -gt 0 ]]; then
        note "the other cases passed; not run here: ${SCALED_SKIPPED[*]}"
        exit 77
    fi
    note "passed"
}
