/*
 * Derives both names by string work alone, without looking at the disk; SpeakerName builds on
 * ApplicationTitle.
 */
#include "core/ProgramName.h"


namespace {

QString fileName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole string.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}

QString ApplicationTitle(const QString& executablePath)
{
    QString name = fileName(executablePath);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString SpeakerName(const QString& executablePath)
{
    const QString title = ApplicationTitle(executablePath);
    return title.isEmpty() ? fileName(executablePath) : title;
}
