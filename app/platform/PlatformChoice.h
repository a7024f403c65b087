#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Which display Qt will open, predicted before it opens one: the start-up's
// one prediction, by which the guard names what was tried and the choice of
// Qt's OpenGL asks whether Wayland is in play at all (QtEnvironment). Qt
// says which platform it started only once it has started one.
//
// Part of the display guard, whose header (DisplayGuard.h) says what it
// serves and when it can go; the order is checked against Qt's documented
// one in tests/app/platform/PlatformChoiceTest.cpp.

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

struct PlatformChoice {
    DisplayEnvironment environment;
    QStringList platforms; // in the order Qt tries them

    // From the environment as it is now and Qt's default platform, which Qt
    // names before a QGuiApplication exists.
    static PlatformChoice Predict();

    // Whether Qt may connect to a Wayland compositor: one of the platforms it
    // tries is Wayland's.
    bool TriesWayland() const;
};
