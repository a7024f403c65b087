#pragma once

#include <QString>
#include <QtGlobal>

// Whether a message of Qt's is one that tells the user nothing to act on,
// and stays off standard error: Qt's notes on its own bookkeeping, where the
// program has done what it should and the window is right.
bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text);
