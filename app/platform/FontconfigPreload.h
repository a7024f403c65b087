#pragma once

#include <thread>

// Loads fontconfig's configuration and font caches on a thread of its own,
// so that the window's first measuring of its font does not wait for them.
//
// Serves: every Qt release, on X11 and Wayland: start-up speed.
// Without it: Qt asks fontconfig for the fonts only when the window's font
// is first measured, after it has connected to the display, and then reads
// about a dozen configuration files and the caches of every font folder on
// the main thread: 6.7 ms of a start-up of about 60 (Debian 13, Qt 6.8 under
// sway), the largest single step between Qt's connection and the window's
// first frame. Begun before the QApplication is made, that reading runs
// beside Qt's loading of its platform plugin and its connection, which take
// about twice as long.
// Tests: bench/run (the start-up figures); the sanitized suite (the crash
// below, caught by AddressSanitizer when the thread began too early).
// Can go: when Qt reads the font configuration beside its connection itself.
//
// WaitUntilLoaded comes before the program's first use of a font, so that
// Qt finds fontconfig's one configuration made and never starts a second
// beside this thread: at worst it waits for the rest of the reading, which
// it would otherwise have done itself.
//
// fontconfig reads the environment as it starts (where its files and caches
// are), and a variable set meanwhile may move the environment's table and
// free the old one under it: AddressSanitizer caught that crash when this
// thread began before the program had set its own variables. So it starts
// in main once the program has set all it sets, just before the
// QApplication. Qt's start only removes variables (its X11 platform a
// launcher's DESKTOP_STARTUP_ID, libwayland the WAYLAND_SOCKET it has
// taken), which glibc does within the same table, freeing nothing.
class FontconfigPreload {
public:
    // Starts the thread.
    [[nodiscard]] static FontconfigPreload Start();

    // Returns once fontconfig has its configuration; at once after the
    // first call.
    void WaitUntilLoaded();

private:
    FontconfigPreload();

    std::jthread m_thread;
};
