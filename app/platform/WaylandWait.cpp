/*
 * Waits on a Wayland connection with a deadline, and builds a round trip and a listing of globals
 * on top of that wait. DispatchUntil runs the read loop; listeners called from its dispatching set
 * the flag it watches. RoundTrip watches a flag set by a sync callback, and WaylandGlobals::List
 * sends a registry request and then a RoundTrip, so the map is filled by the time it returns. For
 * a queue other than the default, new objects are made through a display wrapper, which puts their
 * events on that queue from the start.
 */
#include "app/platform/WaylandWait.h"

#include <wayland-client.h>

#include <cerrno>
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

using DisplayWrapper = WaylandOwned<wl_display, releaseWrapper>;

// A wrapper of the display whose new objects come on `queue`, without moving
// the display's own requests; none for the default queue.
std::optional<DisplayWrapper> onQueue(wl_display* display, wl_event_queue* queue)
{
    // Two kinds of nothing: an optional holding a null wrapper means the default queue, an empty
    // optional means the wrapper could not be made.
    DisplayWrapper wrapper;
    if (!queue)
        return wrapper;
    wrapper.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!wrapper)
        return std::nullopt;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue);
    return wrapper;
}

}

bool DispatchUntil(wl_display* display, wl_event_queue* queue, const bool& done, WaylandDeadline deadline)
{
    while (!done) {
        // Preparing fails while the queue still holds events, so these are dispatched first; one
        // of them may already set `done`. Once it succeeds, every path must either read or cancel,
        // or other reading threads would wait for this one.
        while (prepareRead(display, queue) != 0) {
            if (dispatchPending(display, queue) < 0)
                return false;
            if (done)
                return true;
        }
        // Requests have to leave before the wait for their answers. EAGAIN only means the socket
        // is full for now.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        // Rounded up, so that 0.4 ms left polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd readable { wl_display_get_fd(display), POLLIN, 0 };
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        // Reading only sorts events into their queues; the listeners run in the dispatch after it.
        if (wl_display_read_events(display) < 0 || dispatchPending(display, queue) < 0)
            return false;
    }
    return true;
}

bool RoundTrip(wl_display* display, wl_event_queue* queue, WaylandDeadline deadline)
{
    // The answer must come on `queue`.
    const std::optional<DisplayWrapper> wrapper = onQueue(display, queue);
    if (!wrapper)
        return false;
    bool done = false;
    // Declared after `done`, so it is destroyed first: after a timeout, a late answer cannot write
    // to a flag that is gone.
    const WaylandOwned<wl_callback, wl_callback_destroy> sync(wl_display_sync(queue ? wrapper->get() : display));
    wl_callback_add_listener(sync.get(), &callbackListener, &done);
    return DispatchUntil(display, queue, done, deadline);
}

namespace {

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t)
{
    // Where an interface is announced twice, the later name replaces the earlier.
    static_cast<WaylandGlobals::Names*>(data)->insert_or_assign(interface, name);
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) { }

const wl_registry_listener registryListener { onGlobal, onGlobalRemoved };

}

void WaylandGlobals::releaseRegistry(wl_registry* registry) { wl_registry_destroy(registry); }

std::optional<WaylandGlobals> WaylandGlobals::List(wl_display* display, wl_event_queue* queue, WaylandDeadline deadline)
{
    // Made through a wrapper on the queue, so that the registry's events come
    // to the queue from the start; Qt's thread may read them meanwhile, and
    // leaves them there.
    const std::optional<DisplayWrapper> wrapper = onQueue(display, queue);
    if (!wrapper)
        return std::nullopt;
    auto names = std::make_unique<Names>();
    WaylandOwned<wl_registry, releaseRegistry> registry(wl_display_get_registry(queue ? wrapper->get() : display));
    if (!registry)
        return std::nullopt;
    wl_registry_add_listener(registry.get(), &registryListener, names.get());
    // The compositor handles requests in order, so the sync's answer follows the globals announced
    // for the registry.
    if (!RoundTrip(display, queue, deadline))
        return std::nullopt;
    return WaylandGlobals(std::move(registry), std::move(names));
}

WaylandGlobals::WaylandGlobals(WaylandOwned<wl_registry, releaseRegistry> registry, std::unique_ptr<Names> names)
    : m_names(std::move(names))
    , m_registry(std::move(registry))
{
}

void* WaylandGlobals::bind(const wl_interface& interface) const
{
    const auto global = m_names->find(std::string_view(interface.name));
    if (global == m_names->end())
        return nullptr;
    // The new object inherits the registry's queue.
    return wl_registry_bind(m_registry.get(), global->second, &interface, 1);
}
