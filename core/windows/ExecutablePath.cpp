#include "core/ProgramName.h"

#include <QDir>

#include <array>

#include <windows.h>

const QString& ExecutablePath()
{
    static const QString path = [] {
        // A path longer than MAX_PATH is cut short and reported as filling
        // the buffer: one the size of the longest path Windows allows.
        std::array<wchar_t, 32768> buffer {};
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0 || length >= buffer.size())
            return QStringLiteral("PictureDemo");
        return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length)));
    }();
    return path;
}
