#pragma once

#include <QString>

// The title the program goes by, made from its executable's path: the file
// name up to its first full stop, lower case after the first character
// ("/usr/bin/PictureDemo.Setup" gives "Picturedemo").
QString ApplicationTitle(const QString& executablePath);
