#pragma once

#include <span>

class ResourceSet;

// Whether the application manifest asks for version 6 of the common
// controls, the request for the desktop's own visual style.
bool RequestsVisualStyles(std::span<const std::byte> manifest);

// The same question of the executable's own manifest; false without one.
bool RequestsVisualStyles(const ResourceSet& resources);
