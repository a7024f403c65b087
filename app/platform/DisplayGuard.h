#pragma once

#include "app/platform/PlatformChoice.h"
#include "app/platform/QtEnvironment.h"

#include <thread>

// Guards the program's start on a display, from before the QApplication is
// made until the program ends. Where no window can be shown, or the display
// is lost, it ends the program with one line of the program's own (their
// words and the status: the manual page, packaging/PictureDemo.1). It
// decides that from what Qt does, not from the wording of Qt's messages (one
// exception, below):
//
// - Qt fails to create any platform: its fatal message, caught to name what
//   was tried instead of Qt's abort (134) and its advice to reinstall. What
//   each attempt came to is asked of Qt's plugin loader (PlatformPlugins): a
//   plugin that is not installed, one that cannot be loaded (with the
//   loader's reason, such as a missing libxcb-cursor.so.0), or one that
//   loaded and could not open its display.
// - Qt does not come back from connecting: a socket that accepts and never
//   answers holds it in its first round trip for ever, and Qt never goes on
//   to the next platform, an X display that DISPLAY names included (Qt
//   6.4.2 beside a running Xvfb). A bound ends that.
// - The connection breaks before the first window of the program is exposed
//   (a socket that answers with something other than Wayland's protocol
//   breaks while Qt already counts itself connected, sooner or later as its
//   threads run): a display that could not be opened, as the others.
//   Qt's messages are held until that exposure, so that such a start still
//   says one line.
// - The connection breaks later: a display lost (Qt would end some of
//   those with status 255). A write that finds the connection broken first
//   raises SIGPIPE, which would kill the program before Qt reads the break
//   (seen once under X11: Xvfb ended while the error dialog was up, the
//   sanitized build killed by signal 13); the guard ignores SIGPIPE, so that
//   the write fails and the break is read as any other. The program writes
//   to no other pipe or socket whose end could go.
//
// Qt tells of a failed connection only by a warning before it ends the
// process; the guard asks the connection itself then (DisplayConnection),
// through Qt's public interfaces. Qt 6.4 has no public one for its Wayland
// connection (QtReleases.h), and there the guard reads Qt's one sentence
// for it: the only words of Qt's that it reads.
//
// Serves: every Qt release from 6.4, on X11 and Wayland.
// Without it: no display, or a platform plugin that cannot load, ends in
// Qt's abort, status 134, and its advice to reinstall the application; a
// socket that never answers holds the program for ever; a broken connection
// ends with Qt's own lines and, for some, status 255 (Qt 6.4.2 and 6.8.2;
// window.display and wayland.display make each case).
// Tests: tests/app/platform/DisplayNamesTest.cpp (the words);
// window.display, wayland.display and mutter.display (the program).
// Can go: when Qt names the display it could not open, bounds its first
// round trip and ends with a status of its own.
//
// Qt's notes on its own bookkeeping (QtNoise) and its warnings about the
// client buffer integration the program chose (BufferIntegrationWarnings)
// are kept from standard error here too. One per process: made in main before the QApplication, kept to
// the end.
class DisplayGuard {
public:
    // Installs a Qt message handler and logging filter in front of Qt's, for
    // the whole run, and starts the bound's thread, which ends at
    // Connected. `choice` names what Qt will try; `environment` tells what
    // the program asked of Qt.
    [[nodiscard]] static DisplayGuard Watch(const PlatformChoice& choice, const QtEnvironment& environment);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // Qt has created its platform and connected: the QApplication exists.
    void Connected();

    // The program has released all of its own and ends with `status`. On
    // Wayland it ends right here, before Qt's teardown of the connection
    // (WaylandTeardown); elsewhere it returns, and Qt's teardown runs as
    // usual.
    void Finish(int status);

    // How long Qt may take to connect, in seconds: a sanitized build on a
    // loaded machine connects in well under one.
    static constexpr unsigned connectionLimit = 30;

private:
    DisplayGuard(const PlatformChoice& choice, const QtEnvironment& environment);

    // Ends a connection that never answers.
    std::jthread m_bound;
    bool m_ownBufferIntegration { false };
};
