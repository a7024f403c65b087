#include "app/DisplayCheck.h"

#include <xcb/xcb.h>

std::optional<QString> DisplayProblem(const QByteArray& platform, const QByteArray& display)
{
    // Qt takes X11 unless told otherwise ("xcb" may carry options after it).
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    if (display.isEmpty())
        return QStringLiteral("no X display is set (DISPLAY is empty)");
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.constData(), &screen);
    // xcb_connect never returns null: a failed connection is an object in an
    // error state, released like a good one.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0)
        return QStringLiteral("cannot open the X display %1").arg(QString::fromLocal8Bit(display));
    return std::nullopt;
}
