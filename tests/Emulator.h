#pragma once

// The command this build's test programs run through on the build machine
// (CMAKE_CROSSCOMPILING_EMULATOR, e.g. qemu-s390x), word by word; none where
// they run natively. tests/CMakeLists.txt gives PICTUREDEMO_EMULATOR as the
// words, each a string followed by a comma.

#ifndef PICTUREDEMO_EMULATOR
#define PICTUREDEMO_EMULATOR
#endif

inline constexpr const char* TestEmulator[] = { PICTUREDEMO_EMULATOR nullptr };

// The emulator's program, or nullptr where the tests run natively.
inline constexpr const char* TestEmulatorName = TestEmulator[0];
