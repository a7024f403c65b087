// A press and the paint after it, with memory running short: each run in a
// child process whose address space is capped just above what it has, so
// that the picture's own allocations are the ones that fail.

#include "resources/ResourceSet.h"
#include "ui/graphics/TJPEGImage.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "testkit/EditedResources.h"
#include "tests/ui/graphics/AddressSpace.h"
#include "tests/ui/graphics/JpegTestPictures.h"
#include "tests/ui/WindowTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MiB = 1 << 20;

// 72,000,000 bytes at 24 bits; a copy of it all at 32 bits would take
// 96,000,000 more.
constexpr int bigWidth = 6000;
constexpr int bigHeight = 4000;
constexpr std::size_t bigBitmapBytes = std::size_t { bigWidth } * bigHeight * 3;

std::vector<std::byte> asResource(const std::vector<std::uint8_t>& bytes)
{
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
    return { first, first + bytes.size() };
}

// A small picture whose frame declares the big size: decoding it fills the
// big bitmap, grey beyond what the data reaches.
std::vector<std::byte> declaredBig(bool progressive)
{
    std::vector<std::uint8_t> jpeg = MakeJpeg({ .width = 64, .height = 64, .progressive = progressive });
    SetFrameSize(jpeg, bigWidth, bigHeight);
    return asResource(jpeg);
}

// The shipped picture followed by more bytes than the cap leaves room to
// copy; libjpeg would never read them.
std::vector<std::byte> longerThanTheRoomLeft()
{
    const auto shipped = ShippedBytes("JPGIMAGE_1");
    std::vector<std::byte> bytes(shipped.begin(), shipped.end());
    bytes.resize(bytes.size() + 48 * MiB);
    return bytes;
}

struct LowMemoryCase {
    const char* name;
    std::function<std::vector<std::byte>()> picture;
    std::size_t headroom;
    const char* message; // reported once; none: the picture is shown
};

void PrintTo(const LowMemoryCase& c, std::ostream* out)
{
    *out << c.name;
}

enum ChildExit { asExpected = 0, wrongDialogs = 20, notShown, shownAgain, windowGone };

class LowMemory : public WindowTest, public testing::WithParamInterface<LowMemoryCase> {
protected:
    static void Repaint()
    {
        Form1->Image1->repaint();
        QApplication::processEvents();
    }

    // The part of the area the picture covers shows the bitmap's pixels.
    static bool PictureShown()
    {
        auto* graphic = dynamic_cast<TJPEGImage*>(Form1->Image1->Picture().Graphic());
        if (!graphic)
            return false;
        const QImage& bitmap = graphic->Bitmap().Image();
        const QImage area = Form1->Image1->grab().toImage();
        const int width = std::min(bitmap.width(), area.width());
        const int height = std::min(bitmap.height(), area.height());
        if (width == 0 || height == 0)
            return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (area.pixel(x, y) != bitmap.pixel(x, y))
                    return false;
            }
        }
        return true;
    }

    // Runs in the child: no test assertion may be made here, only the exit
    // code tells.
    int PressAndPaintUnderTheCap(const LowMemoryCase& c)
    {
        CapAddressSpace(c.headroom);
        Form1->Button1->click();
        Repaint();
        const bool dialogExpected = c.message != nullptr;
        if (reported.size() != (dialogExpected ? 1U : 0U)
            || (dialogExpected && reported[0] != QString::fromUtf8(c.message))) {
            for (const QString& error : reported)
                std::fprintf(stderr, "reported: %s\n", qPrintable(error));
            return wrongDialogs;
        }
        if (!dialogExpected && !PictureShown())
            return notShown;
        Repaint();
        if (reported.size() != (dialogExpected ? 1U : 0U))
            return shownAgain;
        return Form1->isVisible() ? asExpected : windowGone;
    }
};

TEST_P(LowMemory, PressAndPaint)
{
    if (const std::string why = WhyNoAddressSpaceCap(); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<std::byte> picture = GetParam().picture();
    const EditedResources resources("JPGIMAGE_1", picture);
    Start(resources.Set());

    const std::optional<ChildEnd> child = RunInForkedChild([this] { return PressAndPaintUnderTheCap(GetParam()); });
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->exited) << "killed by signal " << child->status;
    EXPECT_EQ(child->status, asExpected)
        << wrongDialogs << ": not the dialogs expected; " << notShown << ": the picture is not shown; " << shownAgain
        << ": a repaint tried again; " << windowGone << ": the window is gone";
}

INSTANTIATE_TEST_SUITE_P(, LowMemory,
    testing::Values(
        // Room for the bitmap, none for a second copy of it for the screen.
        LowMemoryCase { "BitmapOnly", [] { return declaredBig(false); }, bigBitmapBytes + 32 * MiB, nullptr },
        LowMemoryCase { "NoBitmap", [] { return declaredBig(false); }, 48 * MiB,
            "Not enough memory for a 6000 × 4000 picture" },
        // A progressive picture's coefficients, held by libjpeg for the whole
        // picture, are the first to find no room.
        LowMemoryCase { "NoLibjpegMemory", [] { return declaredBig(true); }, 48 * MiB,
            "Not enough memory for a 6000 × 4000 picture" },
        LowMemoryCase { "NoCopyOfTheBytes", longerThanTheRoomLeft, 24 * MiB, "Out of memory" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
