#pragma once

// What the X11 timing tools (map_wait, press_wait) share: the program under
// measure as a child process, and finding its windows on the display.

#include <X11/Xlib.h>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The child process, started from a null-terminated argument list and ended
// and reaped when this goes out of scope.
class ChildProgram {
public:
    explicit ChildProgram(char* const* command);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const noexcept { return m_pid; }
    bool Exited();

private:
    pid_t m_pid { -1 };
    bool m_exited { false };
};

// The process a window names as its own (_NET_WM_PID), if it names one.
std::optional<long> WindowPid(Display* display, Window window);

// Windows can vanish between an event and a request about them; that is no
// reason to stop. An X error handler that ignores every error.
int IgnoreXErrors(Display* display, XErrorEvent* error);

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// The display DISPLAY names, waiting up to 5 s for a server that is just
// starting and refuses the first attempts; null when it never answers.
DisplayConnection OpenDisplayWhenReady();

// The tools' command lines: "--NAME VALUE" options, then "--" and the program
// to start. `option` takes each name with its value and says whether it knows
// it. The command comes back null-terminated, or empty where the line is
// wrong.
std::vector<char*> ReadCommandLine(int argc, char** argv, const std::function<bool(std::string_view, const char*)>& option);

// "X,Y,W,H" with a width and height above zero.
std::optional<XRectangle> ParseRectangle(const char* text);
