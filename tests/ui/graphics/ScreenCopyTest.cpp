#include "core/Exceptions.h"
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
#include <cstdio>
#include <string>
#include <tuple>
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
// part than the first.
TEST_P(ScreenCopyAtRatio, DrawsDevicePixels)
{
    const auto& [format, c] = GetParam();
    const TBitmap bitmap = decodedBitmap(format);
    ScreenCopy copy(bitmap, QSize(20, 10));

    for (const QPoint at : c.places) {
        SCOPED_TRACE(testing::Message() << "picture at " << at.x() << ", " << at.y());
        const QImage drawn = drawnOnto(copy, QSize(24, 16), c.ratio, at);
        const QPoint atOnDevice = (QPointF(at) * c.ratio).toPoint();
        ASSERT_EQ(FirstDifferenceOnDevice(drawn, bitmap.Image(), atOnDevice), "");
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

struct ChangeCase {
    const char* name;
    QPoint first; // where the picture is drawn first, in device pixels at a ratio of 1
    QPoint then; // and where next
    bool copiedAgain; // the second draw shows a part the first copy does not hold
};

class ScreenCopyConversion : public testing::TestWithParam<ChangeCase> { };

// The bitmap is converted for the screen at the first draw and then only
// when a draw shows what the copy lacks: repaints of the same part, or of
// less of it, are plain copies.
TEST_P(ScreenCopyConversion, OnlyOnChangeOfPart)
{
    const ChangeCase& c = GetParam();
    const TBitmap bitmap = decodedBitmap(TJPEGPixelFormat::jf24Bit);
    ScreenCopy copy(bitmap, QSize(20, 10));
    EXPECT_TRUE(copy.Image().isNull()) << "nothing is converted before the first draw";

    (void)drawnOnto(copy, QSize(16, 8), 1.0, c.first);
    const qint64 firstCopy = copy.Image().cacheKey();
    const QRect firstPart = copy.Part();
    const QImage drawn = drawnOnto(copy, QSize(16, 8), 1.0, c.then);

    EXPECT_EQ(copy.Image().cacheKey() != firstCopy, c.copiedAgain);
    EXPECT_EQ(copy.Part() != firstPart, c.copiedAgain);
    EXPECT_EQ(FirstDifferenceOnDevice(drawn, bitmap.Image(), c.then), "");
}

INSTANTIATE_TEST_SUITE_P(, ScreenCopyConversion,
    testing::Values(ChangeCase { "SamePlace", { 2, 1 }, { 2, 1 }, false },
        // Moved down and right: less of the picture shows, all of it held.
        ChangeCase { "LessShown", { 0, 0 }, { 3, 2 }, false },
        // Moved up and left: its right part comes into view.
        ChangeCase { "MoreShown", { 0, 0 }, { -6, -1 }, true }),
    [](const auto& info) { return std::string(info.param.name); });

struct ChannelCase {
    const char* name;
    int width; // of the bitmap, its rows padded to whole words
    QPoint at; // where it is drawn, in device pixels; left of the device cuts off its left part
};

class ScreenCopyChannels : public testing::TestWithParam<ChannelCase> { };

// Every byte value in every channel, each pixel's three channels different,
// in rows whose pixels are not a multiple of four and parts that start
// anywhere in a row: each reaches the screen as Qt itself reads the bitmap.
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
    ScreenCopy copy(bitmap, QSize(c.width, 3));
    const QImage drawn = drawnOnto(copy, QSize(c.width + 2, 4), 1.0, c.at);
    EXPECT_EQ(FirstDifferenceOnDevice(drawn, bitmap.Image(), c.at), "");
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
    ScreenCopy copy(bitmap, QSize(20, 10));
    const QImage drawn = drawnOnto(copy, QSize(16, 8), 1.0, QPoint(-20, 3));
    EXPECT_TRUE(copy.Image().isNull());
    EXPECT_EQ(FirstDifferenceOnDevice(drawn, QImage(), QPoint()), "");
}

enum ChildExit { asExpected = 0, noFailure = 20, wrongMessage, keptSomething, failedAgain, drewSomething };

// Run in a forked child, whose address space is capped after the bitmap and
// the device are made: the copy is the one allocation that cannot be had.
// No test assertion may be made here, only the exit code tells.
int drawWithNoRoomForTheCopy()
{
    constexpr int width = 4000;
    constexpr int height = 3000;
    TBitmap bitmap;
    bitmap.SetSize(width, height, TPixelFormat::pf24Bit);
    bitmap.FillRowsFrom(0);
    QImage device(width, height, QImage::Format_RGB32);
    device.fill(Untouched);
    ScreenCopy copy(bitmap, QSize(6000, 5000));
    CapAddressSpace(16 << 20);

    QPainter painter(&device);
    try {
        copy.Draw(painter, QPoint(0, 0));
        return noFailure;
    } catch (const EOutOfResources& e) {
        if (e.Message() != QStringLiteral("Not enough memory for a 6000 × 5000 picture"))
            return wrongMessage;
    }
    if (!copy.Image().isNull() || !copy.Part().isNull())
        return keptSomething;
    try {
        copy.Draw(painter, QPoint(0, 0));
    } catch (...) {
        return failedAgain;
    }
    painter.end();
    return device.pixel(0, 0) == Untouched && device.pixel(width - 1, height - 1) == Untouched ? asExpected : drewSomething;
}

// A copy that cannot be had is told once, in the picture's own terms; it
// keeps nothing, and later draws neither try again nor draw anything.
TEST(ScreenCopyOutOfMemory, FailsOnceAndKeepsNothing)
{
    if (const std::string why = WhyNoAddressSpaceCap(); !why.empty())
        GTEST_SKIP() << why;
    const std::optional<ChildEnd> child = RunInForkedChild(drawWithNoRoomForTheCopy);
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->exited) << "killed by signal " << child->status;
    EXPECT_EQ(child->status, asExpected) << noFailure << ": no failure; " << wrongMessage << ": another message; "
                                               << keptSomething << ": kept a copy; " << failedAgain << ": failed again; "
                                               << drewSomething << ": drew after the failure";
}

} // namespace
