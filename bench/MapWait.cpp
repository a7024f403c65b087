// Starts a program on the current X display and reports how long it took
// until its top-level window was mapped and, optionally, until something was
// painted in a rectangle of it (on a server started with a black root, an
// unpainted window shows black); then its resident memory once it has
// settled; optionally clicks into the window and reports the memory
// again, with one pixel of the window read before and after the click to
// show that the click painted something. Needs a display without a window manager, so
// that a map reaches the server as the program asks for it.
//
//   map_wait [--settle MS] [--painted X,Y,W,H] [--click X,Y [--probe X,Y]] -- PROGRAM [ARGUMENT...]
//
// prints one line of name=value pairs.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ChildProgram.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int settleMs { 1000 };
    std::optional<std::pair<int, int>> click;
    std::pair<int, int> probe { 0, 0 };
    std::optional<XRectangle> painted;
    std::vector<char*> command;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: map_wait [--settle MS] [--painted X,Y,W,H] [--click X,Y [--probe X,Y]] -- PROGRAM [ARGUMENT...]\n");
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options options;
    options.command = ReadCommandLine(argc, argv, [&](std::string_view name, const char* value) {
        if (name == "--settle") {
            options.settleMs = std::atoi(value);
        } else if (name == "--painted") {
            options.painted = ParseRectangle(value);
            if (!options.painted)
                usage();
        } else if (name == "--click" || name == "--probe") {
            int x = 0;
            int y = 0;
            if (std::sscanf(value, "%d,%d", &x, &y) != 2)
                usage();
            if (name == "--click")
                options.click = std::pair { x, y };
            else
                options.probe = { x, y };
        } else {
            return false;
        }
        return true;
    });
    if (options.command.empty())
        usage();
    return options;
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Handles events for up to `wait`; returns the first top-level window of
// that process to be mapped, if one is.
std::optional<Window> nextMap(Display* display, Window root, pid_t pid, Clock::duration wait, Clock::time_point* mappedAt)
{
    const auto deadline = Clock::now() + wait;
    while (true) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect)
                continue;
            const auto at = Clock::now();
            if (WindowPid(display, event.xmap.window) == pid) {
                if (mappedAt)
                    *mappedAt = at;
                return event.xmap.window;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd connection { ConnectionNumber(display), POLLIN, 0 };
        poll(&connection, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
}

void settle(Display* display, Window root, int ms)
{
    (void)nextMap(display, root, 0, std::chrono::milliseconds(ms), nullptr);
}

std::string pixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return "none";
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    char text[16];
    std::snprintf(text, sizeof text, "#%06lx", pixel & 0xFFFFFF);
    return text;
}

bool anythingPainted(Display* display, Window window, const XRectangle& area)
{
    XImage* image = XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool painted = false;
    for (int y = 0; y < area.height && !painted; ++y) {
        for (int x = 0; x < area.width && !painted; ++x)
            painted = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return painted;
}

// Polls the area until it is no longer black; a round trip every half
// millisecond is enough resolution and little load on the server.
std::optional<Clock::time_point> firstPaint(Display* display, Window window, const XRectangle& area, ChildProgram& child)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && !child.Exited()) {
        if (anythingPainted(display, window, area))
            return Clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

bool run(char* const* command)
{
    pid_t pid = -1;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    const DisplayConnection display = OpenDisplayWhenReady();
    if (!display) {
        std::fprintf(stderr, "map_wait: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    XSync(display.get(), True);

    const auto started = Clock::now();
    ChildProgram child(options.command.data());
    Clock::time_point mappedAt;
    std::optional<Window> window;
    while (!window && !child.Exited() && Clock::now() - started < std::chrono::seconds(30))
        window = nextMap(display.get(), root, child.Pid(), std::chrono::milliseconds(100), &mappedAt);
    if (!window) {
        std::fprintf(stderr, "map_wait: %s mapped no window\n", options.command[0]);
        return 1;
    }
    const double mapMs = std::chrono::duration<double, std::milli>(mappedAt - started).count();
    std::printf("map_ms=%.3f", mapMs);
    if (options.painted) {
        const auto paintedAt = firstPaint(display.get(), *window, *options.painted, child);
        if (paintedAt)
            std::printf(" paint_ms=%.3f", std::chrono::duration<double, std::milli>(*paintedAt - started).count());
        else
            std::printf(" paint_ms=none");
    }

    settle(display.get(), root, options.settleMs);
    std::printf(" rss_started_kib=%ld", residentKiB(child.Pid()));

    if (options.click) {
        const auto [x, y] = *options.click;
        const auto [probeX, probeY] = options.probe;
        const std::string before = pixelAt(display.get(), *window, probeX, probeY);
        const std::string windowId = std::to_string(*window);
        const std::string xs = std::to_string(x);
        const std::string ys = std::to_string(y);
        std::vector<const char*> click { "xdotool", "mousemove", "--sync", "--window", windowId.c_str(), xs.c_str(),
            ys.c_str(), "click", "1", nullptr };
        if (!run(const_cast<char* const*>(click.data()))) {
            std::fprintf(stderr, "\nmap_wait: xdotool failed\n");
            return 1;
        }
        settle(display.get(), root, options.settleMs);
        const std::string after = pixelAt(display.get(), *window, probeX, probeY);
        std::printf(" rss_pressed_kib=%ld pixel_before=%s pixel_after=%s", residentKiB(child.Pid()), before.c_str(), after.c_str());
    }
    std::printf("\n");
    return 0;
}
