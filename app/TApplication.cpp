#include "app/TApplication.h"

#include "app/EndSignals.h"
#include "app/ErrorDialog.h"
#include "app/platform/WindowSystem.h"
#include "core/EventGuard.h"
#include "core/Failure.h"
#include "core/FailureLine.h"
#include "core/ProgramName.h"
#include "resources/IconResource.h"
#include "resources/Manifest.h"
#include "ui/graphics/TJPEGImage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>


TApplication* Application = nullptr;

TApplication::TApplication(const ResourceSet& resources, const QString& executablePath)
    : m_resources(resources)
    , m_title(ApplicationTitle(executablePath))
{
    // The launcher's name: on Wayland it is the window's app_id, by which
    // docks find the installed launcher's icon and group the window under it
    // (under X11 the launcher's StartupWMClass, the class Qt gives the window
    // from the executable's name, does that).
    QGuiApplication::setDesktopFileName(QStringLiteral("PictureDemo"));

    const QImage icon = LoadGroupIcon(resources, "MAINICON");
    if (!icon.isNull()) {
        m_icon = QIcon(QPixmap::fromImage(icon));
        QApplication::setWindowIcon(m_icon);
    }

    // Pictures decode for the screen as it was when the program started.
    const QScreen* screen = QGuiApplication::primaryScreen();
    TJPEGImage::SetDefaultPixelFormat(screen && screen->depth() <= 8 ? TJPEGPixelFormat::jf8Bit : TJPEGPixelFormat::jf24Bit);

    // Without the request for the desktop's visual style, controls keep the
    // classic look.
    if (!RequestsVisualStyles(resources))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));

    SetExceptionSink([this](std::exception_ptr failure) { HandleException(failure); });
    Application = this;
}

TApplication::~TApplication()
{
    SetExceptionSink(nullptr);
    m_mainForm.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize(const EndSignals& endSignals)
{
    m_endSignals = &endSignals;
    m_endDelivery = endSignals.Deliver([this] { Terminate(); });
}

void TApplication::adoptMainForm(std::unique_ptr<TForm> form)
{
    m_mainForm = std::move(form);
    // As the task-bar entry, the main window shows its own caption and the
    // application icon.
    m_mainForm->setWindowIcon(m_icon);
    // X11 only: a tool window is what X11 task bars leave out. Wayland's
    // xdg-shell has no such hint; every top-level window is listed there,
    // and the flag changes nothing.
    m_mainForm->setWindowFlag(Qt::Tool, !m_mainFormOnTaskBar);
}

void TApplication::Run()
{
    // A signal that came while the program started up ends it before its
    // window shows.
    if (m_endSignals && m_endSignals->Requested())
        m_terminated = true;
    if (m_terminated || !m_mainForm)
        return;
    // Shown as the window manager or the compositor places it: launchers
    // have no way to ask for a maximised or minimised start, on X11 or on
    // Wayland (a desktop entry has no field for it, and the program takes no
    // arguments).
    m_mainForm->show();
    // Closing the last window quits the loop; the X session manager's
    // log-off, the compositor closing the window and SIGTERM (which is how
    // a Wayland session ends its programs) do too, and all of them end here
    // with the same release.
    QApplication::exec();
    m_terminated = true;
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception_ptr& failure)
{
    // A half-finished click or drag is dropped.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const Failure classified = Failure::Of(failure);
    if (classified.kind == Failure::Kind::Foreign) {
        SayFailure(classified.message);
        return;
    }
    const std::optional<QString> text = ErrorDialogText(classified);
    if (!text)
        return;
    if (m_presenter)
        m_presenter(m_title, *text);
    else
        showErrorDialog(m_title, *text);
}

void TApplication::showErrorDialog(const QString& caption, const QString& text)
{
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    // With no window active, X11 gives an ownerless dialog to the program as
    // a whole. Wayland knows no owner but a window: there the dialog is the
    // main window's child, which the compositor places over it.
    QWidget* owner = previouslyActive;
    if (!owner && CurrentWindowSystem() == WindowSystem::Wayland)
        owner = m_mainForm.get();
    const std::unique_ptr<QMessageBox> box = MakeErrorDialog(caption, text, owner);
    // Application-modal: every other window of the program is disabled while
    // the box is up and enabled again when it closes. Shown before its loop
    // runs, so that the compositor hears it is modal before its first picture.
    box->show();
    m_modalOnCompositor.Announce(*box);
    box->exec();
    // Wayland lets the compositor alone move the activation (Qt warns at
    // every request), and the compositor gives it back to the owner when its
    // child closes.
    if (previouslyActive && CurrentWindowSystem() != WindowSystem::Wayland) {
        previouslyActive->activateWindow();
        previouslyActive->raise();
    }
}
