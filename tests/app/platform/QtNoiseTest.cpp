/*
 * Checks which of Qt's log messages IsQtNoise picks out to be kept back. Each row gives a
 * message's level, category and text, and names the releases on which it is kept back;
 * expectedKept turns that name into a yes or no for the Qt release this test is built with. One
 * table therefore serves every release, and a row's expected answer may differ between two builds.
 */
#include "app/platform/QtNoise.h"

#include "app/platform/QtReleases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Whether the release under test says the note at all: a note is kept back
// only on the releases that say it, so that no other release loses a line.
enum class Kept { Always, Never, WhereStaleRatioIsWarned, WhereLocaleSwitchIsNoted };

struct NoiseCase {
    const char* name;
    QtMsgType type;
    const char* category;
    const char* text;
    Kept kept;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of NoiseCase.
void PrintTo(const NoiseCase& c, std::ostream* out)
{
    *out << c.name;
}

bool expectedKept(Kept kept)
{
    switch (kept) {
    case Kept::Always:
        return true;
    case Kept::Never:
        return false;
    case Kept::WhereStaleRatioIsWarned:
        return PICTUREDEMO_QT_WARNS_OF_STALE_RATIO;
    case Kept::WhereLocaleSwitchIsNoted:
        return PICTUREDEMO_QT_NOTES_LOCALE_SWITCH;
    }
    // The switch returns for each of the four enumerators, so this line only gives the function an
    // end for a value outside them.
    return false;
}

class QtNoise : public testing::TestWithParam<NoiseCase> { };

// Only Qt's notes on its own bookkeeping are kept back.
TEST_P(QtNoise, KeptBack)
{
    const NoiseCase& c = GetParam();
    // File, line and function are the same for each row, so the answer can differ between rows
    // only by level, category or text.
    const QMessageLogContext context("qfile.cpp", 1, "function", c.category);
    EXPECT_EQ(IsQtNoise(c.type, context, QString::fromUtf8(c.text)), expectedKept(c.kept));
}

// Each text begins as Qt's own does.
constexpr const char* localeSwitched = "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
                                       "Qt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.\n"
                                       "If this causes problems, reconfigure your locale. See the locale(1) manual\n"
                                       "for more information.";
// Its first line is the same as that of localeSwitched; the two part only in the second, so the
// first line alone cannot decide.
constexpr const char* localeNotSwitched = "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
                                          "Qt depends on a UTF-8 locale, but has failed to switch to one.\n"
                                          "If this causes problems, reconfigure your locale. See the locale(1) manual\n"
                                          "for more information.";

// Several rows come in pairs that differ in one respect. The same XDG_RUNTIME_DIR text is kept
// back as a warning and passes as critical; a warning under qt.qpa.wayland.textinput is kept back
// while another under its parent category qt.qpa.wayland passes. The row names become part of the
// test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(, QtNoise,
    testing::Values(
        NoiseCase { "RuntimeFolderDefaulted", QtWarningMsg, "default",
            "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", Kept::Always },
        NoiseCase { "RuntimeFolderOfAnotherOwner", QtWarningMsg, "default",
            "QStandardPaths: runtime directory '/run/user/0' is not owned by UID 1000, but a directory permissions 0700 "
            "owned by UID 0 GID 0",
            Kept::Never },
        NoiseCase { "LocaleSwitchedFromC", QtWarningMsg, "default", localeSwitched, Kept::WhereLocaleSwitchIsNoted },
        NoiseCase { "LocaleNotSwitched", QtWarningMsg, "default", localeNotSwitched, Kept::Never },
        NoiseCase { "StaleRatio", QtWarningMsg, "default",
            "The cached device pixel ratio value was stale on window expose.  Please file a QTBUG which explains how "
            "to reproduce.",
            Kept::WhereStaleRatioIsWarned },
        NoiseCase { "TextInputFocus", QtWarningMsg, "qt.qpa.wayland.textinput",
            "a surface already gone lost the text-input focus", Kept::Always },
        // Only warnings are notes; the same words at another level pass.
        NoiseCase { "RuntimeFolderAsCritical", QtCriticalMsg, "default",
            "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", Kept::Never },
        NoiseCase { "StyleOverrideInvalid", QtWarningMsg, "default",
            "QApplication: invalid style override 'nonexistent' passed, ignoring it.\n    Available styles: Windows, Fusion",
            Kept::Never },
        NoiseCase { "OtherWaylandWarning", QtWarningMsg, "qt.qpa.wayland", "Wayland does not support QWindow::requestActivate()",
            Kept::Never }),
    [](const auto& info) { return std::string(info.param.name); });

}
