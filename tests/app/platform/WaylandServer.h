#pragma once

#include <wayland-server.h>

#include <memory>
#include <stop_token>
#include <thread>

// The server side of a test's own Wayland compositor: its display, and a
// thread that handles its clients' requests from Serve() on. Held as the
// last member of the compositor that fills it, so that it stops before the
// rest of the compositor goes.
class WaylandServer {
public:
    WaylandServer() = default;
    // Clients still connected are let go with the display: it does not
    // destroy them itself.
    ~WaylandServer()
    {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
        wl_display_destroy_clients(m_display.get());
    }
    WaylandServer(const WaylandServer&) = delete;
    WaylandServer& operator=(const WaylandServer&) = delete;

    wl_display* Display() const { return m_display.get(); }

    void Serve()
    {
        m_thread = std::jthread([display = m_display.get()](std::stop_token stop) {
            wl_event_loop* loop = wl_display_get_event_loop(display);
            while (!stop.stop_requested()) {
                wl_event_loop_dispatch(loop, 20);
                wl_display_flush_clients(display);
            }
        });
    }

private:
    struct DisplayDestroyer {
        void operator()(wl_display* display) const { wl_display_destroy(display); }
    };

    std::unique_ptr<wl_display, DisplayDestroyer> m_display { wl_display_create() };
    std::jthread m_thread;
};
