/*
 * Takes the X11 or Wayland handle from the running QGuiApplication and asks xcb or libwayland
 * whether that connection has broken. OfApplication() sets at most one of the two handles.
 */
#include "app/DisplayConnection.h"

#include "app/WindowSystem.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

DisplayConnection DisplayConnection::OfApplication()
{
    DisplayConnection connection;
    switch (CurrentWindowSystem()) {
    case WindowSystem::X11:
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            connection.m_x11 = x11->connection();
        break;
    case WindowSystem::Wayland:
#if defined(QT_FEATURE_wayland) && QT_FEATURE_wayland == 1 // Qt 6.5 on
        if (const auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>())
            connection.m_wayland = wayland->display();
#endif
        break;
    case WindowSystem::Other:
        break;
    }
    return connection;
}

bool DisplayConnection::Known() const
{
    return m_x11 || m_wayland;
}

bool DisplayConnection::Failed() const
{
    if (m_x11)
        return xcb_connection_has_error(m_x11) != 0;
    if (m_wayland)
        return wl_display_get_error(m_wayland) != 0;
    // With no handle there is nothing to ask, so false here does not prove a working connection;
    // Known() tells the two cases apart.
    return false;
}
