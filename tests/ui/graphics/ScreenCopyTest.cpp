#include "tests/ui/graphics/AddressSpace.h"
#include "tests/ui/graphics/BytesStream.h"
#include "tests/ui/graphics/DevicePixels.h"
#include "tests/ui/graphics/JpegTestPictures.h"
#include "ui/graphics/ScreenCopy.h"
#include "ui/graphics/TBitmap.h"
#include "ui/graphics/TJPEGImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A decoded 20 × 10 picture of the test pattern, in the pixel format asked.
TBitmap decodedBitmap(TJPEGPixelFormat format)
{
    TJPEGImage graphic;
    graphic.SetPixelFormat(format);
    BytesStream stream(MakeJpeg({ .width = 20, .height = 10 }));
    graphic.LoadFromStream(stream);
    // Shares the graphic's pixels, which outlive the graphic.
    return graphic.Bitmap();
}

// A device of that many pixels at that device pixel ratio, filled with
// `Untouched`, after the copy has drawn on it.
QImage drawnOnto(ScreenCopy& copy, QSize devicePixels, qreal ratio, QPoint at)
{
    QImage target(devicePixels, QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    target.fill(Untouched);
    QPainter painter(&target);
    copy.Draw(painter, at);
    return target;
}

struct RatioCase {
    const char* name;
    qreal ratio;
    // Where the picture is drawn, in logical pixels that the ratio takes to
    // whole device pixels; the first comes again last, as a repaint.
    std::vector<QPoint> places;
};

class ScreenCopyAtRatio : public testing::TestWithParam<std::tuple<TJPEGPixelFormat, RatioCase>> { };

// One picture pixel to one device pixel at any device pixel ratio: only the
// part of the picture that falls on the device is drawn, and it is the right
// part wherever the picture stands, also when a later draw shows another
// part than the first. Each place is drawn twice: converted on the way to
// the device, then from the copy kept at the second draw.
TEST_P(ScreenCopyAtRatio, DrawsDevicePixels)
{
    const auto& [format, c] = GetParam();
    const TBitmap bitmap = decodedBitmap(format);
    ScreenCopy copy(bitmap);

    for (const QPoint at : c.places) {
        for (const char* draw : { "converted", "from the copy" }) {
            SCOPED_TRACE(testing::Message() << "picture at " << at.x() << ", " << at.y() << ", " << draw);
            const QImage drawn = drawnOnto(copy, QSize(24, 16), c.ratio, at);
            const QPoint atOnDevice = (QPointF(at) * c.ratio).toPoint();
            ASSERT_EQ(FirstDifferenceOnDevice(drawn, bitmap.Image(), atOnDevice), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ScreenCopyAtRatio,
    testing::Combine(testing::Values(TJPEGPixelFormat::jf24Bit, TJPEGPixelFormat::jf8Bit),
        testing::Values(RatioCase { "Ratio1", 1.0, { { -3, -5 }, { 0, 0 }, { -11, 2 }, { -3, -5 } } },
            RatioCase { "Ratio1_25", 1.25, { { -4, -8 }, { 0, 0 }, { -8, 4 }, { -4, -8 } } },
            RatioCase { "Ratio1_5", 1.5, { { -2, -4 }, { 0, 0 }, { -8, 2 }, { -2, -4 } } },
            RatioCase { "Ratio2", 2.0, { { -3, -5 }, { 0, 0 }, { -11, 2 }, { -3, -5 } } },
            RatioCase { "Ratio3", 3.0, { { -3, -1 }, { 0, 0 }, { -5, 2 }, { -3, -1 } } })),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == TJPEGPixelFormat::jf24Bit ? "Bits24" : "Bits8") + "_"
            + std::get<1>(info.param).name;
    });

// What a draw leaves kept.
enum class Kept { nothing, aNewCopy, theSameCopy };

struct ChangeCase {
    const char* name;
    // Where the picture is drawn, in device pixels at a ratio of 1, draw by
    // draw, and what each leaves kept.
    std::vector<std::pair<QPoint, Kept>> draws;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScreenCopyConversion : public testing::TestWithParam<ChangeCase> { };

// A first draw of a part converts it on the way and keeps nothing; the next
// draw of it, or of less of it, keeps a copy; later ones draw that copy as it
// is, until a draw shows what the copy lacks.
TEST_P(ScreenCopyConversion, KeptFromTheSecondDraw)
{
    const TBitmap bitmap = decodedBitmap(TJPEGPixelFormat::jf24Bit);
    ScreenCopy copy(bitmap);
    EXPECT_TRUE(copy.Image().isNull()) << "nothing is converted before the first draw";

    qint64 lastCopy = 0;
    for (const auto& [at, kept] : GetParam().draws) {
        SCOPED_TRACE(testing::Message() << "picture at " << at.x() << ", " << at.y());
        const QImage drawn = drawnOnto(copy, QSize(16, 8), 1.0, at);
        EXPECT_EQ(FirstDifferenceOnDevice(drawn, bitmap.Image(), at), "");
        switch (kept) {
        case Kept::nothing:
            EXPECT_TRUE(copy.Image().isNull());
            break;
        case Kept::aNewCopy:
            EXPECT_FALSE(copy.Image().isNull());
            EXPECT_NE(copy.Image().cacheKey(), lastCopy);
            break;
        case Kept::theSameCopy:
            EXPECT_EQ(copy.Image().cacheKey(), lastCopy);
            break;
        }
        lastCopy = copy.Image().cacheKey();
    }
}

INSTANTIATE_TEST_SUITE_P(, ScreenCopyConversion,
    testing::Values(
        ChangeCase { "SamePlace", { { { 2, 1 }, Kept::nothing }, { { 2, 1 }, Kept::aNewCopy }, { { 2, 1 }, Kept::theSameCopy } } },
        // Moved down and right: less of the picture shows, all of it held.
        ChangeCase { "LessShown",
            { { { 0, 0 }, Kept::nothing }, { { 3, 2 }, Kept::aNewCopy }, { { 5, 4 }, Kept::theSameCopy } } },
        // Moved up and left: its right part comes into view and is
        // converted on the way, as is the left part when it comes back; the
        // copy in hand stays until a second draw of the part replaces it.
        ChangeCase { "MoreShown",
            { { { 0, 0 }, Kept::nothing }, { { -6, -1 }, Kept::nothing }, { { -6, -1 }, Kept::aNewCopy },
                { { 0, 0 }, Kept::theSameCopy }, { { 0, 0 }, Kept::aNewCopy } } }),
    [](const auto& info) { return std::string(info.param.name); });

struct ChannelCase {
    const char* name;
    int width; // of the bitmap, its rows padded to whole words
    QPoint at; // where it is drawn, in device pixels; left of the device cuts off its left part
};

class ScreenCopyChannels : public testing::TestWithParam<ChannelCase> { };

// Every byte value in every channel, each pixel's three channels different,
// in rows whose pixels are not a multiple of four and parts that start
// anywhere in a row: each reaches the screen as Qt itself reads the bitmap,
// converted on the way and from the copy.
TEST_P(ScreenCopyChannels, EveryValueInPlace)
{
    const ChannelCase& c = GetParam();
    TBitmap bitmap;
    bitmap.SetSize(c.width, 3, TPixelFormat::pf24Bit);
    for (int y = 0; y < 3; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < c.width; ++x) {
            const int value = (x + 85 * y) % 256;
            row[3 * x] = static_cast<std::uint8_t>(value); // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(255 - value); // green
            row[3 * x + 2] = static_cast<std::uint8_t>(value * 7 + 3); // red
        }
    }
    ScreenCopy copy(bitmap);
    for (const char* draw : { "converted", "from the copy" }) {
        SCOPED_TRACE(draw);
        const QImage drawn = drawnOnto(copy, QSize(c.width + 2, 4), 1.0, c.at);
        EXPECT_EQ(FirstDifferenceOnDevice(drawn, bitmap.Image(), c.at), "");
    }
}

INSTANTIATE_TEST_SUITE_P(, ScreenCopyChannels,
    testing::Values(ChannelCase { "WholeRows", 256, { 0, 0 } }, ChannelCase { "OddWidth", 259, { 1, 1 } },
        ChannelCase { "FewerThanFour", 3, { 0, 0 } }, ChannelCase { "PartFromOddPixel", 263, { -5, 0 } },
        ChannelCase { "PartFromSecondPixel", 262, { -1, -1 } }),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing of the bitmap falls on the device: nothing to convert or draw.
TEST(ScreenCopyOffTheDevice, ConvertsNothing)
{
    const TBitmap bitmap = decodedBitmap(TJPEGPixelFormat::jf24Bit);
    ScreenCopy copy(bitmap);
    const QImage drawn = drawnOnto(copy, QSize(16, 8), 1.0, QPoint(-20, 3));
    EXPECT_TRUE(copy.Image().isNull());
    EXPECT_EQ(FirstDifferenceOnDevice(drawn, QImage(), QPoint()), "");
}

enum ChildExit { asExpected = 0, failed = 20, keptSomething, notShown };

// Every pixel of the device shows the bitmap's pixel at the same place.
bool showsTheBitmap(const QImage& device, const QImage& bitmap)
{
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            if (device.pixel(x, y) != bitmap.pixel(x, y))
                return false;
        }
    }
    return true;
}

// Run in a forked child, whose address space is capped after the bitmap and
// the device are made: the copy is the one allocation that cannot be had.
// No test assertion may be made here, only the exit code tells.
int drawWithNoRoomForTheCopy()
{
    constexpr int width = 4000;
    constexpr int height = 3000;
    TBitmap bitmap;
    bitmap.SetSize(width, height, TPixelFormat::pf24Bit);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = static_cast<std::uint8_t>(x * 7 + y);
    }
    QImage device(width, height, QImage::Format_RGB32);
    ScreenCopy copy(bitmap);
    CapAddressSpace(16 << 20);
    for (int draw = 0; draw < 3; ++draw) {
        device.fill(Untouched);
        try {
            QPainter painter(&device);
            copy.Draw(painter, QPoint(0, 0));
        } catch (...) {
            return failed;
        }
        if (!copy.Image().isNull())
            return keptSomething;
        if (!showsTheBitmap(device, bitmap.Image()))
            return notShown;
    }
    return asExpected;
}

// A copy that cannot be had costs only its speed: each draw converts the
// picture on the way again, shows all of it and tells of nothing.
TEST(ScreenCopyOutOfMemory, DrawsWithoutTheCopy)
{
    if (const std::string why = WhyNoAddressSpaceCap(); !why.empty())
        GTEST_SKIP() << why;
    const std::optional<ChildEnd> child = RunInForkedChild(drawWithNoRoomForTheCopy);
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->exited) << "killed by signal " << child->status;
    EXPECT_EQ(child->status, asExpected) << failed << ": a draw failed; " << keptSomething << ": kept a copy; "
                                               << notShown << ": the picture is not all shown";
}

} // namespace
