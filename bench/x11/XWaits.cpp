/*
 * Watches a child program's window over the tool's own X connection. Opening the display selects
 * the root's map events and silences X errors, so it has to come before the child starts.
 * WaitForMap then picks out the child's window by its process id, and WaitForPaint samples that
 * window through PixelsAt, where a failed read is an empty result. The waits measure their
 * deadlines on the steady clock.
 */
#include "XWaits.h"

#include "ChildProgram.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

std::optional<long> WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success)
        return std::nullopt;
    const std::unique_ptr<unsigned char, decltype(&XFree)> owned(data, &XFree);
    if (type != XA_CARDINAL || format != 32 || count != 1)
        return std::nullopt;
    // Xlib hands format 32 data back as an array of long, 8 bytes each on 64-bit Linux, hence the
    // cast to unsigned long.
    return static_cast<long>(*reinterpret_cast<unsigned long*>(data));
}

namespace {

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

}

XConnection OpenDisplayToWatch(const char* tool)
{
    XConnection display(XOpenDisplay(nullptr));
    for (int attempt = 0; !display && attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display.reset(XOpenDisplay(nullptr));
    }
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", tool);
        std::exit(1);
    }
    // Xlib's default handler ends the process on an error; with this one a request about a
    // vanished window merely fails and its caller sees that.
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    // The round trip makes sure the server has taken the event selection before a child can map
    // anything; True drops events already queued.
    XSync(display.get(), True);
    return display;
}

namespace {

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDestroyer>;

// Waits for events until `deadline`, at most 50 ms at a time.
void waitForEvents(Display* display, Clock::time_point deadline)
{
    // poll sees only the socket, not events Xlib has already read, so callers empty the queue with
    // XPending first. The 50 ms cap lets WaitForMap notice an ended child even with seconds left.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return;
    pollfd connection { ConnectionNumber(display), POLLIN, 0 };
    poll(&connection, 1, static_cast<int>(std::min<long long>(left, 50)));
}

}

std::optional<Window> WaitForMap(Display* display, Window root, ChildProgram& child, Clock::duration wait, Clock::time_point* mappedAt)
{
    const auto deadline = Clock::now() + wait;
    while (Clock::now() < deadline && !child.Exited()) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect)
                continue;
            // Read before the round trip that asks whose window it is.
            const auto at = Clock::now();
            // A window that names no process gives nullopt, which equals no pid, so it is passed
            // over.
            if (WindowPid(display, event.xmap.window) == child.Pid()) {
                if (mappedAt)
                    *mappedAt = at;
                return event.xmap.window;
            }
        }
        waitForEvents(display, deadline);
    }
    return std::nullopt;
}

void DrainEvents(Display* display, Clock::duration wait)
{
    const auto deadline = Clock::now() + wait;
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        waitForEvents(display, deadline);
    }
}

std::vector<std::uint32_t> PixelsAt(Display* display, Window window, const XRectangle& area)
{
    const Image image(XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap));
    std::vector<std::uint32_t> pixels;
    if (!image)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < image->height; ++y) {
        // The mask drops the byte above the colour: opaque black, 0xFF000000, becomes 0 and still
        // counts as unpainted in WaitForPaint.
        for (int x = 0; x < image->width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFF));
    }
    return pixels;
}

std::optional<Clock::time_point> WaitForPaint(Display* display, Window window, const XRectangle& area, ChildProgram& child, Clock::duration pause)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && !child.Exited()) {
        const std::vector<std::uint32_t> pixels = PixelsAt(display, window, area);
        // any_of is false for an empty vector, so an unreadable area is simply tried again.
        if (std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return pixel != 0; }))
            return Clock::now();
        std::this_thread::sleep_for(pause);
    }
    return std::nullopt;
}
