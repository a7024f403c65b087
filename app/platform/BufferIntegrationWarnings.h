#pragma once

#include <QtGlobal>

// Qt's warnings about the client buffer integration "none", which the
// program asked for itself.
//
// The program asks Qt's Wayland plugin for no client buffer integration
// (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none, QtEnvironment), so that no EGL
// is loaded. Qt's plugin takes "none" for the name of an integration, finds
// no plugin of that name, and warns so in two lines of its category
// qt.qpa.wayland, at its first question about OpenGL; the window is drawn in
// shared memory all the same, as the program means it to be. The warnings
// are told by when they come, not by their words: Qt loads its integration
// when first asked about OpenGL, and this asks, as soon as Qt has connected,
// with the warnings kept back for the length of that one call.
//
// Serves: Qt 6.4 (Debian 12) on Wayland, wherever the program chose "none"
// itself; a user's own QT_WAYLAND_CLIENT_BUFFER_INTEGRATION is left to Qt,
// warnings and all. Qt 6.8 and 6.11 are not measured here; Qt's loader warns
// for every integration it has no plugin for.
// Without it, measured as a user meets it who sets the variable to "none"
// (the program then leaves Qt's warnings be), under sway 1.7 with Qt 6.4.2:
// every start on Wayland writes Qt's two lines to standard error as the
// window shows, the window itself right:
//   qt.qpa.wayland: Failed to load client buffer integration: "none"
//   qt.qpa.wayland: Available client buffer integrations: QList("wayland-egl")
// Tests: wayland.startup, wayland.dialog and mutter.startup, which see
// nothing on standard error.
// Can go: when no supported Qt warns of the integration "none".
//
// Its one gate: the program chose "none" itself, and Qt is on Wayland.

// Has Qt load its client buffer integration now, with its warnings kept
// back, where `chosenByTheProgram` and Qt is on Wayland; elsewhere does
// nothing. Once Qt has connected: needs the QGuiApplication.
void LoadBufferIntegrationNow(bool chosenByTheProgram);

// Whether a message of Qt's is one of those warnings: a warning of Qt's
// Wayland plugin while that load runs. Safe from any thread.
bool IsBufferIntegrationWarning(QtMsgType type, const QMessageLogContext& context);
