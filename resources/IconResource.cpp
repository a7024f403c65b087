/*
 * Turns icon resources into a QImage. LoadGroupIcon walks a group's directory, looks up each image
 * it names by id and passes the bytes to DecodeIconImage, keeping the widest that decodes. Only
 * uncompressed 32-bit bitmaps are accepted; whatever else is found yields a null image, which the
 * walk skips.
 */
#include "resources/IconResource.h"

#include "resources/ResourceSet.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint16_t u16(std::span<const std::byte> bytes, std::size_t offset)
{
    // Little-endian, low byte first: bytes 28 01 (hex) give 0x0128. The offset is not checked
    // here, so callers compare the size first.
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[offset]) | std::to_integer<unsigned>(bytes[offset + 1]) << 8);
}

std::uint32_t u32(std::span<const std::byte> bytes, std::size_t offset)
{
    return u16(bytes, offset) | static_cast<std::uint32_t>(u16(bytes, offset + 2)) << 16;
}

constexpr std::size_t bitmapHeaderSize = 40;
constexpr std::size_t groupHeaderSize = 6;
constexpr std::size_t groupEntrySize = 14;

}

QImage DecodeIconImage(std::span<const std::byte> bytes)
{
    if (bytes.size() < bitmapHeaderSize || u32(bytes, 0) != bitmapHeaderSize)
        return {};
    const auto width = static_cast<std::int32_t>(u32(bytes, 4));
    // The height counts the colour bitmap and the mask together.
    const auto doubledHeight = static_cast<std::int32_t>(u32(bytes, 8));
    const std::uint16_t bitCount = u16(bytes, 14);
    const std::uint32_t compression = u32(bytes, 16);
    // Read as signed, a negative width or height is refused here. The limits also keep the sizes
    // below small: at most 256 * 4 * 256 = 262144 colour bytes.
    if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight % 2 != 0 || doubledHeight > 512
        || bitCount != 32 || compression != 0)
        return {};
    const int height = doubledHeight / 2;
    const std::size_t colourStride = static_cast<std::size_t>(width) * 4;
    // Mask rows hold one bit per pixel, padded to whole 4-byte units: width 48 gives (48 + 31) /
    // 32 * 4 = 8 bytes, not 6.
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t colourOffset = bitmapHeaderSize;
    const std::size_t maskOffset = colourOffset + colourStride * static_cast<std::size_t>(height);
    // This one check covers the reads in both loops below, since the mask is the last block they
    // touch.
    if (bytes.size() < maskOffset + maskStride * static_cast<std::size_t>(height))
        return {};

    // An image whose alpha bytes are all 0 would come out invisible, so it takes its transparency
    // from the mask instead; a single non-zero alpha byte anywhere makes the mask ignored.
    bool anyAlpha = false;
    for (std::size_t i = colourOffset + 3; i < maskOffset; i += 4)
        anyAlpha = anyAlpha || bytes[i] != std::byte { 0 };

    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const std::size_t sourceRow = static_cast<std::size_t>(height - 1 - y);
        const std::byte* colour = bytes.data() + colourOffset + sourceRow * colourStride;
        const std::byte* mask = bytes.data() + maskOffset + sourceRow * maskStride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto blue = std::to_integer<int>(colour[x * 4]);
            const auto green = std::to_integer<int>(colour[x * 4 + 1]);
            const auto red = std::to_integer<int>(colour[x * 4 + 2]);
            int alpha = std::to_integer<int>(colour[x * 4 + 3]);
            if (!anyAlpha) {
                // The leftmost pixel is the highest bit: x = 10 reads mask[1] shifted right by 5.
                // A set bit means transparent.
                const bool transparent = (std::to_integer<unsigned>(mask[x / 8]) >> (7 - x % 8)) & 1U;
                alpha = transparent ? 0 : 255;
            }
            line[x] = qRgba(red, green, blue, alpha);
        }
    }
    return image;
}

QImage LoadGroupIcon(const ResourceSet& resources, std::string_view groupName)
{
    const ResourceEntry* group = resources.Find(ResourceType::GroupIcon, groupName);
    if (!group)
        return {};
    const auto bytes = group->Bytes();
    if (bytes.size() < groupHeaderSize || u16(bytes, 0) != 0 || u16(bytes, 2) != 1)
        return {};
    const std::size_t count = u16(bytes, 4);
    QImage best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = groupHeaderSize + i * groupEntrySize;
        // A directory shorter than its count ends the walk, and the best image found so far is
        // still returned.
        if (bytes.size() < entry + groupEntrySize)
            break;
        // Numeric ids are stored as "#<id>".
        std::string id = std::to_string(u16(bytes, entry + 12));
        id.insert(id.begin(), '#');
        const ResourceEntry* icon = resources.Find(ResourceType::Icon, id);
        if (!icon)
            continue;
        QImage image = DecodeIconImage(icon->Bytes());
        // A null image has width 0, so the first one decoded is taken; on equal widths the earlier
        // entry stays.
        if (!image.isNull() && image.width() > best.width())
            best = std::move(image);
    }
    return best;
}
