#pragma once

class QWidget;

// The launcher's request for how the main window first appears, numbered as
// the window system the program was first written for numbers them.
enum ShowCommand {
    ShowMaximized = 3,
    ShowMinimizedNoActivate = 7,
    ShowDefault = 10,
};

// The request the launcher made, if the desktop has a way to pass one. X11
// and Wayland launchers have none, so this is ShowDefault there.
int LauncherShowCommand();

// Shows the main window as the request asks: maximised, minimised without
// taking the focus from the window the user is in, or normally.
void ShowMainWindow(QWidget& window, int showCommand);
