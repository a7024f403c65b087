#pragma once

// A process's memory as the kernel reports it in /proc/PID/status, in KiB.

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

// One figure (VmRSS, VmHWM) of that process, or of this one for pid 0; -1
// when the process or the figure is not there.
inline long StatusKiB(std::string_view field, pid_t pid = 0)
{
    std::ifstream status(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

inline long ResidentKiB(pid_t pid = 0)
{
    return StatusKiB("VmRSS", pid);
}
