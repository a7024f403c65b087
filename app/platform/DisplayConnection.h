#pragma once

struct wl_display;
struct xcb_connection_t;

// Qt's own connection to its display, asked whether it has failed.
//
// A failed connection is what Qt's platform plugins end the process for,
// right after a plain warning and without returning (Wayland's with
// _exit(-1), X11's with exit(1)). Asking the connection itself, when such a
// warning comes, tells that warning from every other one without reading it.
//
// Part of the display guard, whose header (DisplayGuard.h) says what it
// serves and when it can go.
class DisplayConnection {
public:
    // The QGuiApplication's connection, as Qt's public interfaces hand it
    // out: X11's always; Wayland's from Qt 6.5 (QtReleases.h: Qt 6.4 hands
    // it out only through its private native interface, which this does not
    // ask). Needs the QGuiApplication.
    static DisplayConnection OfApplication();

    // Whether this is a connection that can be asked.
    bool Known() const;

    // Whether it has failed for good; false for one that is not known. Safe
    // from any thread.
    bool Failed() const;

private:
    xcb_connection_t* m_x11 { nullptr };
    int (*m_x11HasError)(xcb_connection_t*) { nullptr };
    wl_display* m_wayland { nullptr };
};
