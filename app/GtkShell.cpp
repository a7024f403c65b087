#include "app/GtkShell.h"

#include "app/WaylandWait.h"

#include <gtk-shell-client-protocol.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace {

void releaseWrapper(wl_display* wrapper) { wl_proxy_wrapper_destroy(wrapper); }

// Version 1 has no request to release either object: the compositor keeps
// its side until the connection ends, and the proxy is the client's alone.
void releaseSurface(gtk_surface1* surface) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(surface)); }

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, gtk_shell1_interface.name) == 0)
        *static_cast<std::uint32_t*>(data) = name;
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) { }

const wl_registry_listener registryListener { onGlobal, onGlobalRemoved };

}

void GtkShell::releaseShell(gtk_shell1* shell) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell)); }

std::optional<GtkShell> GtkShell::Bind(wl_display* display, std::chrono::milliseconds limit)
{
    const WaylandDeadline deadline = std::chrono::steady_clock::now() + limit;
    WaylandOwned<wl_event_queue, wl_event_queue_destroy> queue(wl_display_create_queue(display));
    if (!queue)
        return std::nullopt;
    // The registry is made through a wrapper of the display on the queue, so
    // that its events come to the queue from the start; Qt's thread may
    // read them meanwhile, and leaves them there.
    const WaylandOwned<wl_display, releaseWrapper> wrapper(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!wrapper)
        return std::nullopt;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue.get());
    const WaylandOwned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(wrapper.get()));
    std::uint32_t name = 0;
    wl_registry_add_listener(registry.get(), &registryListener, &name);
    if (!RoundTrip(display, queue.get(), deadline) || name == 0)
        return std::nullopt;
    // A bound proxy is on its registry's queue.
    WaylandOwned<gtk_shell1, releaseShell> shell(
        static_cast<gtk_shell1*>(wl_registry_bind(registry.get(), name, &gtk_shell1_interface, 1)));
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
