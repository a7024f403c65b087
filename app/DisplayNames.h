#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the environment tells Qt about the window system; a variable that is
// not set is empty here, which is not the same to Qt as one set empty.
struct DisplayEnvironment {
    std::optional<QByteArray> platform;       // QT_QPA_PLATFORM
    std::optional<QByteArray> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<QByteArray> display;        // DISPLAY
    std::optional<QByteArray> sessionType;    // XDG_SESSION_TYPE

    static DisplayEnvironment Current();
};

// The platforms Qt 6 tries, in its documented order: Wayland where
// WAYLAND_DISPLAY is set or the session says it is Wayland, then X11, then
// Qt's own default; QT_QPA_PLATFORM, a list split by ';', replaces them all.
// Names are as Qt's plugins go by ("wayland", "xcb"), without options.
QStringList PlatformsToTry(const DisplayEnvironment& environment, const QString& defaultPlatform);

// One platform Qt tried and could not start, and how far it got.
struct PlatformAttempt {
    enum class Outcome {
        NotInstalled, // no plugin of that name
        NotLoaded,    // its plugin is there and cannot be loaded
        NotStarted,   // its plugin loaded and could not open its display
    };
    QString platform;
    Outcome outcome;
    QString reason; // NotLoaded: what the loader said
};

// How the program names an attempt on a display that failed: "cannot open
// the Wayland display wayland-9", "no X display is set", ...
QString FailedPlatform(const QString& platform, const DisplayEnvironment& environment);

// The one line saying why no platform started, naming each attempt in the
// order Qt made them.
QString NoPlatformStarted(const DisplayEnvironment& environment, const std::vector<PlatformAttempt>& attempts);

// The display that the platform in use talks to, for the report of its loss:
// "the Wayland display wayland-1", "the X display :0".
QString ConnectedDisplay(const QString& platform, const DisplayEnvironment& environment);
