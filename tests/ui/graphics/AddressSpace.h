#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

// Caps the process's address space at what it has mapped now and
// `headroomBytes` more, so that the next allocations beyond that fail as
// they would on a machine out of memory. For a forked child only: nothing
// lifts the cap again. AddressSpaceCapWorks is false where a sanitizer
// reserves address space of its own and reports a failed allocation itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceCapWorks = false;
#else
constexpr bool AddressSpaceCapWorks = true;
#endif

inline void CapAddressSpace(rlim_t headroomBytes)
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroomBytes;
    const rlimit addressSpace { limit, limit };
    setrlimit(RLIMIT_AS, &addressSpace);
}
