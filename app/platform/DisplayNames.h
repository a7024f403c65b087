#pragma once

#include "app/platform/PlatformChoice.h"

#include <QString>

#include <vector>

// The program's words for a display that could not be opened or was lost,
// for the guard's one line. Part of the display guard, whose header
// (DisplayGuard.h) says what it serves and when it can go.

// One platform Qt tried and could not start, and how far it got.
struct PlatformAttempt {
    enum class Outcome {
        NotInstalled, // no plugin of that name
        NotLoaded,    // its plugin is there and cannot be loaded
        NotStarted,   // its plugin loaded and could not open its display
    };
    QString platform;
    Outcome outcome;
    QString reason; // NotLoaded: what the loader said
};

// How the program names an attempt on a display that failed: "cannot open
// the Wayland display wayland-9", "no X display is set", ...
QString FailedPlatform(const QString& platform, const DisplayEnvironment& environment);

// The one line saying why no platform started, naming each attempt in the
// order Qt made them.
QString NoPlatformStarted(const DisplayEnvironment& environment, const std::vector<PlatformAttempt>& attempts);

// The display that the platform in use talks to, for the report of its loss:
// "the Wayland display wayland-1", "the X display :0".
QString ConnectedDisplay(const QString& platform, const DisplayEnvironment& environment);
