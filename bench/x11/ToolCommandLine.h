#pragma once

// The command lines of the X11 timing tools (map_wait, press_wait).

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// "--NAME VALUE" options, then "--" and the program to start. `option` takes
// each name with its value and says whether it knows it. The command comes
// back null-terminated, or empty where the line is wrong.
std::vector<char*> ReadCommandLine(int argc, char** argv, const std::function<bool(std::string_view, const char*)>& option);

// "X,Y,W,H" with a width and height above zero.
std::optional<XRectangle> ParseRectangle(const char* text);
