#pragma once

#include <QString>

class QWidget;

// A desktop session hands every Qt program its settings through the
// environment: Qt's scale (QT_SCALE_FACTOR), its font resolution
// (QT_FONT_DPI), fontconfig's configuration (FONTCONFIG_FILE), the locale
// (LANG, LC_*). The program honours each, unless no window could be shown
// with it: that one it sets aside, carries on at the nearest setting that
// works, and says so in one line on standard error, "SPEAKER: NAME=VALUE set
// aside ...". Left to Qt, such settings end in no window at all, a window
// tens of thousands of pixels wide for which Qt asks gigabytes, or
// fontconfig's own complaint:
//
// - QT_SCALE_FACTOR of 0 or less, or not finite: Qt takes it and shows
//   nothing while the process runs on. Set aside for Qt's own scale, 1.
// - FONTCONFIG_FILE naming a file that cannot be read: fontconfig falls back
//   to no configuration at all, after its own line. Set aside for the
//   system's configuration.
// - a locale that is not installed: glibc keeps the C locale, and Qt its
//   UTF-8 variant. Said; there is nothing nearer to take.
// - QT_SCALE_FACTOR or QT_FONT_DPI that makes the main window larger than the
//   screen: the program starts itself again with the largest that fits
//   (FitToScreen), since Qt reads both once, as it starts.
class SessionSettings {
public:
    // Before anything of the program or Qt reads the environment: keeps a
    // copy of it as the session handed it over, for a start again, and sets
    // aside what can work nowhere.
    static void SetAsideUnusable(const QString& speaker);

    // The main window is laid out and not yet shown. Where Qt's scale or
    // font resolution, as the session set it, make it larger than the
    // screen's available area, starts the program again in its place with
    // the largest setting that fits; otherwise returns.
    static void FitToScreen(const QWidget& window, const QString& speaker);
};
