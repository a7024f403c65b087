#pragma once

#include <QString>

// The window systems the program knows how to name, and which one it is on.
//
// Serves: the quirks here that differ between X11 and Wayland, and the
// error dialog's owner (app/TApplication), which only Wayland requires.
// Without it: each would read Qt's platform name in its own way.
// Tests: tests/app/platform/WindowSystemTest.cpp (which names are whose).
// Can go: with the last of its users.
enum class WindowSystem { Wayland, X11, Other };

// The window system behind a Qt platform plugin's name: "wayland" and its
// variants ("wayland-egl", ...), "xcb", or any other.
WindowSystem WindowSystemOf(const QString& platform);

// The one place where the program asks which window system it is on: Qt's
// own answer, the platform plugin it started. Needs the QGuiApplication.
WindowSystem CurrentWindowSystem();
