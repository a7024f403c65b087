#pragma once

#include <QByteArray>
#include <QString>

// Every line the program writes to standard error, when it stops or gives up
// on something, is "SPEAKER: TEXT": SPEAKER is the running executable's
// speaker name (ProgramName.h), worked out once, TEXT what happened.
QByteArray FailureLine(const QString& text);

// The text of the line for a start that shows no window: "cannot create the
// main window: WHY".
QString NoMainWindow(const QString& why);

// Writes a line made by FailureLine in one write, so that Qt's own threads,
// writing too, cannot cut it.
void WriteLine(const QByteArray& line);

// Both at once: every writer of such a line goes through here.
void SayFailure(const QString& text);
