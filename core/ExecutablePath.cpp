/*
 * Resolves the kernel's link to the running executable on the first call and returns that same
 * string afterwards.
 */
#include "core/ProgramName.h"

#include <filesystem>
#include <system_error>

const QString& ExecutablePath()
{
    static const QString path = [] {
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? QStringLiteral("PictureDemo") : QString::fromStdString(link.string());
    }();
    return path;
}
