#pragma once

#include <chrono>

struct wl_display;
struct wl_event_queue;

// Waits for a Wayland compositor's answers, to a deadline: libwayland's own
// waits (wl_display_roundtrip and its kin) wait for ever on a compositor that
// never answers.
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
