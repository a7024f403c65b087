/*
 * Builds the title by string work alone.
 */
#include "app/ApplicationTitle.h"

QString ApplicationTitle(const QString& executablePath)
{
    // Without a slash, -1 + 1 = 0 keeps the whole path.
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}
