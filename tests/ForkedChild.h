#pragma once

#include <cstdio>
#include <functional>
#include <optional>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// How a forked child ended: by exiting with `status`, or killed by the signal
// `status`; and its peak resident memory, in KiB.
struct ChildEnd {
    bool exited { false };
    int status { 0 };
    long peakKiB { 0 };
};

// Why a test cannot run its body in a forked child here, or nullptr where it
// can. Windows has no fork: no child starts with the test's own state.
inline constexpr const char* WhyNoForkedChild =
#if defined(_WIN32)
    "Windows has no fork(), by which a child starts with the test's own state";
#else
    nullptr;
#endif

// Runs `body` in a forked child, which ends with what it returns, so that a
// crash or a cap on its memory ends the child and not the test program;
// nothing where the child could not be made (see WhyNoForkedChild).
inline std::optional<ChildEnd> RunInForkedChild([[maybe_unused]] const std::function<int()>& body)
{
#if defined(_WIN32)
    return std::nullopt;
#else
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == -1)
        return std::nullopt;
    if (child == 0)
        _exit(body());
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child)
        return std::nullopt;
    const bool exited = WIFEXITED(status);
    return ChildEnd { exited, exited ? WEXITSTATUS(status) : WTERMSIG(status), usage.ru_maxrss };
#endif
}
