/*
 * Takes from Qt the handle of the application's display connection and later asks the client
 * library behind it for its error state. OfApplication sets at most one handle, X11's or
 * Wayland's, and the other two methods go by which one is set.
 */
#include "app/platform/DisplayConnection.h"

#include "app/platform/QtReleases.h"
#include "app/platform/WindowSystem.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>
#include <wayland-client.h>

DisplayConnection DisplayConnection::OfApplication()
{
    DisplayConnection connection;
    switch (CurrentWindowSystem()) {
    case WindowSystem::X11:
        // libxcb came with Qt's X11 plugin: the program links nothing of X11,
        // so that a start on Wayland loads none of it.
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            connection.m_x11 = x11->connection();
            // Looked up among the libraries already loaded; where the symbol is not found this
            // stays null, and Known then answers false despite the handle.
            connection.m_x11HasError = reinterpret_cast<int (*)(xcb_connection_t*)>(
                dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
        }
        break;
    case WindowSystem::Wayland:
#if !PICTUREDEMO_QT_WAYLAND_HANDLES_PRIVATE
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
    return (m_x11 && m_x11HasError) || m_wayland;
}

bool DisplayConnection::Failed() const
{
    if (m_x11 && m_x11HasError)
        return m_x11HasError(m_x11) != 0;
    // libwayland keeps the connection's last error, 0 while there is none.
    if (m_wayland)
        return wl_display_get_error(m_wayland) != 0;
    return false;
}
