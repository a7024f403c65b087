#pragma once

#include "app/platform/PlatformChoice.h"

#include <chrono>

// Who draws a window's title bar and border on the Wayland compositor that
// Qt would connect to (WAYLAND_DISPLAY, as libwayland reads it).
//
// Serves: Qt 6.4 (Debian 12) on compositors that leave decorations to the
// window: GNOME's mutter, Weston. sway and KDE's KWin draw them themselves
// (they offer xdg-decoration and answer "server side").
// Without it: the program asks Qt for no client buffer integration, so that
// no EGL is loaded (QtEnvironment), and Qt 6.4 ties its own decorations to
// that integration: with none, a window on mutter has no title bar, no border
// and no close button (Qt 6.4.2 under mutter 43.8; Qt 6.5 and later draw
// their decorations either way: QtReleases.h, measured).
// Tests: tests/app/platform/WaylandDecorationsTest.cpp (the probe against
// compositors of the test's own); mutter.startup (the title bar and its
// close button).
// Can go: when Qt 6.4 is no longer supported.

// Asks the compositor as a window would: it must offer
// zxdg_decoration_manager_v1, and answer a toplevel that asks for
// server-side decorations with server-side decorations. The toplevel is
// never given a buffer, so nothing shows. Anything else — no compositor, one
// that offers no decorations, one that refuses the mode, one that breaks
// the connection or does not answer within `limit` — is false.
bool CompositorDecoratesWindows(std::chrono::milliseconds limit);

// Whether the program may leave Qt without a client buffer integration and
// still have a decorated window: with Qt 6.5 or later always; with Qt 6.4
// only where the compositor decorates. Where Qt will open no Wayland display
// there is nothing to lose, and nothing is asked; a connection handed over
// as a file descriptor (WAYLAND_SOCKET) is Qt's alone to take, and is not
// asked either.
bool DecoratedWithoutBufferIntegration(const PlatformChoice& choice);
