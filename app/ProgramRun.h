#pragma once

#include <functional>

class EndSignals;
class QWidget;

// The program's own run, on Qt's application, which must exist: its
// application object from creation to the end of its event loop, and with it
// the main window, Form1. All of the program's own is released when this
// returns. `beforeShow`, where given, sees the main window once it is made
// and before it is shown (it may start the program again in this one's place
// and not return).
//
// Returns the exit status: 0 once the loop has ended, 1 where the main window
// could not be made, which is said in one line on standard error.
int RunTheProgram(const EndSignals& endSignals, const std::function<void(const QWidget& mainWindow)>& beforeShow = {});
