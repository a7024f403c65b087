/*
 * Drives the main window through a real application object, with the shipped resources or a set
 * lacking one entry, and checks what the user is told when something fails. Start sets up the
 * application, the error presenter and then the form; the two tests about form creation build
 * their own application instead. Failures reach the presenter from a button press, GuardEvent or
 * HandleException, and by default end up in `shown`. Application and Form1 are globals the tests
 * share, so TearDown checks that both are null again.
 */
#include "app/ErrorDialog.h"
#include "app/TApplication.h"
#include "core/EventGuard.h"
#include "core/Exceptions.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "testkit/EditedResources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

struct ShownError {
    QString caption;
    QString text;
};

// A fresh application object per test with the main window it creates, as
// the program makes them. The window goes with its application object, and
// Form1 with the window.
// The error dialog's caption and text are kept in `shown` instead of being
// shown, unless a test asks for the real dialog.
class ApplicationWindow : public testing::Test {
protected:
    // KeepDialogs also shows the form and waits for it; with ShowDialogs the test does that
    // itself.
    enum Dialogs { KeepDialogs, ShowDialogs };

    void Start(const ResourceSet& resources, Dialogs dialogs = KeepDialogs)
    {
        m_application = std::make_unique<TApplication>(resources, QStringLiteral("/usr/bin/PictureDemo"));
        // Every part of the program reaches it from its making on.
        ASSERT_EQ(Application, m_application.get());
        m_application->SetMainFormOnTaskBar(true);
        // Set before the form is made, so that an error presented during its creation is kept too.
        // The lambda holds `this`: `shown` is declared before m_application and so outlives it.
        if (dialogs == KeepDialogs) {
            m_application->SetErrorPresenter([this](const QString& caption, const QString& text) {
                shown.push_back({ caption, text });
            });
        }
        m_application->CreateForm(Form1);
        if (dialogs == KeepDialogs) {
            Form1->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        }
    }

    void TearDown() override
    {
        // Does nothing where a test made its own application: that one is a local, gone when the
        // body ended, and the checks below then cover it.
        m_application.reset();
        EXPECT_EQ(Application, nullptr);
        EXPECT_EQ(Form1, nullptr) << "Form1 outlived its window";
    }

    std::vector<ShownError> shown;
    // The name is compared exactly, so it is in upper case like the entry's, though the message
    // spells it JpgImage_1.
    EditedResources withoutPicture { "JPGIMAGE_1", std::nullopt };

private:
    std::unique_ptr<TApplication> m_application;
};

TEST_F(ApplicationWindow, MissingPictureUnderTheTitle)
{
    Start(withoutPicture.Set());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Picturedemo"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Resource JpgImage_1 not found."));
}

TEST_F(ApplicationWindow, MissingLayoutClearsForm1)
{
    EditedResources withoutLayout { "TFORM1", std::nullopt };
    auto application = std::make_unique<TApplication>(withoutLayout.Set(), QStringLiteral("PictureDemo"));
    // Starting from null, the check at the end would pass even if CreateForm never touched the
    // reference.
    Form1 = reinterpret_cast<TForm1*>(&application); // anything but null
    try {
        application->CreateForm(Form1);
        FAIL() << "the window was created";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Resource TForm1 not found"));
    }
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(application->MainForm(), nullptr);
}

// Notes in Loaded whether the caller's pointer already names this object. The default argument
// lets the form be made without arguments and still watch the pointer given to CreateForm.
class ProbeForm : public TForm1 {
public:
    ProbeForm*& reference;
    bool referencedWhileBuilding { false };
    explicit ProbeForm(ProbeForm*& ref = probeReference)
        : reference(ref)
    {
    }
    static inline ProbeForm* probeReference = nullptr;

protected:
    void Loaded() override { referencedWhileBuilding = reference == this; }
};

TEST_F(ApplicationWindow, ReferenceIsSetBeforeTheLayoutIsRead)
{
    auto application = std::make_unique<TApplication>(ResourceSet::Executable(), QStringLiteral("PictureDemo"));
    application->CreateForm(ProbeForm::probeReference);
    ASSERT_NE(ProbeForm::probeReference, nullptr);
    EXPECT_TRUE(ProbeForm::probeReference->referencedWhileBuilding);
    EXPECT_EQ(application->MainForm(), ProbeForm::probeReference);
    application.reset();
    // The static outlives the test, so it is cleared by hand; a repeated run in the same process
    // would otherwise start with the old address.
    ProbeForm::probeReference = nullptr;
}

TEST_F(ApplicationWindow, SilentShowNothingOthersOnce)
{
    Start(ResourceSet::Executable());
    Application->HandleException(std::make_exception_ptr(EAbort(QStringLiteral("never shown"))));
    EXPECT_TRUE(shown.empty());
    // One entry after both calls means EAbort added none. The text gains a full stop on its way to
    // the presenter.
    Application->HandleException(std::make_exception_ptr(EJPEG(QStringLiteral("JPEG error #53"))));
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, QStringLiteral("JPEG error #53."));
}

TEST_F(ApplicationWindow, MemoryRunningOutInAHandlerIsShown)
{
    Start(ResourceSet::Executable());
    GuardEvent([] { throw std::bad_alloc(); });
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, QStringLiteral("Out of memory."));
}

TEST_F(ApplicationWindow, ErrorDialogIsModalAndGivesFocusBack)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Qt's minimal platform, on which the Windows build's unit tier runs, activates no window: "
                    "wine.dialog checks the dialog on real windows";
#endif
    Start(withoutPicture.Set(), ShowDialogs);
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;
    bool modal = false;
    QList<QAbstractButton*> buttons;
    int width = 0;
    // Queued before the click, which does not return while the dialog is open: the dialog's own
    // event loop runs this, and clicking Ok ends that loop. With no box found, the locals keep
    // their initial values and the checks fail.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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
    // The window becomes active again through the event loop, so wait for that before reading the
    // focus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
}

}
