#pragma once

#include "app/platform/QtReleases.h"

// Windows has no compositor to tell: its window system learns that a dialog
// is modal from the owner Qt disables under it.
#if PICTUREDEMO_QT_LEAVES_MODALITY_UNTOLD && !defined(Q_OS_WIN)
#define PICTUREDEMO_ANNOUNCES_MODALITY 1
#else
#define PICTUREDEMO_ANNOUNCES_MODALITY 0
#endif

#if PICTUREDEMO_ANNOUNCES_MODALITY
#include "app/platform/GtkShell.h"

#include <optional>
#endif

class QWidget;

// Tells the Wayland compositor that a modal dialog is one, where Qt does not.
//
// GNOME's mutter places a modal dialog over its parent, and any other new
// window where there is room. Qt 6.8 says that a dialog is modal itself
// (xdg-dialog, which mutter 48 reads); Qt 6.4 names only the dialog's
// parent (QtReleases.h), and mutter 43 learns of modality only through
// GTK's gtk_shell1. So, with Qt 6.4, a dialog is announced wherever the
// compositor offers gtk_shell1, whatever the compositor's name; with later
// Qt, on X11 and on compositors without it (sway), nothing is done.
//
// Serves: Qt 6.4 (Debian 12) on any compositor that offers gtk_shell1:
// GNOME's mutter 43.
// Without it: the error dialog comes up as any new window where mutter finds
// room, right below the main window; with it, under mutter 43.8, the
// 274 × 117 dialog comes up centred across the 520 × 381 main window.
// Tests: tests/app/platform/GtkShellTest.cpp (what the compositor is told);
// mutter.dialog (where the dialog comes up).
// Can go: when Qt 6.4 is no longer supported; GtkShell and
// protocols/gtk-shell.xml go with it.
//
// The compositor's gtk_shell1 is bound on the first dialog and kept: one
// per application object, which goes before Qt's connection.
class ModalOnCompositor {
public:
    // `dialog`, a modal window with a parent, has just been shown and has
    // drawn nothing yet: Qt 6.4 makes its surface and toplevel as it shows
    // it, and draws only once the event loop hands it the compositor's
    // first configure.
    void Announce(QWidget& dialog);

private:
#if PICTUREDEMO_ANNOUNCES_MODALITY
    bool m_asked { false };
    std::optional<GtkShell> m_shell;
#endif
};
