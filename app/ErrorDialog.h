#pragma once

#include "core/Failure.h"

#include <QString>

#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

// What the error dialog says for a failure: what it says (see Failure), with
// a full stop added; nothing for a silent EAbort or for a failure that is not
// one of the program's own.
std::optional<QString> ErrorDialogText(const Failure& failure);

// A full stop after any last character above '.', so "found" ends in a stop
// while "Done!" or "(see below)" stay as they are.
QString WithFullStop(QString message);

// The width a dialog needs for the window manager to show its caption whole:
// the caption in a title bar's font and room for the title bar's buttons.
int CaptionRoom(const QString& caption);

// The modal box itself: the error icon, one OK button, the application title
// as caption, owned by the given window (which may be null), and at least as
// wide as its caption needs.
std::unique_ptr<QMessageBox> MakeErrorDialog(const QString& caption, const QString& text, QWidget* owner);
