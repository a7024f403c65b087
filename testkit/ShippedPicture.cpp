/*
 * Finds the shipped JPEG among the executable's resources and decodes it with the reference
 * decoder into a QImage.
 */
#include "testkit/ShippedPicture.h"

#include "resources/ResourceSet.h"
#include "testkit/ReferenceDecoder.h"

#include <cstring>

std::span<const std::uint8_t> ShippedPicture()
{
    const ResourceEntry* picture = ResourceSet::Executable().Find(ResourceType::RCData, "JPGIMAGE_1");
    if (!picture)
        return {};
    return { reinterpret_cast<const std::uint8_t*>(picture->Bytes().data()), picture->Bytes().size() };
}

QImage ShippedPixels()
{
    const reference::Decoded decoded = reference::Decode24(ShippedPicture(), reference::Source::Pieces);
    QImage image(decoded.width, decoded.height, QImage::Format_BGR888);
    // Copied row by row because QImage pads scan lines to 4 bytes: 5 pixels fill 15 bytes of a
    // 16-byte line.
    for (int y = 0; y < decoded.height; ++y)
        std::memcpy(image.scanLine(y), decoded.Row(y), static_cast<std::size_t>(decoded.width) * 3);
    return image;
}
