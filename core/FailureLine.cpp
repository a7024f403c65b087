/*
 * Formats the program's standard error lines and writes them straight to the file descriptor, past
 * stdio's buffering.
 */
#include "core/FailureLine.h"

#include "core/ProgramName.h"

#include <unistd.h>

QByteArray FailureLine(const QString& text)
{
    static const QString speaker = SpeakerName(ExecutablePath());
    // The two-argument arg fills both places in one pass, so a "%1" inside the text stays as it
    // is.
    return QStringLiteral("%1: %2\n").arg(speaker, text).toLocal8Bit();
}

QString NoMainWindow(const QString& why)
{
    return QStringLiteral("cannot create the main window: %1").arg(why);
}

void WriteLine(const QByteArray& line)
{
    (void)!write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

void SayFailure(const QString& text)
{
    WriteLine(FailureLine(text));
}
