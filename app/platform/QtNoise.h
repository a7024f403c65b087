#pragma once

#include <QString>
#include <QtGlobal>

// Whether a message of Qt's is one that tells the user nothing to act on,
// and stays off standard error: Qt's notes on its own bookkeeping, where the
// program has done what it should and the window is right. Each is told in
// QtNoise.cpp, with what it is.
//
// Serves: Qt 6.7 and later at a compositor's fractional scale (the stale
// ratio); Qt 6.8 under mutter 48 (text input).
// Without it: "The cached device pixel ratio value was stale" on every
// repaint at a scale of 1.5 under sway 1.10 with Qt 6.8.2; a warning about
// the text-input focus as the error dialog closes under mutter 48.
// Tests: wayland.fractional and mutter.dialog, which see nothing on
// standard error.
// Can go: each note, when no supported Qt release says it.
bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text);
