#pragma once

#include <QString>

#include <thread>

// Guards the program's start on a display, from before the QApplication is
// made until the program ends. Where no window can be shown it says so in
// the program's own words, one line on standard error, and exits with 1; it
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
//   answers holds it in its first round trip for ever. A bound ends that.
// - The connection breaks before the first window of the program is exposed
//   (a socket that answers with something other than Wayland's protocol
//   breaks while Qt already counts itself connected, sooner or later as its
//   threads run): a display that could not be opened, in the same words.
//   Qt's messages are held until that exposure, so that such a start still
//   says one line.
// - The connection breaks later: "lost the connection to ...", status 1 (Qt
//   would end some of those with 255).
//
// Qt tells of a failed connection only by a warning before it ends the
// process; the guard asks the connection itself then (DisplayConnection).
// Qt 6.4 hands out no Wayland connection, and there the guard reads Qt's
// one sentence for it: the only words of Qt's that it reads.
//
// The platform in use is Qt's own answer (CurrentWindowSystem). Qt's notes
// on its own bookkeeping (QtNoise) and libwayland's own lines
// (LibwaylandLog) are kept from standard error. One per
// process: made in main before the QApplication, kept to the end.
class DisplayGuard {
public:
    // `speaker` starts each line the program writes.
    explicit DisplayGuard(const QString& speaker);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // Qt has created its platform and connected: the QApplication exists.
    void Connected();

    // The program has released all of its own and ends with `status`. On
    // Wayland, where Qt's own teardown of the connection can hang (every Qt
    // release measured), it ends right here; elsewhere it returns, and Qt's
    // teardown runs as usual.
    void Finish(int status);

    // How long Qt may take to connect, in seconds: a sanitized build on a
    // loaded machine connects in well under one.
    static constexpr unsigned connectionLimit = 30;

private:
    // Ends a connection that never answers.
    std::jthread m_bound;
    bool m_ownBufferIntegration { false };
};

