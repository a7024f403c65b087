#include "resources/ResourceSet.h"
#include "ui/graphics/TJPEGImage.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "testkit/EditedResources.h"
#include "testkit/ShippedPicture.h"
#include "tests/ui/graphics/JpegTestPictures.h"
#include "tests/ui/graphics/ReleaseProbe.h"
#include "tests/ui/WindowTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdint>
#include <cstdio> // jconfig.h needs FILE and size_t declared before it
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jconfig.h>

namespace {

class LoadPicture : public WindowTest {
protected:
    TJPEGImage* Graphic() const { return dynamic_cast<TJPEGImage*>(Form1->Image1->Picture().Graphic()); }

    // Lets the repaint the press asked for happen, and the error dialog a
    // failed paint defers until after it.
    static void Repaint()
    {
        Form1->Image1->repaint();
        QApplication::processEvents();
    }
};

TEST_F(LoadPicture, PressLoadsTheStoredPictureAndReadsItsSize)
{
    Start(ResourceSet::Executable());
    Form1->Button1->click();
    ASSERT_NE(Graphic(), nullptr);
    EXPECT_EQ(Graphic()->Width(), 159);
    EXPECT_EQ(Graphic()->Height(), 228);
    EXPECT_TRUE(reported.empty());
}

TEST_F(LoadPicture, EachPressReplacesTheGraphic)
{
    Start(ResourceSet::Executable());
    Form1->Button1->click();
    TJPEGImage* first = Graphic();
    ASSERT_NE(first, nullptr);
    const ReleaseProbe firstGraphic(*first);
    Form1->Button1->click();
    EXPECT_TRUE(firstGraphic.Released()) << "the first press's graphic is still alive";
    ASSERT_NE(Graphic(), nullptr);
    EXPECT_NE(Graphic(), first);
    EXPECT_EQ(Graphic()->Width(), 159);
}

std::vector<std::byte> bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> out;
    for (int v : values)
        out.push_back(std::byte(v));
    return out;
}

// The shipped picture up to, not including, its start-of-scan marker.
std::vector<std::byte> cutBeforeScan()
{
    const auto picture = ShippedBytes("JPGIMAGE_1");
    for (std::size_t i = 2; i + 1 < picture.size(); ++i) {
        if (picture[i] == std::byte { 0xFF } && picture[i + 1] == std::byte { 0xDA })
            return { picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(i) };
    }
    return {};
}

// A picture of tests/ui/data (made there by make-pictures).
std::vector<std::byte> testPicture(const std::string& name)
{
    std::ifstream file(std::string(PICTUREDEMO_TEST_PICTURES) + "/" + name, std::ios::binary);
    const std::vector<char> bytes { std::istreambuf_iterator<char>(file), {} };
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
    return { first, first + bytes.size() };
}

// libjpeg-turbo 3 reads lossless JPEG, 2 refuses it as a process it does
// not support (JERR_SOF_UNSUPPORTED).
constexpr bool readsLossless = LIBJPEG_TURBO_VERSION_NUMBER >= 3000000;

struct BadPicture {
    const char* name;
    std::vector<std::byte> picture;
    const char* message; // reported on the press and again on the repaint
};

class LoadBadPicture : public LoadPicture, public testing::WithParamInterface<BadPicture> { };

TEST_P(LoadBadPicture, ReportedOnPressAndPaint)
{
    const EditedResources resources("JPGIMAGE_1", GetParam().picture);
    Start(resources.Set());
    Form1->Button1->click();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0], QString::fromLatin1(GetParam().message));
    ASSERT_NE(Graphic(), nullptr) << "the picture keeps the new graphic";
    EXPECT_EQ(Graphic()->Width(), 0);
    EXPECT_EQ(Graphic()->Height(), 0);

    Repaint();
    ASSERT_EQ(reported.size(), 2U);
    EXPECT_EQ(reported[1], reported[0]);
    Repaint();
    EXPECT_EQ(reported.size(), 2U) << "a failed graphic is not decoded again";
}

INSTANTIATE_TEST_SUITE_P(, LoadBadPicture,
    testing::Values(
        BadPicture { "NoStartOfImage", bytes({ 0x89, 'P', 'N', 'G', 0x0D, 0x0A }), "JPEG error #53" },
        BadPicture { "EndsBeforePicture", bytes({ 0xFF, 0xD8, 0xFF, 0xD9 }), "JPEG error #51" },
        BadPicture { "CutBeforeTheScan", cutBeforeScan(), "JPEG error #59" },
        // Samples of more than 8 bits: libjpeg-turbo 2 refuses them as it
        // reads the header, and so does the program under 3, which reads
        // them (JERR_BAD_PRECISION).
        BadPicture { "TwelveBitSamples", testPicture("lossy-12bit.jpg"), "JPEG error #15" },
        BadPicture { "Lossless16Bit", testPicture("lossless-16bit.jpg"), readsLossless ? "JPEG error #15" : "JPEG error #60" }),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit lossless picture is shown, every pixel as it was stored, where
// libjpeg reads lossless JPEG; elsewhere the press reports that it cannot.
TEST_F(LoadPicture, LosslessIsShownExactWhereLibjpegReadsIt)
{
    const EditedResources resources("JPGIMAGE_1", testPicture("lossless-8bit.jpg"));
    Start(resources.Set());
    Form1->Button1->click();
    if (!readsLossless) {
        ASSERT_EQ(reported.size(), 1U);
        EXPECT_EQ(reported[0], QStringLiteral("JPEG error #60"));
        return;
    }
    Repaint();
    EXPECT_TRUE(reported.empty()) << reported.front().toStdString();
    ASSERT_NE(Graphic(), nullptr);
    ASSERT_EQ(Graphic()->Width(), 16);
    ASSERT_EQ(Graphic()->Height(), 16);
    const QImage area = Form1->Image1->grab().toImage();
    int differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb stored = qRgb(x * 16 + 8, y * 16 + 8, (x * y) % 256); // make-pictures' gradient
            differing += area.pixel(x, y) != stored;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differ from the stored gradient";
}

TEST_F(LoadPicture, ZeroBytesLoadQuietlyAndFailOnTheRepaint)
{
    const EditedResources resources("JPGIMAGE_1", std::vector<std::byte> {});
    Start(resources.Set());
    Form1->Button1->click();
    EXPECT_TRUE(reported.empty());
    ASSERT_NE(Graphic(), nullptr);
    EXPECT_EQ(Graphic()->Width(), 0);
    Repaint();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0], QStringLiteral("JPEG error #42"));
}

TEST_F(LoadPicture, MissingPictureLeavesTheEarlierGraphicInPlace)
{
    Start(ResourceSet::Executable());
    Form1->Button1->click();
    const TGraphic* loaded = Graphic();
    ASSERT_NE(loaded, nullptr);

    // The same window, now reading from resources without the picture.
    const EditedResources withoutPicture("JPGIMAGE_1", std::nullopt);
    TForm1 other;
    other.CreateFromLayout(withoutPicture.Set(), ScreenMetrics { 96, {} });
    other.Image1->Picture().SetGraphic(loaded);
    const TGraphic* kept = other.Image1->Picture().Graphic();
    other.Button1->click();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0], QStringLiteral("Resource JpgImage_1 not found"));
    EXPECT_EQ(other.Image1->Picture().Graphic(), kept);
}

// The shipped picture, its frame header declaring another size.
std::vector<std::byte> shippedFramedAs(int width, int height)
{
    const std::span<const std::uint8_t> shipped = ShippedPicture();
    std::vector<std::uint8_t> jpeg(shipped.begin(), shipped.end());
    SetFrameSize(jpeg, width, height);
    const auto* first = reinterpret_cast<const std::byte*>(jpeg.data());
    return { first, first + jpeg.size() };
}

// A small file declaring a picture bigger than the program holds: the press
// reads its header, the paint that decodes it reports it once, and the window
// goes on working with the graphic as a failed decode leaves it.
class TooBigPicture : public WindowTest { };

TEST_F(TooBigPicture, IsReportedWhenDrawnOnceAndTheProgramGoesOn)
{
    const EditedResources resources("JPGIMAGE_1", shippedFramedAs(65500, 65500));
    Start(resources.Set());
    const auto repaint = [] {
        Form1->Image1->repaint();
        QApplication::processEvents();
    };

    Form1->Button1->click();
    repaint();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0], QStringLiteral("Not enough memory for a 65500 × 65500 picture"));
    auto* graphic = dynamic_cast<TJPEGImage*>(Form1->Image1->Picture().Graphic());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Width(), 65500);
    EXPECT_TRUE(graphic->Bitmap().Empty());

    repaint();
    EXPECT_EQ(reported.size(), 1U) << "the failed picture was decoded again";
    // A fresh press is a fresh graphic and a fresh attempt.
    Form1->Button1->click();
    repaint();
    EXPECT_EQ(reported.size(), 2U);
    EXPECT_TRUE(Form1->isVisible());
}

}
