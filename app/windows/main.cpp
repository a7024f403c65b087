#include "app/EndSignals.h"
#include "app/ProgramRun.h"
#include "core/QtScaling.h"

#include <QApplication>

// The start-up on Windows, step by step. All that it leaves behind for the
// whole process is made here, or in a step this names, in this order:
//
// - Before main runs: the controls' registrations, static objects of
//   ui/TButton.cpp and ui/TImage.cpp, by which the stored layout's class
//   names find them.
// - The end of the session, handed to the event loop once it runs
//   (EndSignals).
// - Set for Qt: QT_ENABLE_HIGHDPI_SCALING=0 (core/QtScaling.h).
// - The application object's settings, the main window and the run
//   (RunTheProgram, TApplication).
//
// The rest of the Linux start (app/main.cpp) serves X11, Wayland,
// fontconfig and a Linux session's environment, none of which Windows has:
// Qt's windows platform is the one there is, its fonts are the system's,
// and the executable's manifest is the one Windows reads.
int main(int argc, char* argv[])
{
    const EndSignals endSignals = EndSignals::Catch();
    LeaveScalingToTheLayout();

    // The program takes no arguments: Qt sees none of them either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qtApplication(qtArgc, argv);
    return RunTheProgram(endSignals);
}
