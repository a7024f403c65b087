#pragma once

#include <chrono>

// Who draws a window's title bar and border on the Wayland compositor that
// Qt would connect to (WAYLAND_DISPLAY, as libwayland reads it).
//
// Some compositors draw them (sway, KDE's KWin: they offer the
// xdg-decoration protocol and answer "server side"); the others (GNOME's
// mutter, Weston) leave them to the client, and Qt then draws its own.
// That matters to this program because it asks Qt's Wayland plugin for no
// client buffer integration, so that no EGL is loaded, and Qt 6.4 ties its
// own decorations to that integration: with none, a window on mutter has no
// title bar, no border and no close button (measured on Debian 12: Qt 6.4.2
// under mutter 43.8, a window of 514 × 348 where Qt decorates at 520 × 381).
// Qt 6.5 and later draw their decorations in software either way (Qt 6.8.2
// under mutter 48 on Debian 13: 520 × 381 with or without an integration).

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
bool DecoratedWithoutBufferIntegration();
