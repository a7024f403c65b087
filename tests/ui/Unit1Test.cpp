/*
 * Checks the main window's geometry, its scaling, its keyboard focus and which key and mouse
 * events press Button1. Tests on the WindowTest fixture make the window through Start or Build,
 * which also install the sink that fills `reported`. Where they run it on `withoutPicture`, a
 * press fails, so the length of `reported` counts the presses. The scaling and reference tests use
 * no such fixture: they make a TForm1 of their own, with measurements or a Form1 value they
 * choose.
 */
#include "core/Exceptions.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "testkit/EditedResources.h"
#include "tests/ui/WindowTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

class MainWindow : public WindowTest {
protected:
    // The fatal assertion returns from this helper only: when the wait fails the test is marked
    // failed, but its remaining lines still run.
    void ShowActive()
    {
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    // As a member of the fixture it outlasts the window, which TearDown destroys before the
    // fixture's members go.
    EditedResources withoutPicture { "JPGIMAGE_1", std::nullopt };
};

TEST_F(MainWindow, HasItsDesignedGeometryAt96PixelsPerInch)
{
    if (WhyNotTheSuitesFonts)
        GTEST_SKIP() << WhyNotTheSuitesFonts;
    Start(ResourceSet::Executable());
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1->ClientWidth(), 514);
    EXPECT_EQ(Form1->ClientHeight(), 348);
    EXPECT_EQ(Form1->Button1->geometry(), QRect(32, 8, 169, 25));
    EXPECT_EQ(Form1->Image1->geometry(), QRect(32, 64, 433, 265));
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("리소스에서 이미지 읽기"));
    EXPECT_EQ(Form1->font().pixelSize(), 11);
    EXPECT_EQ(Form1->Button1->font(), Form1->font());
    // Taking no focus, the image leaves Button1 as the place for keys to go, which the key tests
    // below rely on.
    EXPECT_EQ(Form1->Image1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST_F(MainWindow, KeepsItsControlsInPlaceWhenResized)
{
    if (WhyNotTheSuitesFonts)
        GTEST_SKIP() << WhyNotTheSuitesFonts;
    Start(ResourceSet::Executable());
    Form1->resize(900, 700);
    EXPECT_EQ(Form1->Button1->geometry(), QRect(32, 8, 169, 25));
    // Smaller than the controls need: Image1 reaches x = 32 + 433 = 465 and y = 64 + 265 = 329.
    // QWidget::resize keeps to the minimum size, so the window can shrink this far only while that
    // minimum stays at zero.
    Form1->resize(100, 50);
    EXPECT_EQ(Form1->Image1->geometry(), QRect(32, 64, 433, 265));
    EXPECT_EQ(Form1->minimumSize(), QSize(0, 0));
}

struct ScalingCase {
    const char* name;
    int pixelsPerInch;
    int measuredTextHeight;
    int fontPixels;
    QRect button;
    QRect image;
    QSize client;
};

class MainWindowScaling : public testing::TestWithParam<ScalingCase> { };

TEST_P(MainWindowScaling, ScalesOnceForScreenAndText)
{
    const ScalingCase& c = GetParam();
    TForm1 form;
    // Stays 0 if the layout never asks for a measurement, so the check against `fontPixels`
    // catches that as well as a font measured too early.
    int measuredWithPixels = 0;
    form.CreateFromLayout(ResourceSet::Executable(), { c.pixelsPerInch, [&](const QFont& font) {
                                                          measuredWithPixels = font.pixelSize();
                                                          return c.measuredTextHeight;
                                                      } });
    EXPECT_EQ(form.font().pixelSize(), c.fontPixels);
    EXPECT_EQ(measuredWithPixels, c.fontPixels) << "text measured before the font was scaled";
    EXPECT_EQ(form.Button1->geometry(), c.button);
    EXPECT_EQ(form.Image1->geometry(), c.image);
    EXPECT_EQ(form.size(), c.client);
}

// The font follows the screen: 11 × 120 / 96 = 13.75 gives 14, and 11 × 144 / 96 = 16.5 gives 17.
// The geometry follows the measured height over the design's 13: 169 × 16 / 13 = 208 and 25 × 16 /
// 13 = 30.8, so 31. Dpi144 tells the two apart: its font grows, but with a measured height of 13
// the layout stays as designed.
INSTANTIATE_TEST_SUITE_P(, MainWindowScaling,
    testing::Values(
        ScalingCase { "Design", 96, 13, 11, { 32, 8, 169, 25 }, { 32, 64, 433, 265 }, { 514, 348 } },
        ScalingCase { "Text16", 96, 16, 11, { 39, 10, 208, 31 }, { 39, 79, 533, 326 }, { 633, 428 } },
        ScalingCase { "Dpi120", 120, 16, 14, { 39, 10, 208, 31 }, { 39, 79, 533, 326 }, { 633, 428 } },
        ScalingCase { "Dpi144", 144, 13, 17, { 32, 8, 169, 25 }, { 32, 64, 433, 265 }, { 514, 348 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, ButtonHasTheFocusOnceTheWindowIsActive)
{
    Start(ResourceSet::Executable());
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
}

// On Wayland, Qt makes a window active only after a round trip to the
// compositor, and keys may reach the window first: Enter typed as the window
// appears must still press the button.
TEST_F(MainWindow, KeyBeforeTheWindowIsActiveReachesTheButton)
{
    Build(withoutPicture.Set());
    // Forces the native window into being without showing it; until then windowHandle() is null
    // and the key would have no target.
    Form1->winId();
    ASSERT_FALSE(Form1->isActiveWindow());
    // Sent to the window rather than to Button1, so the window itself has to pass the key on.
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(reported.size(), 1u);
}

// Each click runs Button1Click, which here fails to find the picture, so
// every click shows up as one error.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Errors expected in `reported` after one key stroke.
    int clicks;
};

class MainWindowKeys : public MainWindow, public testing::WithParamInterface<KeyCase> { };

TEST_P(MainWindowKeys, ClickOnPlainEnterAndSpace)
{
    Start(withoutPicture.Set());
    ShowActive();
    const KeyCase& c = GetParam();
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    EXPECT_EQ(reported.size(), static_cast<std::size_t>(c.clicks));
    // Escape in particular must not close the window.
    EXPECT_TRUE(Form1->isVisible());
    // Tab, Backtab and the arrow keys must leave the focus on the button too.
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
}

INSTANTIATE_TEST_SUITE_P(, MainWindowKeys,
    testing::Values(
        KeyCase { "Return", Qt::Key_Return, Qt::NoModifier, 1 },
        KeyCase { "KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1 },
        KeyCase { "Space", Qt::Key_Space, Qt::NoModifier, 1 },
        KeyCase { "ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, 0 },
        KeyCase { "CtrlReturn", Qt::Key_Return, Qt::ControlModifier, 0 },
        KeyCase { "AltReturn", Qt::Key_Return, Qt::AltModifier, 0 },
        KeyCase { "Escape", Qt::Key_Escape, Qt::NoModifier, 0 },
        KeyCase { "Tab", Qt::Key_Tab, Qt::NoModifier, 0 },
        KeyCase { "Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0 },
        KeyCase { "Right", Qt::Key_Right, Qt::NoModifier, 0 },
        KeyCase { "Down", Qt::Key_Down, Qt::NoModifier, 0 },
        KeyCase { "AltLetter", Qt::Key_R, Qt::AltModifier, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, EveryAutoRepeatedEnterClicks)
{
    Start(withoutPicture.Set());
    ShowActive();
    for (int i = 0; i < 3; ++i) {
        // The first press is an ordinary one and the next two are marked as repeats. Three presses
        // with a single release must give three clicks, so a click cannot wait for the release.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/i > 0);
        QApplication::sendEvent(Form1->Button1, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Form1->Button1, &release);
    EXPECT_EQ(reported.size(), 3U);
}

TEST_F(MainWindow, MouseClickAndEachHalfOfADoubleClickClick)
{
    Start(withoutPicture.Set());
    ShowActive();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1U);
    // Starts the count afresh, so that the double click is judged alone.
    reported.clear();

    // A double click as the window system delivers it: the second press comes
    // with a double-click event of its own.
    const QPointF centre = QRectF(Form1->Button1->rect()).center();
    QTest::mousePress(Form1->Button1, Qt::LeftButton);
    QTest::mouseRelease(Form1->Button1, Qt::LeftButton);
    QTest::mousePress(Form1->Button1, Qt::LeftButton);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, Form1->Button1->mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->Button1, &doubleClick);
    QTest::mouseRelease(Form1->Button1, Qt::LeftButton);
    // One click for each press and release pair; a third would mean that the double-click event
    // had counted as well.
    EXPECT_EQ(reported.size(), 2U);
}

TEST_F(MainWindow, MissingPictureChangesNothing)
{
    Start(withoutPicture.Set());
    ShowActive();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0], QStringLiteral("Resource JpgImage_1 not found"));
    EXPECT_EQ(Form1->Image1->Picture().Graphic(), nullptr);
}

// Form1 names the window only while it exists: whatever destroys the window
// leaves no pointer to freed memory behind, and a second window going does
// not take the reference from the one it names.
TEST(MainWindowReference, ClearedWhenItsWindowIsDestroyed)
{
    auto window = std::make_unique<TForm1>();
    // Set by hand, as WindowTest::Build does; the inner scope then ends the second window while
    // this one is still alive.
    Form1 = window.get();
    {
        const TForm1 another;
    }
    EXPECT_EQ(Form1, window.get()) << "another window's end cleared the reference";
    // Nothing here resets Form1, so the null expected next has to come from the window's own
    // destruction. WindowTest::TearDown relies on the same.
    window.reset();
    EXPECT_EQ(Form1, nullptr);
}

}
