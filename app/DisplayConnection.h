#pragma once

#include <QString>

// Watches Qt's connection to the window system, from before the QApplication
// is made until the program ends, and where there is none says so in the
// program's own words: one line on standard error, exit status 1.
//
// - Qt tries its platforms in turn (Wayland where a compositor is named, then
//   X11) and, when none starts, aborts the program (status 134) advising to
//   reinstall it. That abort is a fatal message, and Qt's messages pass
//   through the handler installed here: it names the displays that were tried
//   and ends the program instead. Nothing is tried ahead of Qt, so no display
//   can come or go between a check and Qt's own connection.
// - A socket that accepts the connection and never answers would hold Qt in
//   its first round trip for ever; a bound on the connection ends that.
// - A connection that breaks before the first window is up (a socket that
//   answers with something other than Wayland's protocol breaks while Qt
//   already counts itself connected, sooner or later as its threads run) is
//   a display that could not be opened, said in the same words as above.
//   Qt's messages stay held until then, so that such a start still says one
//   line.
// - A connection lost later, to an X server or a Wayland compositor, ends the
//   program with a line of its own and status 1 (Qt's Wayland plugin would
//   end some of those losses with 255).
//
// It also spares Qt the OpenGL integrations it loads at start and this
// program never uses (it draws with the CPU into shared memory): EGL costs
// about a third of the start-up on Wayland. A user's own setting of
// QT_WAYLAND_CLIENT_BUFFER_INTEGRATION or QT_XCB_GL_INTEGRATION stands.
//
// One per process: made in main before the QApplication, kept to the end.
class DisplayConnection {
public:
    // `speaker` starts each line the program writes.
    explicit DisplayConnection(const QString& speaker);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // Qt has picked its platform and connected: the QApplication exists.
    // What Qt said while it tried platforms that failed before this one is
    // dropped; the rest is passed on as Qt gave it once a window of the
    // program is first on screen (or at the end, if none ever is), as is
    // everything from there on.
    void Connected();

    // The program has released all of its own and ends with `status`. Under
    // Wayland it ends right here, before Qt takes down its connection: Qt
    // 6.4's Wayland plugin can hang for ever in that teardown (its event
    // thread left waiting in wl_display_read_events for a read nobody will
    // make; a third of the closes on a headless sway here), and the
    // compositor frees everything the connection held when it goes.
    // Elsewhere it returns, and Qt's teardown runs as usual.
    void Finish(int status);

    // How long Qt may take to connect, in seconds: a sanitized build on a
    // loaded machine connects in well under one.
    static constexpr unsigned connectionLimit = 30;
};
