#pragma once

#include <QString>
#include <QtGlobal>

// Whether a message of Qt's is one that tells the user nothing to act on,
// and stays off standard error: Qt's notes on its own bookkeeping, where the
// program has done what it should and the window is right. Each is told in
// QtNoise.cpp, with what it is; the release lines are QtReleases.h's.
//
// Serves:
// - Qt 6.7 and later at a compositor's fractional scale (the stale ratio);
// - Qt 6.8 under mutter 48 (text input);
// - every release started without XDG_RUNTIME_DIR (a root shell, sudo, su:
//   the runtime folder);
// - Qt 6.8 and 6.11 started with no locale at all (env -i, a cron job, a
//   service: the switch to C.UTF-8).
// Without it: "The cached device pixel ratio value was stale" on every
// repaint at a scale of 1.5 under sway 1.10 with Qt 6.8.2; a warning about
// the text-input focus as the error dialog closes under mutter 48;
// "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to
// '/tmp/runtime-root'" at every start from a root shell; Qt 6.8's and 6.11's four
// lines beginning "Detected locale "C" with character encoding
// "ANSI_X3.4-1968", which is not UTF-8." at every start under env -i.
// Tests: tests/app/platform/QtNoiseTest.cpp (which messages are kept back,
// and which are not); wayland.fractional, mutter.dialog and window.settings
// (the starts without XDG_RUNTIME_DIR and without a locale), which see
// nothing on standard error.
// Can go: each note, when no supported Qt release says it.
bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text);
