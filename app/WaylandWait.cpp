/*
 * Waits on a Wayland connection with poll, so that a deadline can end the wait. DispatchUntil
 * alternates between dispatching what is queued and reading the socket until a listener sets the
 * caller's flag. RoundTrip builds on it, with a sync callback as that listener.
 */
#include "app/WaylandWait.h"

#include "app/WaylandOwned.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <poll.h>

namespace {

// libwayland names the default queue only by leaving it out.
int prepareRead(wl_display* display, wl_event_queue* queue)
{
    return queue ? wl_display_prepare_read_queue(display, queue) : wl_display_prepare_read(display);
}

int dispatchPending(wl_display* display, wl_event_queue* queue)
{
    return queue ? wl_display_dispatch_queue_pending(display, queue) : wl_display_dispatch_pending(display);
}

void onDone(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

const wl_callback_listener callbackListener { onDone };

void releaseWrapper(wl_display* wrapper) { wl_proxy_wrapper_destroy(wrapper); }

}

bool DispatchUntil(wl_display* display, wl_event_queue* queue, const bool& done, WaylandDeadline deadline)
{
    while (!done) {
        // Non-zero means the queue still holds events: they are dispatched first, since one of
        // them may set `done` and polling would then wait for nothing new.
        while (prepareRead(display, queue) != 0) {
            if (dispatchPending(display, queue) < 0)
                return false;
            if (done)
                return true;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            // A prepared read must be either read or cancelled, or other threads reading this
            // connection would wait on it.
            wl_display_cancel_read(display);
            return false;
        }
        // Rounded up: 0.4 ms left polls for 1 ms, where truncation would give 0 and count as
        // expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd readable { wl_display_get_fd(display), POLLIN, 0 };
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || dispatchPending(display, queue) < 0)
            return false;
    }
    return true;
}

bool RoundTrip(wl_display* display, wl_event_queue* queue, WaylandDeadline deadline)
{
    // The answer must come on `queue`: a wrapper of the display on it makes
    // the callback there, without moving the display's own requests.
    WaylandOwned<wl_display, releaseWrapper> wrapper;
    if (queue) {
        wrapper.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
        if (!wrapper)
            return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue);
    }
    bool done = false;
    // Declared after `done` and the wrapper, so destroyed before them: after a timeout, a late
    // answer finds no callback that could write to the dead flag.
    const WaylandOwned<wl_callback, wl_callback_destroy> sync(wl_display_sync(queue ? wrapper.get() : display));
    wl_callback_add_listener(sync.get(), &callbackListener, &done);
    return DispatchUntil(display, queue, done, deadline);
}
