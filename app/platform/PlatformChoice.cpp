/*
 * Takes a snapshot of the environment, turns it into an ordered list of platform names, and lets
 * TriesWayland search that list. PlatformsToTry works from its arguments alone, so made-up
 * environments can be put to it; Predict joins it to the real one.
 */
#include "app/platform/PlatformChoice.h"

#include "app/platform/WindowSystem.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace {

std::optional<QByteArray> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional(QByteArray(value)) : std::nullopt;
}

}

DisplayEnvironment DisplayEnvironment::Current()
{
    return { variable("QT_QPA_PLATFORM"), variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("XDG_SESSION_TYPE") };
}

QStringList PlatformsToTry(const DisplayEnvironment& environment, const QString& defaultPlatform)
{
    QStringList platforms;
    if (environment.platform && !environment.platform->isEmpty()) {
        // "XCB:option;;wayland" gives xcb and wayland. A value of only ";" gives an empty list:
        // the default is not added here.
        for (const QString& entry : QString::fromLocal8Bit(*environment.platform).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
            if (!name.isEmpty())
                platforms << name;
        }
        return platforms;
    }
    // WAYLAND_DISPLAY counts as soon as it is set, even to nothing; the session type has to match
    // exactly.
    const bool wayland = environment.waylandDisplay || environment.sessionType == "wayland";
    const bool defaultIsWayland = WindowSystemOf(defaultPlatform) == WindowSystem::Wayland;
    // A default that is itself Wayland's takes the place of the plain name, so Wayland is listed
    // once. With DISPLAY set too and a default of xcb, the list is wayland, xcb.
    if (wayland)
        platforms << (defaultIsWayland ? defaultPlatform : QStringLiteral("wayland"));
    if (environment.display)
        platforms << QStringLiteral("xcb");
    // The default comes last, unless it is already in the list.
    if (!defaultPlatform.isEmpty() && !platforms.contains(defaultPlatform) && !(wayland && defaultIsWayland))
        platforms << defaultPlatform;
    return platforms;
}

PlatformChoice PlatformChoice::Predict()
{
    DisplayEnvironment environment = DisplayEnvironment::Current();
    QStringList platforms = PlatformsToTry(environment, QGuiApplication::platformName());
    return { std::move(environment), std::move(platforms) };
}

bool PlatformChoice::TriesWayland() const
{
    return std::any_of(platforms.cbegin(), platforms.cend(),
        [](const QString& platform) { return WindowSystemOf(platform) == WindowSystem::Wayland; });
}
