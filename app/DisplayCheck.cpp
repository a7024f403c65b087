#include "app/DisplayCheck.h"

#include <xcb/xcb.h>

DisplayCheck::DisplayCheck(const QByteArray& platform, const QByteArray& display)
{
    // Qt takes X11 unless told otherwise ("xcb" may carry options after it).
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    if (display.isEmpty()) {
        m_problem = QStringLiteral("no X display is set (DISPLAY is empty)");
        return;
    }
    int screen = 0;
    m_connection = xcb_connect(display.constData(), &screen);
    // xcb_connect never returns null: a failed connection is an object in an
    // error state, released like a good one.
    if (xcb_connection_has_error(m_connection) != 0)
        m_problem = QStringLiteral("cannot open the X display %1").arg(QString::fromLocal8Bit(display));
}

DisplayCheck::~DisplayCheck()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::optional<QString> DisplayProblem(const QByteArray& platform, const QByteArray& display)
{
    return DisplayCheck(platform, display).Problem();
}
