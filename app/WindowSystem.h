#pragma once

#include <QString>

// The window systems the program knows how to name.
enum class WindowSystem { Wayland, X11, Other };

// The window system behind a Qt platform plugin's name: "wayland" and its
// variants ("wayland-egl", ...), "xcb", or any other.
WindowSystem WindowSystemOf(const QString& platform);

// The one place where the program asks which window system it is on: Qt's
// own answer, the platform plugin it started. Needs the QGuiApplication.
WindowSystem CurrentWindowSystem();
