#pragma once

// The X display as the timing tools (map_wait, press_wait) watch it: their
// connection, whose a window is, and the waits for a window to be mapped and
// painted. They need a display without a window manager, so that a map
// reaches the server as the program asks for it.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ChildProgram;

using Clock = std::chrono::steady_clock;

struct XDisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using XConnection = std::unique_ptr<Display, XDisplayCloser>;

// The display DISPLAY names, ready for the waits below: the root's maps
// watched, and X errors ignored, since windows can vanish between an event
// and a request about them. Waits up to 5 s for a server that is just
// starting and refuses the first attempts; when it never answers, ends the
// tool, saying so in its name.
XConnection OpenDisplayToWatch(const char* tool);

// The process a window names as its own (_NET_WM_PID), if it names one.
std::optional<long> WindowPid(Display* display, Window window);

// Handles the root's events (SubstructureNotifyMask selected) until the child
// maps a top-level window, `wait` is up or the child has ended. mappedAt,
// when given, is when the map event was read.
std::optional<Window> WaitForMap(Display* display, Window root, ChildProgram& child, Clock::duration wait,
    Clock::time_point* mappedAt = nullptr);

// Handles and drops events for that long: the program is left to settle.
void DrainEvents(Display* display, Clock::duration wait);

// The area's pixels, 0xRRGGBB, rows top first; empty when it cannot be read.
std::vector<std::uint32_t> PixelsAt(Display* display, Window window, const XRectangle& area);

// Reads the area every `pause` until it is no longer black (on a server
// started with a black root, an unpainted window shows black), for up to
// 10 s; when it was first seen painted.
std::optional<Clock::time_point> WaitForPaint(Display* display, Window window, const XRectangle& area, ChildProgram& child,
    Clock::duration pause);
