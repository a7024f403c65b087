#include "app/platform/QtNoise.h"

#include <cstring>

namespace {

// Qt 6.7 and later check, at each repaint, that a window's cached device
// pixel ratio is still the screen's, and warn when it was not: at a
// compositor's fractional scale (Qt 6.8.2 under sway 1.10 at 1.5) that is
// Qt's own bookkeeping, and the picture is drawn exact all the same. A plain
// qWarning, in the category of all of Qt's plain warnings: it can only be
// told by its words.
bool reportsStaleRatio([[maybe_unused]] QtMsgType type, [[maybe_unused]] const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return type == QtWarningMsg && text.startsWith(QLatin1String("The cached device pixel ratio value was stale"));
#else
    return false;
#endif
}

// The program takes no text: what Qt's Wayland text-input support finds
// amiss is about a protocol the window does not use. Qt 6.8.2 under mutter
// 48 warns, when the error dialog closes, that the compositor took the
// text-input focus from a surface already gone.
bool aboutTextInput(QtMsgType type, const QMessageLogContext& context)
{
    return type == QtWarningMsg && context.category
        && std::strcmp(context.category, "qt.qpa.wayland.textinput") == 0;
}

}

bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    return reportsStaleRatio(type, text) || aboutTextInput(type, context);
}
