#pragma once

#include <QImage>

#include <span>
#include <string_view>

class ResourceSet;

// Decodes one icon image resource: a bitmap header, colour pixels bottom-up
// and a 1-bit mask. An icon whose alpha bytes are all 0 was drawn before
// alpha existed, so its transparency comes from the mask. Returns a null
// image when the bytes are not an icon this program can show.
QImage DecodeIconImage(std::span<const std::byte> bytes);

// The image of the largest entry of the named icon group, or a null image
// when there is no such group: the desktop then shows its default icon.
QImage LoadGroupIcon(const ResourceSet& resources, std::string_view groupName);
