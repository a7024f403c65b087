#include "app/platform/WaylandTeardown.h"

#include "app/platform/WindowSystem.h"

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void EndBeforeQtsWaylandTeardown(int status)
{
    if (CurrentWindowSystem() != WindowSystem::Wayland)
        return;
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check would otherwise run at exit, which this skips; all that
    // Qt still holds is reachable from here.
    __lsan_do_leak_check();
#endif
    _exit(status);
}
