/*
 * Splits a tool's arguments into options, handed pair by pair to the caller's callback, and the
 * command after "--", and reads rectangle values.
 */
#include "ToolCommandLine.h"

#include <cstdio>

std::vector<char*> ReadCommandLine(int argc, char** argv, const std::function<bool(std::string_view, const char*)>& option)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc || !option(name, argv[i + 1]))
            return {};
        ++i;
    }
    std::vector<char*> command(argv + i, argv + argc);
    // The terminator goes only onto a real command, so a missing "--" or nothing after it still
    // comes back empty.
    if (!command.empty())
        command.push_back(nullptr);
    return command;
}

std::optional<XRectangle> ParseRectangle(const char* text)
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (std::sscanf(text, "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        return std::nullopt;
    return XRectangle { static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w), static_cast<unsigned short>(h) };
}
