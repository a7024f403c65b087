#pragma once

#include <QtGlobal>

// What a Qt release does that the program's quirks depend on: each fact is
// a named gate here, written once, and every file that depends on it asks
// the name, never QT_VERSION itself. A fact with no release line (one every
// supported release shares) has no gate; its quirk's header says so. Each
// fact can go with the last supported release for which it holds; the
// quirks that ask it say what they serve, what a user would see without
// them and which test shows it.

// Qt 6.4 hands out its Wayland connection (wl_display) and a window's
// surface only through its platform's native interface,
// QPlatformNativeInterface, a private header (qt6-base-private-dev; the
// build links Qt6::GuiPrivate for it, app/platform/CMakeLists.txt). Qt 6.5
// is the first to hand out the connection through a public interface,
// QNativeInterface::QWaylandApplication, which Qt 6.4 does not have.
// Measured with Qt 6.4.2: its native interface gives out a "wl_display"
// at the first error dialog under sway 1.7 (gdb), and under mutter 43.8 a
// dialog announced modal on it comes up centred over its parent
// (mutter.dialog). Asked by DisplayConnection (the public
// interface), DisplayGuard (which, on Qt 6.4, reads Qt's sentence instead)
// and ModalOnCompositor (the private one).
#define PICTUREDEMO_QT_WAYLAND_HANDLES_PRIVATE (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))

// Qt 6.4 ties its own window decorations, on a compositor that leaves them
// to the window, to a client buffer integration: with none, the window has
// no title bar. Qt 6.5 on draw them in software either way. Measured under
// mutter: Qt 6.4.2 (mutter 43.8) shows a window of 514 × 348, its client
// area alone, without an integration, and decorates it at 520 × 381 with
// one; Qt 6.8.2 (mutter 48) decorates it at 520 × 381 either way. Asked by
// WaylandDecorations.
#define PICTUREDEMO_QT_DECORATIONS_NEED_BUFFER_INTEGRATION (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))

// Qt 6.4 tells a Wayland compositor a dialog's parent, never that the dialog
// is modal; Qt 6.8 says so itself (xdg-dialog). Measured under mutter: a
// dialog of Qt 6.8.2 comes up centred over its parent under mutter 48 with
// nothing of the program's (mutter.dialog on Debian 13); one of Qt 6.4.2,
// under mutter 43.8, only once the program has told mutter. Qt 6.5 to 6.7,
// which no supported system builds with, are not measured. Asked by
// ModalOnCompositor.
#define PICTUREDEMO_QT_LEAVES_MODALITY_UNTOLD (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))

// Qt 6.7 on check at each repaint that a window's cached device pixel ratio
// is still its screen's, and warn when it was stale. Measured: Qt 6.8.2
// warns so at a fractional scale under sway 1.10 (QtNoise.h says when);
// Qt 6.4.2 under sway 1.7 does not (wayland.fractional on Debian 12, where
// this gate is closed, sees nothing on standard error). Qt 6.5 to 6.7,
// which no supported system builds with, are not measured. Asked by
// QtNoise.
#define PICTUREDEMO_QT_WARNS_OF_STALE_RATIO (QT_VERSION >= QT_VERSION_CHECK(6, 7, 0))

// Qt 6.8 and 6.11 note, as their application starts in the C locale (no
// locale variable set at all), that they have switched to C.UTF-8 (Qt 6.8.2:
// window.settings on Debian 13); Qt 6.4.2 switches silently. 6.5 to 6.7,
// which no supported system builds with, are not measured: the gate opens
// after the last release measured silent. Asked by QtNoise.
#define PICTUREDEMO_QT_NOTES_LOCALE_SWITCH (QT_VERSION >= QT_VERSION_CHECK(6, 5, 0))
