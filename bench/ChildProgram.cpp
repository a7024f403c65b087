/*
 * Runs a program as a child process and gives the X11 tools their shared helpers for the display,
 * window properties and command lines. The child is spawned in the constructor, polled through
 * Exited, and reaped either there or in the destructor, with m_exited recording that its pid is
 * used up.
 */
#include "ChildProgram.h"

#include <X11/Xatom.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

extern char** environ;

ChildProgram::ChildProgram(char* const* command)
{
    if (posix_spawnp(&m_pid, command[0], nullptr, nullptr, command, environ) != 0) {
        std::perror(command[0]);
        std::exit(1);
    }
}

ChildProgram::~ChildProgram()
{
    // A reaped pid may already belong to another process, so it is never signalled.
    if (m_pid <= 0 || Exited())
        return;
    // SIGTERM first, with up to 5 s to end; SIGKILL cannot be ignored, so the blocking wait after
    // it is for a process already ending.
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Exited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Exited()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProgram::Exited()
{
    if (m_exited)
        return true;
    int status = 0;
    // waitpid yields the pid just once, when it reaps the child; while the child runs, WNOHANG
    // makes it return 0.
    m_exited = waitpid(m_pid, &status, WNOHANG) == m_pid;
    return m_exited;
}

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
    // A window without the property comes back as Success with type None, so the type has to be
    // checked too.
    if (type != XA_CARDINAL || format != 32 || count != 1)
        return std::nullopt;
    // Xlib hands out format 32 items as longs, even where a long has 64 bits.
    return static_cast<long>(*reinterpret_cast<unsigned long*>(data));
}

int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

DisplayConnection OpenDisplayWhenReady()
{
    DisplayConnection display(XOpenDisplay(nullptr));
    for (int attempt = 0; !display && attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display.reset(XOpenDisplay(nullptr));
    }
    return display;
}

std::vector<char*> ReadCommandLine(int argc, char** argv, const std::function<bool(std::string_view, const char*)>& option)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--") {
            ++i;
            break;
        }
        // Options go in pairs: in "--settle 500 -- prog", 500 is consumed with its name, "--" is
        // met at index 3 and the command starts at 4.
        if (i + 1 >= argc || !option(name, argv[i + 1]))
            return {};
        ++i;
    }
    std::vector<char*> command(argv + i, argv + argc);
    if (!command.empty())
        command.push_back(nullptr);
    return command;
}

std::optional<XRectangle> ParseRectangle(const char* text)
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // Only the size is checked; x and y may be negative.
    if (std::sscanf(text, "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        return std::nullopt;
    return XRectangle { static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w), static_cast<unsigned short>(h) };
}
