#pragma once

#include "app/platform/WaylandOwned.h"

#include <wayland-client-core.h>

#include <chrono>
#include <optional>

struct gtk_shell1;
struct wl_surface;

// GTK's private extension of the desktop shell, gtk_shell1, on a connection
// that another thread reads and dispatches (Qt's): the one way to tell
// GNOME's mutter 43 that a window is a modal dialog, which it then places
// over its parent. Bound at version 1, the only one whose events the
// program declares (libwayland breaks a whole connection on an event it
// cannot decode).
//
// Everything of its own is on an event queue of its own, which only this
// dispatches, so nothing here depends on which of Qt's threads dispatches
// Qt's queues, and Qt never sees these objects. Nobody listens to their
// events (the shell's capabilities, a surface's tiling states): libwayland
// drops events of a proxy without a listener as they are dispatched, or
// with the queue.
//
// Part of ModalOnCompositor, whose header says what it serves and when it
// can go.
class GtkShell {
public:
    // The compositor's gtk_shell1; nothing where it offers none, or does not
    // answer within `limit`.
    static std::optional<GtkShell> Bind(wl_display* display, std::chrono::milliseconds limit);

    GtkShell(GtkShell&&) = default;
    // Assigned over, the old queue would go before the old shell on it.
    GtkShell& operator=(GtkShell&&) = delete;

    // Tells the compositor that the window of `surface`, a toplevel with a
    // parent, is a modal dialog. mutter places a window as it first maps, so
    // this must come before the surface's first buffer is committed; it is
    // sent at once, in order with everything sent before it.
    void SetModal(wl_surface* surface);

private:
    static void releaseShell(gtk_shell1* shell);

    GtkShell(wl_display* display, WaylandOwned<wl_event_queue, wl_event_queue_destroy> queue,
        WaylandOwned<gtk_shell1, releaseShell> shell);

    wl_display* m_display;
    // Declared first, to go last: nothing may be left on a queue destroyed.
    WaylandOwned<wl_event_queue, wl_event_queue_destroy> m_queue;
    WaylandOwned<gtk_shell1, releaseShell> m_shell;
};
