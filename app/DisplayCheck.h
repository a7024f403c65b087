#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct xcb_connection_t;

// Why Qt could not open its window system here, said in the program's own
// words; nothing when it can, or when a platform other than X11 is asked for.
// `platform` and `display` are what QT_QPA_PLATFORM and DISPLAY hold.
//
// Qt answers a display it cannot open with a fatal error: it aborts the
// program (status 134) advising to reinstall it. So the program tries the
// display first, with xcb, the library Qt's own X11 platform connects with,
// and on the same terms: the same DISPLAY, the same authority file.
//
// The connection that succeeded stays open for as long as the check lives:
// an X server whose last client leaves resets itself, and a connection made
// while it does (Qt's, right after the check) fails. Keep the check until Qt
// has connected.
class DisplayCheck {
public:
    DisplayCheck(const QByteArray& platform, const QByteArray& display);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    const std::optional<QString>& Problem() const noexcept { return m_problem; }

private:
    std::optional<QString> m_problem;
    xcb_connection_t* m_connection { nullptr };
};

// The check on its own, its connection closed again.
std::optional<QString> DisplayProblem(const QByteArray& platform, const QByteArray& display);
