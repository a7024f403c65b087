#include "app/EndSignals.h"
#include "app/ProgramRun.h"
#include "app/platform/DisplayGuard.h"
#include "app/platform/FontconfigPreload.h"
#include "app/platform/LibwaylandLog.h"
#include "app/platform/PlatformChoice.h"
#include "app/platform/QtEnvironment.h"
#include "app/platform/SessionSettings.h"

#include <QApplication>

// The start-up, step by step. All that it leaves behind for the whole
// process is made here, or in a step this names, in this order:
//
// Before main runs
// - The controls' registrations, static objects of ui/TButton.cpp and
//   ui/TImage.cpp, by which the stored layout's class names find them.
//
// Handlers
// - SIGTERM and SIGHUP: noted, and handed to the event loop (EndSignals).
// - libwayland's log handler, which writes nothing (LibwaylandLog).
// - Qt's message handler and its logging filter, until the end, and an event
//   filter on Qt's application until the first window is exposed
//   (DisplayGuard). The handler also keeps off standard error Qt's notes on
//   its own bookkeeping (QtNoise) and its warnings about the buffer
//   integration the program chose (BufferIntegrationWarnings).
// - The sink of failures that escape an event handler: the application
//   object, which shows them in the error dialog (TApplication).
// - Qt's accessibility factory for the picture area, installed by the first
//   TImage made and kept to the end (ui/TImage.cpp).
//
// Environment variables, and the locale
// - Set aside, where no window could be shown with them: QT_SCALE_FACTOR,
//   FONTCONFIG_FILE, LANG and LC_*, QT_STYLE_OVERRIDE (SessionSettings).
//   Each locale named is tried with setlocale and the C locale put back at
//   once, before any thread but this one runs.
// - A copy of the environment as the session handed it over, less what was
//   set aside, kept for the whole run for a start again (SessionSettings).
// - Set for Qt: the variables QtEnvironment.h lists, some only where the
//   user has not set them (QtEnvironment, WaylandDecorations).
// - Set for a start again, where the window would not fit on the screen:
//   QT_SCALE_FACTOR or QT_FONT_DPI, and PICTUREDEMO_FITTED (SessionSettings).
//
// Settings of the whole process, made by the application object
// (TApplication): Qt's desktop file name, window icon and, without the
// manifest's request for visual styles, style; the 8-bit or 24-bit path
// of every picture decoded (TJPEGImage's default pixel format), chosen from
// the screen's depth at the start; the global Application. The global
// Form1 names the window from its making until it is destroyed (ui/Unit1).
//
// Threads, besides Qt's own
// - The bound on Qt's connection, ended once Qt has connected (DisplayGuard).
// - fontconfig's loading, joined before the window is made
//   (FontconfigPreload).
//
// Loaded once Qt has connected, on Wayland where the program chose no
// buffer integration: Qt's client buffer integration, with its warnings kept
// back (DisplayGuard::Connected, BufferIntegrationWarnings).
//
// Probes of a Wayland compositor, with Qt 6.4 only:
// - at the start, with a Wayland display in reach, on a connection of the
//   program's own: who draws window decorations, for up to 2 s
//   (QtEnvironment, WaylandDecorations);
// - at the first error dialog on Wayland, on Qt's connection through an
//   event queue of the program's own: GTK's gtk_shell1, bound within 500 ms
//   and kept to the end (ModalOnCompositor, GtkShell).
//
// The list stops at Qt: what Qt itself installs for the process as its
// application starts is Qt's own. Elsewhere it goes with Qt's teardown; on
// Wayland the process ends before that teardown, in DisplayGuard::Finish
// (WaylandTeardown), and the compositor frees what the connection held.

int main(int argc, char* argv[])
{
    // First, so that a request to end at any moment from here on ends the
    // program with status 0; and declared first, so that it goes last.
    const EndSignals endSignals = EndSignals::Catch();

    // The environment, before the program or Qt reads it.
    SessionSettings::SetAsideUnusable();
    SilenceLibwaylandLog(); // before the probe's connection and Qt's
    const PlatformChoice platforms = PlatformChoice::Predict();
    const QtEnvironment qtEnvironment = PrepareEnvironmentForQt(platforms);

    // Where no display answers, the guard says so in one line.
    DisplayGuard display = DisplayGuard::Watch(platforms, qtEnvironment);
    // Only once all of the environment is set: fontconfig reads it.
    FontconfigPreload fontconfig = FontconfigPreload::Start();

    // Qt's application: its platform, the display connection, the event
    // loop. The program takes no arguments: Qt sees none of them either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qtApplication(qtArgc, argv);
    display.Connected();
    fontconfig.WaitUntilLoaded();

    // The program's own, on Qt's: the window and the run. A window that would
    // not fit on the screen starts the program again in this one's place.
    const int status = RunTheProgram(endSignals, SessionSettings::FitToScreen);
    display.Finish(status);
    return status;
}
