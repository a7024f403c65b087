/*
 * Sorts Qt platform plugin names into window systems, ignoring case: Wayland by prefix, X11 by the
 * whole name, everything else as Other.
 */
#include "app/platform/WindowSystem.h"

#include <QGuiApplication>

WindowSystem WindowSystemOf(const QString& platform)
{
    if (platform.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive))
        return WindowSystem::Wayland;
    if (platform.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0)
        return WindowSystem::X11;
    return WindowSystem::Other;
}

WindowSystem CurrentWindowSystem()
{
    return WindowSystemOf(QGuiApplication::platformName());
}
