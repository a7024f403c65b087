#include "app/ApplicationTitle.h"
#include "app/DisplayGuard.h"
#include "app/FailureLine.h"
#include "app/FontconfigPreload.h"
#include "app/SessionSettings.h"
#include "app/TApplication.h"
#include "app/TerminationSignals.h"
#include "core/Failure.h"
#include "core/QtScaling.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Who is speakerName on standard error: the application title, or the file name
// when that leaves nothing (a file named ".picturedemo").
QString speaker(const QString& executablePath)
{
    const QString title = ApplicationTitle(executablePath);
    return title.isEmpty() ? executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1) : title;
}

QString executablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QStringLiteral("PictureDemo") : QString::fromStdString(path.string());
}

// The application from its creation to the end of its event loop: all of the
// program's own is released when this returns.
int run(const TerminationSignals& terminationSignals, const QString& speakerName)
{
    TApplication application(ResourceSet::Executable(), QCoreApplication::applicationFilePath());
    Application = &application;
    application.Initialize(terminationSignals);
    application.SetMainFormOnTaskBar(true);
    try {
        application.CreateForm(Form1);
    } catch (...) {
        SayFailure(speakerName, NoMainWindow(Failure::Of(std::current_exception()).message));
        return 1;
    }
    // May start the program again in this one's place, and not return.
    SessionSettings::FitToScreen(*Form1, speakerName);
    application.Run();
    return 0;
}

}

int main(int argc, char* argv[])
{
    // Before anything else is built, so that a request to end at any moment
    // from here on ends the program with status 0; and declared first, so
    // that it goes last.
    const TerminationSignals terminationSignals;
    const QString speakerName = speaker(executablePath());

    // The session's settings that no window could be shown with, set aside
    // before the program or Qt reads them.
    SessionSettings::SetAsideUnusable(speakerName);

    // Qt picks the display: a Wayland compositor where one is named, else
    // X11, as QT_QPA_PLATFORM may force. Where none answers, this says so.
    DisplayGuard display(speakerName);

    LeaveScalingToTheLayout();
    // Beside Qt's start, up to the program's first use of a font; only once
    // the program has set all it sets in the environment, which fontconfig
    // reads (see FontconfigPreload).
    FontconfigPreload fontconfig;
    // The program takes no arguments: Qt sees none of them either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qtApplication(qtArgc, argv);
    display.Connected();
    fontconfig.WaitUntilLoaded();

    const int status = run(terminationSignals, speakerName);
    display.Finish(status);
    return status;
}
