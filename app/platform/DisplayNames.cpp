/*
 * Words a display failure from a platform's name and the environment given, keeping no state.
 * WindowSystemOf picks the wording, and NoPlatformStarted hands each attempt that got as far as
 * its display to FailedPlatform.
 */
#include "app/platform/DisplayNames.h"

#include "app/platform/WindowSystem.h"

namespace {

// libwayland connects to wayland-0 when WAYLAND_DISPLAY is not set.
QString waylandName(const DisplayEnvironment& environment)
{
    // The default stands in for an unset variable only: one set but empty gives an empty name,
    // which FailedPlatform handles before it comes here.
    return QString::fromLocal8Bit(environment.waylandDisplay.value_or("wayland-0"));
}

QString xName(const DisplayEnvironment& environment)
{
    return QString::fromLocal8Bit(environment.display.value_or(QByteArray()));
}

}

QString FailedPlatform(const QString& platform, const DisplayEnvironment& environment)
{
    switch (WindowSystemOf(platform)) {
    case WindowSystem::Wayland:
        if (environment.waylandDisplay && environment.waylandDisplay->isEmpty())
            return QStringLiteral("no Wayland display is set (WAYLAND_DISPLAY is empty)");
        return QStringLiteral("cannot open the Wayland display %1").arg(waylandName(environment));
    case WindowSystem::X11:
        // X has no default display to name, so unset is a case of its own here, unlike Wayland's.
        if (!environment.display)
            return QStringLiteral("no X display is set");
        if (environment.display->isEmpty())
            return QStringLiteral("no X display is set (DISPLAY is empty)");
        return QStringLiteral("cannot open the X display %1").arg(xName(environment));
    case WindowSystem::Other:
        break;
    }
    return QStringLiteral("cannot start Qt's platform \"%1\"").arg(platform);
}

QString NoPlatformStarted(const DisplayEnvironment& environment, const std::vector<PlatformAttempt>& attempts)
{
    // A platform asked for by name may need no display, so its attempts are reported even where no
    // display is set.
    const bool chosen = environment.platform && !environment.platform->isEmpty();
    // A session of type "wayland" counts without WAYLAND_DISPLAY, since wayland-0 can still be
    // tried.
    const bool anyDisplay = (environment.waylandDisplay && !environment.waylandDisplay->isEmpty())
        || (environment.display && !environment.display->isEmpty()) || environment.sessionType == "wayland";
    if (!chosen && !anyDisplay)
        return QStringLiteral("no display: neither WAYLAND_DISPLAY nor DISPLAY is set");
    // With DISPLAY ":0", a "wayland" plugin not installed and then an X11 one not started give: no
    // Qt platform plugin "wayland" is installed; cannot open the X display :0.
    QStringList reasons;
    for (const PlatformAttempt& attempt : attempts) {
        switch (attempt.outcome) {
        case PlatformAttempt::Outcome::NotInstalled:
            reasons << QStringLiteral("no Qt platform plugin \"%1\" is installed").arg(attempt.platform);
            break;
        case PlatformAttempt::Outcome::NotLoaded:
            // Both values go in with one arg call, so a "%1" or "%2" inside the loader's reason is
            // left as it is.
            reasons << QStringLiteral("Qt's platform plugin \"%1\" cannot be loaded: %2").arg(attempt.platform, attempt.reason);
            break;
        case PlatformAttempt::Outcome::NotStarted:
            reasons << FailedPlatform(attempt.platform, environment);
            break;
        }
    }
    // Without this, an empty list of attempts would give an empty reason.
    if (reasons.isEmpty())
        return QStringLiteral("no Qt platform plugin could be started");
    return reasons.join(QLatin1String("; "));
}

QString ConnectedDisplay(const QString& platform, const DisplayEnvironment& environment)
{
    switch (WindowSystemOf(platform)) {
    case WindowSystem::Wayland:
        return QStringLiteral("the Wayland display %1").arg(waylandName(environment));
    case WindowSystem::X11:
        return QStringLiteral("the X display %1").arg(xName(environment));
    case WindowSystem::Other:
        break;
    }
    return QStringLiteral("the display of Qt's platform \"%1\"").arg(platform);
}
