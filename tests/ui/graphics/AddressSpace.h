#pragma once

#include "tests/Emulator.h"
#include "tests/ForkedChild.h"

#include <cstddef>
#include <fstream>
#include <string>

// Caps the process's address space at what it has mapped now and
// `headroomBytes` more, so that the next allocations beyond that fail as
// they would on a machine out of memory. For a forked child only: nothing
// lifts the cap again.
//
// WhyNoAddressSpaceCap() says why a cap means nothing in this build, or is
// empty where it works: a sanitizer reserves address space of its own and
// reports a failed allocation itself, and under a user-mode emulator the cap
// limits the emulator's own address space, in which it keeps the emulated
// program's memory its own way, not the program's allocations. Where no
// forked child can be made, there is no process to cap.
inline std::string WhyNoAddressSpaceCap()
{
#if defined(__SANITIZE_ADDRESS__)
    return "AddressSanitizer reports a failed allocation itself, before the program sees it";
#else
    if (WhyNoForkedChild)
        return WhyNoForkedChild;
    if (TestEmulatorName)
        return std::string("under the emulator ") + TestEmulatorName
            + ", an address-space cap limits the emulator, not the emulated program's allocations";
    return {};
#endif
}

inline void CapAddressSpace([[maybe_unused]] std::size_t headroomBytes)
{
#if !defined(_WIN32) // where WhyNoAddressSpaceCap() says nothing
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroomBytes;
    const rlimit addressSpace { limit, limit };
    setrlimit(RLIMIT_AS, &addressSpace);
#endif
}
