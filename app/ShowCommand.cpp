/*
 * Maps a numeric show request to Qt's show calls; a value without a case of its own shows the
 * window normally.
 */
#include "app/ShowCommand.h"

#include <QWidget>

int LauncherShowCommand()
{
    return ShowDefault;
}

void ShowMainWindow(QWidget& window, int showCommand)
{
    switch (showCommand) {
    case ShowMaximized:
        window.showMaximized();
        break;
    case ShowMinimizedNoActivate:
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.showMinimized();
        break;
    default:
        window.show();
        break;
    }
}
