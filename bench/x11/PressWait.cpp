// Press to pixels as a person feels it: starts a program on the current X
// display, waits until its window is mapped and its button painted, makes
// the window the active one with the pointer on the button and leaves the
// program to settle, then clicks the button through XTEST (the server takes
// the click as if from the mouse) and polls a small rectangle of the picture
// area until its pixels change, with a pause of --poll-us (default 100)
// between reads. Needs a display without a window manager,
// as map_wait does.
//
//   press_wait [--settle MS] [--poll-us US] --button X,Y,W,H --probe X,Y,W,H -- PROGRAM [ARGUMENT...]
//
// Coordinates are the window's. Prints one line of name=value pairs:
// press_ms, from just before the button's press and release are sent to the
// first poll that saw the probe's pixels change; polls, how many reads that
// took; stable, whether the pixels first seen changed were still the ones
// shown a settle later (a first change that was not yet the picture says
// "no"); probe, a digest of those final pixels, so that two programs can be
// shown to have drawn the same; pressed_at_ns, the steady clock's reading
// at the press (CLOCK_MONOTONIC on Linux), to line a trace of the program up
// against.
//
// One press per start: the program shows the same picture at every press, so
// a second press on the same window changes no pixel there is to see.

#include "ChildProgram.h"
#include "ToolCommandLine.h"
#include "XWaits.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Options {
    int settleMs { 500 };
    int pollUs { 100 };
    std::optional<XRectangle> button;
    std::optional<XRectangle> probe;
    std::vector<char*> command;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
        "usage: press_wait [--settle MS] [--poll-us US] --button X,Y,W,H --probe X,Y,W,H -- PROGRAM [ARGUMENT...]\n");
    std::exit(2);
}

XRectangle rectangle(const char* text)
{
    const std::optional<XRectangle> parsed = ParseRectangle(text);
    if (!parsed)
        usage();
    return *parsed;
}

Options parse(int argc, char** argv)
{
    Options options;
    options.command = ReadCommandLine(argc, argv, [&](std::string_view name, const char* value) {
        if (name == "--settle")
            options.settleMs = std::atoi(value);
        else if (name == "--poll-us")
            options.pollUs = std::atoi(value);
        else if (name == "--button")
            options.button = rectangle(value);
        else if (name == "--probe")
            options.probe = rectangle(value);
        else
            return false;
        return true;
    });
    if (options.command.empty() || !options.button || !options.probe)
        usage();
    return options;
}

// FNV-1a over the pixels: equal digests, equal pictures in the probe.
std::uint64_t digest(const std::vector<std::uint32_t>& pixels)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::uint32_t pixel : pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFF;
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    const XConnection display = OpenDisplayToWatch("press_wait");
    Display* x = display.get();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(x, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "press_wait: the display has no XTEST extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(x);

    ChildProgram child(options.command.data());
    const std::optional<Window> window = WaitForMap(x, root, child, std::chrono::seconds(30));
    if (!window) {
        std::fprintf(stderr, "press_wait: %s mapped no window\n", options.command[0]);
        return 1;
    }
    if (!WaitForPaint(x, *window, *options.button, child, std::chrono::milliseconds(1))) {
        std::fprintf(stderr, "press_wait: %s never painted its button\n", options.command[0]);
        return 1;
    }

    // The window is made the active one and the pointer put onto the button
    // first, and the program left to draw both, so that only the click is
    // timed: a person clicks a window that is already active, and with no
    // window manager a click on an inactive one makes Qt ask for the focus,
    // whose arrival repaints the window during the press or after it,
    // however the race falls.
    XSetInputFocus(x, *window, RevertToParent, CurrentTime);
    int rootX = 0;
    int rootY = 0;
    Window unused = None;
    const XRectangle& button = *options.button;
    XTranslateCoordinates(x, *window, root, button.x + button.width / 2, button.y + button.height / 2, &rootX, &rootY, &unused);
    XTestFakeMotionEvent(x, DefaultScreen(x), rootX, rootY, CurrentTime);
    XSync(x, False);
    DrainEvents(x, std::chrono::milliseconds(options.settleMs));

    const XRectangle& probe = *options.probe;
    const std::vector<std::uint32_t> before = PixelsAt(x, *window, probe);
    if (before.empty()) {
        std::fprintf(stderr, "press_wait: the probe cannot be read\n");
        return 1;
    }
    const auto pause = std::chrono::microseconds(options.pollUs);
    const auto pressed = Clock::now();
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    std::optional<Clock::time_point> changedAt;
    std::vector<std::uint32_t> changed;
    long polls = 0;
    const auto deadline = pressed + std::chrono::seconds(10);
    while (Clock::now() < deadline && !child.Exited()) {
        std::vector<std::uint32_t> now = PixelsAt(x, *window, probe);
        ++polls;
        if (!now.empty() && now != before) {
            changedAt = Clock::now();
            changed = std::move(now);
            break;
        }
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
    if (!changedAt) {
        std::printf("press_ms=none polls=%ld\n", polls);
        return 0;
    }
    DrainEvents(x, std::chrono::milliseconds(options.settleMs));
    const std::vector<std::uint32_t> settled = PixelsAt(x, *window, probe);
    std::printf("press_ms=%.3f polls=%ld stable=%s probe=%016llx pressed_at_ns=%lld\n",
        std::chrono::duration<double, std::milli>(*changedAt - pressed).count(), polls, settled == changed ? "yes" : "no",
        static_cast<unsigned long long>(digest(settled)),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(pressed.time_since_epoch()).count()));
    return 0;
}
