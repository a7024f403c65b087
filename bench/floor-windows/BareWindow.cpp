// The floor for start-up and memory: Qt alone showing a window of the
// program's client size with one button of the same caption and font.

#include "FloorWindow.h"
#include "core/QtScaling.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // As the program runs: the layout scaled by the window alone, and no arguments for Qt to read.
    LeaveScalingToTheLayout();
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);

    QWidget window;
    MakeFloorWindow(window);
    window.show();
    return QApplication::exec();
}
