#include "resources/ResourceSet.h"
#include "ui/TJPEGImage.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "testkit/EditedResources.h"
#include "tests/ui/ReleaseProbe.h"
#include "tests/ui/WindowTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <optional>
#include <vector>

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
        BadPicture { "CutBeforeTheScan", cutBeforeScan(), "JPEG error #59" }),
    [](const auto& info) { return std::string(info.param.name); });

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

}
