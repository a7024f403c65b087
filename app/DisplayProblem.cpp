/*
 * Turns the environment's window system variables into the list of platforms to try and into the
 * phrases for a display that failed or was lost. Current() takes a snapshot of the variables, and
 * the other functions work from their arguments alone. The optionals keep a display variable that
 * is unset apart from one set empty, since FailedPlatform words the two differently.
 * NoPlatformStarted joins those phrases into one line.
 */
#include "app/DisplayProblem.h"

#include <cstdlib>

namespace {

std::optional<QByteArray> variable(const char* name)
{
    // The value is copied into the QByteArray, so a later change to the environment does not reach
    // the snapshot.
    const char* value = std::getenv(name);
    return value ? std::optional(QByteArray(value)) : std::nullopt;
}

bool isWayland(const QString& platform)
{
    // A prefix match, so that variants such as "wayland-egl" count too.
    return platform.startsWith(QLatin1String("wayland"));
}

// libwayland connects to wayland-0 when WAYLAND_DISPLAY is not set.
QString waylandName(const DisplayEnvironment& environment)
{
    return QString::fromLocal8Bit(environment.waylandDisplay.value_or("wayland-0"));
}

QString xName(const DisplayEnvironment& environment)
{
    return QString::fromLocal8Bit(environment.display.value_or(QByteArray()));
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
        for (const QString& entry : QString::fromLocal8Bit(*environment.platform).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Options after the first colon are cut off: "wayland;xcb:opt" gives "wayland", "xcb".
            // An entry that is only options leaves no name and is skipped.
            const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
            if (!name.isEmpty())
                platforms << name;
        }
        return platforms;
    }
    const bool wayland = environment.waylandDisplay || environment.sessionType == "wayland";
    // A Wayland default keeps its own name: with both displays set and the default "wayland-egl",
    // the list is "wayland-egl", "xcb".
    if (wayland)
        platforms << (isWayland(defaultPlatform) ? defaultPlatform : QStringLiteral("wayland"));
    // Being set is enough here, even to an empty value; FailedPlatform then reports the empty
    // DISPLAY.
    if (environment.display)
        platforms << QStringLiteral("xcb");
    // The default comes last, unless it is already in the list.
    if (!defaultPlatform.isEmpty() && !(wayland && isWayland(defaultPlatform)) && !(environment.display && defaultPlatform == QLatin1String("xcb")))
        platforms << defaultPlatform;
    return platforms;
}

QString FailedPlatform(const QString& platform, const DisplayEnvironment& environment)
{
    if (isWayland(platform)) {
        if (environment.waylandDisplay && environment.waylandDisplay->isEmpty())
            return QStringLiteral("no Wayland display is set (WAYLAND_DISPLAY is empty)");
        return QStringLiteral("cannot open the Wayland display %1").arg(waylandName(environment));
    }
    if (platform == QLatin1String("xcb")) {
        if (!environment.display)
            return QStringLiteral("no X display is set");
        if (environment.display->isEmpty())
            return QStringLiteral("no X display is set (DISPLAY is empty)");
        return QStringLiteral("cannot open the X display %1").arg(xName(environment));
    }
    return QStringLiteral("cannot start Qt's platform \"%1\"").arg(platform);
}

QString NoPlatformStarted(const DisplayEnvironment& environment, const QStringList& failed, const QStringList& missing)
{
    // A platform asked for by name gets its own reason below, even where no display is set.
    const bool chosen = environment.platform && !environment.platform->isEmpty();
    const bool anyDisplay = (environment.waylandDisplay && !environment.waylandDisplay->isEmpty())
        || (environment.display && !environment.display->isEmpty()) || environment.sessionType == "wayland";
    if (!chosen && !anyDisplay)
        return QStringLiteral("no display: neither WAYLAND_DISPLAY nor DISPLAY is set");
    QStringList reasons;
    for (const QString& platform : failed)
        reasons << FailedPlatform(platform, environment);
    for (const QString& platform : missing)
        reasons << QStringLiteral("no Qt platform plugin \"%1\" is installed").arg(platform);
    // Reached when both lists are empty although a platform was chosen or a display is named.
    if (reasons.isEmpty())
        return QStringLiteral("no Qt platform plugin could be started");
    return reasons.join(QLatin1String("; "));
}

QString ConnectedDisplay(const QString& platform, const DisplayEnvironment& environment)
{
    if (isWayland(platform))
        return QStringLiteral("the Wayland display %1").arg(waylandName(environment));
    if (platform == QLatin1String("xcb"))
        return QStringLiteral("the X display %1").arg(xName(environment));
    return QStringLiteral("the display of Qt's platform \"%1\"").arg(platform);
}
