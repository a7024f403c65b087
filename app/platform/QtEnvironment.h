#pragma once

#include "app/platform/PlatformChoice.h"

// What the program asks of Qt through the environment, before Qt reads it.
//
// Serves: every Qt release, on X11 and Wayland: the program draws with the
// CPU into shared memory and never uses OpenGL, and Qt would load EGL or
// GLX, and with them the drivers of a GPU, for a window that never asks.
// Without it: EGL costs about a third of the start-up on Wayland; under
// mutter 43.8 with Qt 6.4, the first frame came after 412 ms with EGL where
// it comes after 226 ms without, and the process took 89 MiB resident
// against 32 MiB (medians of 21 starts, bench/run's way).
// Tests: bench/run (the start-up beside a bare Qt window, which loads EGL);
// mutter.startup for the exception on Qt 6.4 (WaylandDecorations).
// Can go: when Qt loads no OpenGL until a window asks for it.
//
// What it sets:
// - QT_ENABLE_HIGHDPI_SCALING=0: the window scales its own layout
//   (core/QtScaling.h). Not a quirk, the program's own design.
// - QT_XCB_GL_INTEGRATION=none, where the user has not set it: no GLX or EGL
//   on X11.
// - QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none, where the user has not set
//   it: no EGL on Wayland, unless Qt 6.4 would then leave the window
//   undecorated (WaylandDecorations), which on Qt 6.4 may take a probe of
//   the compositor of up to 2 s.
struct QtEnvironment {
    // Whether the program chose Wayland's client buffer integration ("none")
    // itself, so that Qt's warning that it found no such integration is
    // known for what the program asked (BufferIntegrationWarnings).
    bool bufferIntegrationOff { false };
};

QtEnvironment PrepareEnvironmentForQt(const PlatformChoice& choice);
