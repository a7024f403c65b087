/*
 * Takes the application object through set-up, form creation and event loop, in that order.
 */
#include "app/ProgramRun.h"

#include "app/TApplication.h"
#include "core/Failure.h"
#include "core/FailureLine.h"
#include "core/ProgramName.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include <exception>

int RunTheProgram(const EndSignals& endSignals, const std::function<void(const QWidget& mainWindow)>& beforeShow)
{
    // Its destructor, run on return, releases the main form.
    TApplication application(ResourceSet::Executable(), ExecutablePath());
    application.Initialize(endSignals);
    application.SetMainFormOnTaskBar(true);
    try {
        application.CreateForm(Form1);
    } catch (...) {
        SayFailure(NoMainWindow(Failure::Of(std::current_exception()).message));
        return 1;
    }
    if (beforeShow)
        beforeShow(*Form1);
    // Shows nothing if an end signal came during start-up; the status is still 0.
    application.Run();
    return 0;
}
