// The reference decoder's screen rows, which the benchmarks' plain window
// shows: the same colours as its 24-bit rows on a machine of either byte
// order.

#include "testkit/ReferenceDecoder.h"

#include "tests/ui/graphics/JpegTestPictures.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(ReferenceScreenRows, SameColoursAsThe24BitDecode)
{
    const std::vector<std::uint8_t> jpeg = MakeJpeg({ .width = 37, .height = 23 });
    const reference::Decoded expected = reference::Decode24(jpeg);
    QImage image(expected.width, expected.height, QImage::Format_RGB32);
    reference::Decode32Into(jpeg, image.bits(), static_cast<std::size_t>(image.bytesPerLine()), reference::Source::Pieces);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* bgr = expected.Row(y) + x * 3;
            ASSERT_EQ(image.pixel(x, y), qRgb(bgr[2], bgr[1], bgr[0])) << "at " << x << ", " << y;
        }
    }
}
