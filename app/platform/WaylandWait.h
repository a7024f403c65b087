#pragma once

#include "app/platform/WaylandOwned.h"

#include <wayland-client-core.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct wl_registry;

// Asks a Wayland compositor and waits for its answers, to a deadline: the
// one helper of the program's own Wayland requests.
//
// Serves: Qt 6.4, through the two quirks that ask the compositor anything
// (WaylandDecorations, and GtkShell for ModalOnCompositor).
// Without it: libwayland's own waits (wl_display_roundtrip and its kin) wait
// for ever on a compositor that never answers, and the program's start or
// its error dialog with them.
// Tests: Probe.SilentSocketEndsAtTheBound and Probe.ModeNeverSentEndsAtTheBound
// (tests/app/platform/WaylandDecorationsTest.cpp),
// GtkShell.SilentCompositorEndsAtTheBound (GtkShellTest.cpp).
// Can go: with those two quirks, when Qt 6.4 is no longer supported.
//
// Another thread may read the same connection meanwhile, as Qt's Wayland
// thread reads Qt's: libwayland's reading protocol lets each reader wake,
// and only `queue` is dispatched here; events for other queues are left to
// whoever dispatches them.

using WaylandDeadline = std::chrono::steady_clock::time_point;

// Dispatches the events of `queue` (null: the connection's default queue)
// until `done` holds; false once the connection fails or the deadline passes.
bool DispatchUntil(wl_display* display, wl_event_queue* queue, const bool& done, WaylandDeadline deadline);

// Until the compositor has answered every request sent before this, its
// answers to objects of `queue` (null: the default queue) dispatched; false
// once the connection fails or the deadline passes.
bool RoundTrip(wl_display* display, wl_event_queue* queue, WaylandDeadline deadline);

// The globals a compositor offers, listed through a registry of its own
// whose events come on `queue` (null: the default queue).
class WaylandGlobals {
public:
    // Each global's name, by its interface's.
    using Names = std::map<std::string, std::uint32_t, std::less<>>;

    // Nothing where the compositor does not answer by the deadline.
    static std::optional<WaylandGlobals> List(wl_display* display, wl_event_queue* queue, WaylandDeadline deadline);

    // The global of `interface`, bound at version 1 (the only version whose
    // events the program declares: libwayland breaks a whole connection on
    // an event it cannot decode), on the registry's queue; null where the
    // compositor offers none.
    template <typename T>
    T* Bind(const wl_interface& interface) const
    {
        return static_cast<T*>(bind(interface));
    }

private:
    static void releaseRegistry(wl_registry* registry);

    WaylandGlobals(WaylandOwned<wl_registry, releaseRegistry> registry, std::unique_ptr<Names> names);
    void* bind(const wl_interface& interface) const;

    // The names' address is the registry listener's, and stays put on a move.
    std::unique_ptr<Names> m_names;
    WaylandOwned<wl_registry, releaseRegistry> m_registry;
};
