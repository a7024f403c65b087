#include "app/platform/GtkShell.h"

#include "app/platform/WaylandWait.h"

#include <gtk-shell-client-protocol.h>
#include <wayland-client.h>


namespace {

// Version 1 has no request to release either object: the compositor keeps
// its side until the connection ends, and the proxy is the client's alone.
void releaseSurface(gtk_surface1* surface) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(surface)); }

}

void GtkShell::releaseShell(gtk_shell1* shell) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell)); }

std::optional<GtkShell> GtkShell::Bind(wl_display* display, std::chrono::milliseconds limit)
{
    const WaylandDeadline deadline = std::chrono::steady_clock::now() + limit;
    WaylandOwned<wl_event_queue, wl_event_queue_destroy> queue(wl_display_create_queue(display));
    if (!queue)
        return std::nullopt;
    const std::optional<WaylandGlobals> globals = WaylandGlobals::List(display, queue.get(), deadline);
    if (!globals)
        return std::nullopt;
    // A bound proxy is on its registry's queue.
    WaylandOwned<gtk_shell1, releaseShell> shell(globals->Bind<gtk_shell1>(gtk_shell1_interface));
    if (!shell)
        return std::nullopt;
    return GtkShell(display, std::move(queue), std::move(shell));
}

GtkShell::GtkShell(wl_display* display, WaylandOwned<wl_event_queue, wl_event_queue_destroy> queue,
    WaylandOwned<gtk_shell1, releaseShell> shell)
    : m_display(display)
    , m_queue(std::move(queue))
    , m_shell(std::move(shell))
{
}

void GtkShell::SetModal(wl_surface* surface)
{
    // Events that came since, unlistened to, are let go.
    wl_display_dispatch_queue_pending(m_display, m_queue.get());
    // The compositor's gtk_surface1 keeps the window modal for the
    // surface's life; the proxy has nothing more to say. Let go at once, it
    // cannot outlive the surface, which Qt destroys when it hides the
    // window; events the compositor still sends it are dropped as a
    // destroyed object's.
    const WaylandOwned<gtk_surface1, releaseSurface> gtkSurface(gtk_shell1_get_gtk_surface(m_shell.get(), surface));
    if (!gtkSurface)
        return;
    gtk_surface1_set_modal(gtkSurface.get());
    wl_display_flush(m_display);
}
