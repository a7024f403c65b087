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

#include "ChildProgram.h"
#include "ToolCommandLine.h"
#include "XWaits.h"
#include "testkit/ProcessMemory.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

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

std::string pixelAt(Display* display, Window window, int x, int y)
{
    const std::vector<std::uint32_t> pixel = PixelsAt(display, window, XRectangle { static_cast<short>(x), static_cast<short>(y), 1, 1 });
    if (pixel.empty())
        return "none";
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(pixel[0]));
    return text;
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
    const XConnection display = OpenDisplayToWatch("map_wait");
    const Window root = DefaultRootWindow(display.get());

    const auto started = Clock::now();
    ChildProgram child(options.command.data());
    Clock::time_point mappedAt;
    const std::optional<Window> window = WaitForMap(display.get(), root, child, std::chrono::seconds(30), &mappedAt);
    if (!window) {
        std::fprintf(stderr, "map_wait: %s mapped no window\n", options.command[0]);
        return 1;
    }
    const double mapMs = std::chrono::duration<double, std::milli>(mappedAt - started).count();
    std::printf("map_ms=%.3f", mapMs);
    if (options.painted) {
        // A round trip every half millisecond is enough resolution and
        // little load on the server.
        const auto paintedAt = WaitForPaint(display.get(), *window, *options.painted, child, std::chrono::microseconds(500));
        if (paintedAt)
            std::printf(" paint_ms=%.3f", std::chrono::duration<double, std::milli>(*paintedAt - started).count());
        else
            std::printf(" paint_ms=none");
    }

    DrainEvents(display.get(), std::chrono::milliseconds(options.settleMs));
    std::printf(" rss_started_kib=%ld", ResidentKiB(child.Pid()));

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
        DrainEvents(display.get(), std::chrono::milliseconds(options.settleMs));
        const std::string after = pixelAt(display.get(), *window, probeX, probeY);
        std::printf(" rss_pressed_kib=%ld pixel_before=%s pixel_after=%s", ResidentKiB(child.Pid()), before.c_str(), after.c_str());
    }
    std::printf("\n");
    return 0;
}
