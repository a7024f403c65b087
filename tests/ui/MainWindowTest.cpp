/*
 * Checks the main window from its creation to its error dialogs: geometry, scaling, focus, keys,
 * mouse and failures. Most tests use the MainWindow fixture: Start builds Form1 from a set of
 * resources, ShowActive follows where focus matters, and the dialogs are read from shown.
 * Resources without the picture make each click fail, so the number of dialogs tells the number of
 * clicks. The scaling cases build a TForm1 directly with metrics of their own, and the last test
 * opens a real message box and closes it from a timer.
 */
#include "app/ErrorDialog.h"
#include "app/TApplication.h"
#include "core/EventGuard.h"
#include "core/Exceptions.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "tests/TestResources.h"
#include "tests/ui/WindowTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <new>
#include <optional>
#include <vector>

namespace {

class MainWindow : public WindowTest {
protected:
    void ShowActive()
    {
        // A widget has the application's focus only while its window is active. Without this wait
        // QApplication::focusWidget() could be null when the key tests send to it.
        QApplication::setActiveWindow(Form1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    // A member rather than a local, so the edited set lasts through the whole test body that runs
    // a window on it.
    EditedResources withoutPicture { "JPGIMAGE_1", std::nullopt };
};

TEST_F(MainWindow, HasItsDesignedGeometryAt96PixelsPerInch)
{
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
    EXPECT_EQ(Form1->Image1->focusPolicy(), Qt::NoFocus);
    // The window's background is the application's button colour, not its usual window colour.
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST_F(MainWindow, KeepsItsControlsInPlaceWhenResized)
{
    Start(ResourceSet::Executable());
    Form1->resize(900, 700);
    EXPECT_EQ(Form1->Button1->geometry(), QRect(32, 8, 169, 25));
    // Smaller than the controls need: the picture area alone is 433 wide. The zero minimum size
    // below is what lets the window shrink this far without moving them.
    Form1->resize(100, 50);
    EXPECT_EQ(Form1->Image1->geometry(), QRect(32, 64, 433, 265));
    EXPECT_EQ(Form1->minimumSize(), QSize(0, 0));
}

// The first two numbers after the name go in: the resolution and the text height that measuring
// will report. The rest is what should come out.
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
    int measuredWithPixels = 0;
    // The callback takes the place of real text measuring, so the result does not hang on the
    // fonts installed. It also notes the size of the font it was given, which shows whether
    // scaling the font came first.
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

// Resolution changes only the font, text height only the bounds. Text16 and Dpi120 share their
// bounds, since both measure 16 against the design's 13: the client width is 514 × 16 / 13 =
// 632.6, so 633. Dpi144 measures 13 and keeps the design's bounds although its font grows to 17.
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

// Each click runs Button1Click, which here fails to find the picture, so
// every click shows up as one error.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

class MainWindowKeys : public MainWindow, public testing::WithParamInterface<KeyCase> { };

TEST_P(MainWindowKeys, ClickOnPlainEnterAndSpace)
{
    Start(withoutPicture.Set());
    ShowActive();
    const KeyCase& c = GetParam();
    // The key goes to whatever holds the focus, as a real one would, so the button has to have it
    // already.
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.clicks));
    // These two matter most for the keys that do not click: Escape must not close the window, and
    // Tab and the arrows must not take the focus off the button.
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
}

// Return with Shift, Ctrl or Alt does not click. The keypad's Enter carries KeypadModifier by
// nature and still counts as plain.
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
        // The first press is fresh, the next two are marked as auto-repeat, and no release comes
        // between them. A button that clicked on release would show one dialog here instead of
        // three.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/i > 0);
        QApplication::sendEvent(Form1->Button1, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Form1->Button1, &release);
    EXPECT_EQ(shown.size(), 3U);
}

TEST_F(MainWindow, MouseClickAndEachHalfOfADoubleClickClick)
{
    Start(withoutPicture.Set());
    ShowActive();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1U);
    shown.clear();

    // A double click as the window system delivers it: the second press comes
    // with a double-click event of its own.
    const QPointF centre = QRectF(Form1->Button1->rect()).center();
    QTest::mousePress(Form1->Button1, Qt::LeftButton);
    QTest::mouseRelease(Form1->Button1, Qt::LeftButton);
    QTest::mousePress(Form1->Button1, Qt::LeftButton);
    // The button gets press, release, press, double-click, release. The extra event must not add a
    // click of its own, so the two releases make two dialogs in all.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, Form1->Button1->mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->Button1, &doubleClick);
    QTest::mouseRelease(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(shown.size(), 2U);
}

TEST_F(MainWindow, MissingPictureChangesNothing)
{
    Start(withoutPicture.Set());
    ShowActive();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Picturedemo"));
    // The dialog closes the sentence: the exception's own message has no full stop.
    EXPECT_EQ(shown[0].text, QStringLiteral("Resource JpgImage_1 not found."));
    // The area was empty before the press and still is, so the failed lookup left no half-loaded
    // graphic behind.
    EXPECT_EQ(Form1->Image1->Picture().Graphic(), nullptr);
}

TEST_F(MainWindow, MissingLayoutClearsForm1)
{
    EditedResources withoutLayout { "TFORM1", std::nullopt };
    auto application = std::make_unique<TApplication>(withoutLayout.Set(), QStringLiteral("PictureDemo"));
    // Starting from a non-null value is what gives the null check below its meaning. The pointer
    // does not lead to a form and must not be followed.
    Form1 = reinterpret_cast<TForm1*>(&application); // anything but null
    try {
        // The failure comes back to the caller as an exception, and it must leave neither Form1
        // nor MainForm pointing at the form that was not finished.
        application->CreateForm(Form1);
        FAIL() << "the window was created";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Resource TForm1 not found"));
    }
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(application->MainForm(), nullptr);
}

// A form that notes, when Loaded runs, whether the caller's variable already points at it. Code
// that runs during loading can reach the form through that variable only if it does.
class ProbeForm : public TForm1 {
public:
    ProbeForm*& reference;
    bool referencedWhileBuilding { false };
    // The default argument lets the form be built without arguments and still know which variable
    // to watch. That must be the one passed to CreateForm, or the flag stays false.
    explicit ProbeForm(ProbeForm*& ref = probeReference)
        : reference(ref)
    {
    }
    static inline ProbeForm* probeReference = nullptr;

protected:
    void Loaded() override { referencedWhileBuilding = reference == this; }
};

TEST_F(MainWindow, ReferenceIsSetBeforeTheLayoutIsRead)
{
    auto application = std::make_unique<TApplication>(ResourceSet::Executable(), QStringLiteral("PictureDemo"));
    application->CreateForm(ProbeForm::probeReference);
    ASSERT_NE(ProbeForm::probeReference, nullptr);
    EXPECT_TRUE(ProbeForm::probeReference->referencedWhileBuilding);
    EXPECT_EQ(application->MainForm(), ProbeForm::probeReference);
    application.reset();
    // The static variable outlives the test, so it is cleared once the application is gone.
    ProbeForm::probeReference = nullptr;
}

TEST_F(MainWindow, SilentFailuresShowNothingAndOthersShowOnce)
{
    Start(ResourceSet::Executable());
    // EAbort ends an operation without a dialog. The EJPEG after it takes the same path and is
    // shown, so the silence belongs to the type.
    Application->HandleException(std::make_exception_ptr(EAbort(QStringLiteral("never shown"))));
    EXPECT_TRUE(shown.empty());
    Application->HandleException(std::make_exception_ptr(EJPEG(QStringLiteral("JPEG error #53"))));
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, QStringLiteral("JPEG error #53."));
}

TEST_F(MainWindow, MemoryRunningOutInAHandlerIsShown)
{
    Start(ResourceSet::Executable());
    // std::bad_alloc comes from the standard library and carries no message for the user, so the
    // text has to be supplied on the way to the dialog. GuardEvent must also keep the exception
    // from leaving the handler.
    GuardEvent([] { throw std::bad_alloc(); });
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, QStringLiteral("Out of memory."));
}

// Does without the fixture and sets up Application itself, so that a failed click opens a real
// QMessageBox.
TEST(ErrorDialogBox, IsModalAndGivesFocusBack)
{
    EditedResources withoutPicture { "JPGIMAGE_1", std::nullopt };
    // The caption comes from this path: the directories are dropped and only the first letter
    // stays a capital, so /usr/bin/PictureDemo gives Picturedemo.
    TApplication application(withoutPicture.Set(), QStringLiteral("/usr/bin/PictureDemo"));
    Application = &application;
    application.SetMainFormOnTaskBar(true);
    application.CreateForm(Form1);
    Form1->show();
    QApplication::setActiveWindow(Form1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;
    bool modal = false;
    QList<QAbstractButton*> buttons;
    int width = 0;
    // Queued before the click, because the click does not return while the modal box is open. The
    // timer fires inside the box's own event loop, copies what the checks need and presses OK,
    // which lets the click finish.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box open the variables keep their initial values, and the checks after the click
        // fail.
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        owner = box->parentWidget();
        modal = box->isModal();
        buttons = box->buttons();
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    EXPECT_EQ(title, QStringLiteral("Picturedemo"));
    EXPECT_EQ(text, QStringLiteral("Resource JpgImage_1 not found."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(owner, Form1);
    EXPECT_TRUE(modal);
    ASSERT_EQ(buttons.size(), 1);
    // A short message leaves the box as narrow as the window manager allows
    // for the caption, and no narrower.
    EXPECT_GE(width, CaptionRoom(title));
    // Closing the box must make the window active again and put the focus back on the button that
    // was pressed.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
    Form1 = nullptr;
}

}
