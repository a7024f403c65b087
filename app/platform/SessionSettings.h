#pragma once

class QWidget;

// A desktop session hands every Qt program its settings through the
// environment: Qt's scale (QT_SCALE_FACTOR), its font resolution
// (QT_FONT_DPI), fontconfig's configuration (FONTCONFIG_FILE), the locale
// (LANG, LC_*), Qt's style (QT_STYLE_OVERRIDE). The program honours each,
// unless it cannot work: that one it sets aside, carries on at the nearest
// setting that works, and says so in one line on standard error, "SPEAKER:
// NAME=VALUE set aside ...". Left to Qt, such settings end in no window at
// all, a window tens of thousands of pixels wide for which Qt asks
// gigabytes, or the libraries' own complaints, two lines each:
//
// - QT_SCALE_FACTOR of 0 or less, or not finite: Qt takes it and shows
//   nothing while the process runs on. Set aside for Qt's own scale, 1.
// - FONTCONFIG_FILE naming a file that cannot be read, or one that is not
//   well-formed XML, which fontconfig cannot load ("Fontconfig error: ...
//   no element found" for an empty file, then "Cannot load config file from
//   ..."): fontconfig falls back to no configuration at all. Set aside for
//   the system's configuration.
// - QT_STYLE_OVERRIDE naming a style that is not installed: Qt ignores it
//   with "QApplication: invalid style override 'nonexistent' passed,
//   ignoring it." and "Available styles: Windows, Fusion". Set aside for the
//   default style, naming the installed ones.
// - a locale that is not installed: glibc keeps the C locale, and Qt its
//   UTF-8 variant. Said; there is nothing nearer to take.
// - QT_SCALE_FACTOR or QT_FONT_DPI that makes the main window larger than the
//   screen: the program starts itself again with the largest that fits
//   (FitToScreen), since Qt reads both once, as it starts.
//
// Serves: every Qt release (measured with Qt 6.4.2, 6.8.2 and 6.11.2; the
// style and the loadable font configuration with Qt 6.4.2 and fontconfig
// 2.14 only).
// Without it, a bare Qt window (514 × 348, resizable, with a button) under
// Xvfb and icewm on Debian 12: QT_SCALE_FACTOR=0 or QT_FONT_DPI=100000 show
// nothing; with QT_SCALE_FACTOR=100 icewm cuts the window down to the
// screen, which it cannot do to this program's fixed-size window, for which
// Qt asked 9.5 GB of shared memory and was refused.
// Tests: window.settings.
// Can go: each setting, when Qt refuses it with a warning of its own and
// carries on at its default; the fit, when Qt keeps a fixed-size window on
// the screen.
class SessionSettings {
public:
    // Before anything of the program or Qt reads the environment: keeps a
    // copy of it as the session handed it over, for a start again, and sets
    // aside what can work nowhere.
    static void SetAsideUnusable();

    // The main window is laid out and not yet shown. Where Qt's scale or
    // font resolution, as the session set it, make it larger than the
    // screen's available area, starts the program again in its place with
    // the largest setting that fits; otherwise returns.
    static void FitToScreen(const QWidget& window);
};
