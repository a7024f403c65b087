#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Why Qt could not open its window system here, said in the program's own
// words; nothing when it can, or when a platform other than X11 is asked for.
// `platform` and `display` are what QT_QPA_PLATFORM and DISPLAY hold.
//
// Qt answers a display it cannot open with a fatal error: it aborts the
// program (status 134) advising to reinstall it. So the program tries the
// display first, with xcb, the library Qt's own X11 platform connects with,
// and on the same terms: the same DISPLAY, the same authority file.
std::optional<QString> DisplayProblem(const QByteArray& platform, const QByteArray& display);
