#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the environment tells Qt about the window system; a variable that is
// not set is empty here, which is not the same to Qt as one set empty.
struct DisplayEnvironment {
    std::optional<QByteArray> platform;       // QT_QPA_PLATFORM
    std::optional<QByteArray> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<QByteArray> display;        // DISPLAY
    std::optional<QByteArray> sessionType;    // XDG_SESSION_TYPE

    static DisplayEnvironment Current();
};

// The platforms Qt 6 tries, in its order: Wayland where WAYLAND_DISPLAY is
// set or the session says it is Wayland, then X11 where DISPLAY is set, then
// Qt's own default; QT_QPA_PLATFORM, a list split by ';', replaces them all.
// Names are as Qt's plugins go by ("wayland", "xcb"), without options.
QStringList PlatformsToTry(const DisplayEnvironment& environment, const QString& defaultPlatform);

// How the program names one attempt that failed: "cannot open the Wayland
// display wayland-9", "no X display is set", ...
QString FailedPlatform(const QString& platform, const DisplayEnvironment& environment);

// The one line saying why no platform started. `failed` are the platforms Qt
// found and could not start, `missing` those it found no plugin for, each in
// the order Qt tried them.
QString NoPlatformStarted(const DisplayEnvironment& environment, const QStringList& failed, const QStringList& missing);

// The display that the platform in use talks to, for the report of its loss:
// "the Wayland display wayland-1", "the X display :0".
QString ConnectedDisplay(const QString& platform, const DisplayEnvironment& environment);
