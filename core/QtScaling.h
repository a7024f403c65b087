#pragma once

#include <QByteArray>
#include <QtGlobal>

// The window scales its own layout from the screen's resolution (ui/TForm),
// so Qt must not scale its pixels again behind its back. Every program that
// shows the window, or a floor measured beside it, calls this before it
// makes its QApplication. A scale asked for by QT_SCALE_FACTOR, or a
// compositor's, is still Qt's: the layout then keeps Qt's logical pixels.
inline void LeaveScalingToTheLayout()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}
