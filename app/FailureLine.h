#pragma once

#include <QByteArray>
#include <QString>

// The program's one line on standard error when it stops or gives up on
// something: "SPEAKER: TEXT", where SPEAKER is the program's title.
QByteArray FailureLine(const QString& speaker, const QString& text);

// The text of the line for a start that shows no window: "cannot create the
// main window: WHY".
QString NoMainWindow(const QString& why);

// Writes a line made by FailureLine in one write, so that Qt's own threads,
// writing too, cannot cut it; safe in a signal handler.
void WriteLine(const QByteArray& line);

// Both at once: every writer of such a line goes through here.
void SayFailure(const QString& speaker, const QString& text);
