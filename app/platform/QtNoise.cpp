#include "app/platform/QtNoise.h"

#include "app/platform/QtReleases.h"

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
#if PICTUREDEMO_QT_WARNS_OF_STALE_RATIO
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

// Started where XDG_RUNTIME_DIR is not set, Qt makes a runtime folder of its
// own and says which: the program keeps nothing there. Any other complaint
// about that folder (its owner, its permissions) is the user's to act on, and
// passes. A plain qWarning: it can only be told by its words.
bool defaultsRuntimeFolder(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

// Started in the C locale, with no locale variable set at all, Qt switches
// its text encoding to C.UTF-8, as every release does, and from Qt 6.8 on
// (at the latest) says so.
// Where Qt fails to switch it says that instead, in other words, which pass.
bool notesSwitchFromC([[maybe_unused]] QtMsgType type, [[maybe_unused]] const QString& text)
{
#if PICTUREDEMO_QT_NOTES_LOCALE_SWITCH
    return type == QtWarningMsg && text.startsWith(QLatin1String("Detected locale \"C\""))
        && text.contains(QLatin1String("has switched to"));
#else
    return false;
#endif
}

}

bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    return reportsStaleRatio(type, text) || aboutTextInput(type, context) || defaultsRuntimeFolder(type, text)
        || notesSwitchFromC(type, text);
}
