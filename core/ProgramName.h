#pragma once

#include <QString>

// The program's names, from its executable's path.

// The running executable's path, with '/' between folders, read once: on
// Linux from /proc/self/exe (ExecutablePath.cpp), on Windows from the
// running module (windows/ExecutablePath.cpp); "PictureDemo" where the
// system does not say. A start again (SessionSettings) runs this file, with
// this as its first argument.
const QString& ExecutablePath();

// The title the program goes by, made from an executable's path: the file
// name up to its first full stop, lower case after the first character
// ("/usr/bin/PictureDemo.Setup" gives "Picturedemo").
QString ApplicationTitle(const QString& executablePath);

// Who speaks on standard error for an executable: its title, or its file
// name where the title leaves nothing (a file named ".picturedemo").
QString SpeakerName(const QString& executablePath);
