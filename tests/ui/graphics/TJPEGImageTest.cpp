/*
 * Drives TJPEGImage from in-memory JPEG bytes and checks loading, lazy decoding, failures,
 * drawing, progress reports and copying. Loading reads the header; the first Bitmap() or Draw()
 * decodes the picture, and later calls reuse the outcome, even after a failure. A Watcher hooked
 * to the graphic records its progress reports, so a test counts psStarting reports to learn how
 * often a decode ran. Pixel checks compare with a reference decode, with the source pattern or
 * with fixed colours. The default pixel format is shared by the whole process, so the test that
 * changes it sets it back to jf24Bit.
 */
#include "core/Exceptions.h"
#include "tests/ui/graphics/BytesStream.h"
#include "tests/ui/graphics/DevicePixels.h"
#include "tests/ui/graphics/JpegTestPictures.h"
#include "tests/ui/graphics/ReleaseProbe.h"
#include "ui/graphics/TJPEGImage.h"
#include "ui/graphics/TPicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using Bytes = std::vector<std::uint8_t>;

// One progress report with the moment it arrived; steady_clock never goes back, so gaps between
// reports can be measured from it.
struct Report {
    TProgressStage stage;
    int percentDone;
    // Taken before onProgress runs, so a sleep inside the handler counts towards the gap to the
    // next report.
    Clock::time_point at;
};

// What a graphic reported of its progress while a test watched it. `onProgress` lets a
// test act inside a report (sleep, or throw) after it has been recorded.
struct Watcher {
    std::vector<Report> reports;
    std::function<void(const Report&)> onProgress;

    // The handler keeps this watcher's address: the watcher must not move, and must stay alive for
    // as long as the graphic may report.
    void Watch(TGraphic& graphic)
    {
        graphic.SetOnProgress([this](TProgressStage stage, int percentDone) {
            // Recorded before the test's own handler runs, so Count() called from inside that
            // handler already includes the current report.
            reports.push_back({ stage, percentDone, Clock::now() });
            if (onProgress)
                onProgress(reports.back());
        });
    }

    int Count(TProgressStage stage) const
    {
        return static_cast<int>(std::count_if(reports.begin(), reports.end(), [stage](const Report& r) { return r.stage == stage; }));
    }
    // The reports without their times, so that a whole sequence can be compared in one
    // expectation.
    std::vector<std::pair<TProgressStage, int>> Stages() const
    {
        std::vector<std::pair<TProgressStage, int>> stages;
        for (const Report& r : reports)
            stages.emplace_back(r.stage, r.percentDone);
        return stages;
    }
};

// The stream dies on return, so whatever a test decodes afterwards comes from bytes the graphic
// holds itself.
void load(TJPEGImage& graphic, Bytes bytes)
{
    BytesStream stream(std::move(bytes));
    graphic.LoadFromStream(stream);
}

// The message of the program exception that action throws; empty if none.
template<typename Action>
std::string failureOf(Action&& action)
{
    // Exceptions of other types pass through and fail the test. An Exception with an empty message
    // would look the same as no failure.
    try {
        action();
    } catch (const Exception& e) {
        return e.Message().toStdString();
    }
    return {};
}

// Neither side is a multiple of 8 (159 = 19 × 8 + 7, 228 = 28 × 8 + 4), so the JPEG blocks at the
// right and bottom edges are only partly shown.
const TestPicture colour159x228 { .width = 159, .height = 228 };

Bytes cutAt(Bytes bytes, std::size_t size)
{
    // A size beyond the end would pad with zeros instead of cutting, so callers pass an offset
    // inside the bytes.
    bytes.resize(size);
    return bytes;
}

// Picture element (x, y) of a 24-bit bitmap as red, green, blue.
std::array<int, 3> rgbAt(const TBitmap& bitmap, int x, int y)
{
    // Three bytes per pixel, blue first: x = 2 starts at byte 6, with its red at byte 8. On an
    // 8-bit bitmap this would read palette indices of other pixels.
    const std::uint8_t* bgr = bitmap.ScanLine(y) + 3 * x;
    return { bgr[2], bgr[1], bgr[0] };
}

// ---- Loading ---------------------------------------------------------------

struct HeaderCase {
    const char* name;
    TestPicture picture;
    bool grayscale;
    bool progressive;
};

class JpegHeader : public testing::TestWithParam<HeaderCase> { };

TEST_P(JpegHeader, IsReadOnLoadWithoutDecoding)
{
    const HeaderCase& c = GetParam();
    TJPEGImage graphic;
    Watcher watcher;
    // Hooked up before the load, unlike in the decode tests, so that a decode during loading would
    // be recorded.
    watcher.Watch(graphic);

    load(graphic, MakeJpeg(c.picture));

    EXPECT_EQ(graphic.Width(), c.picture.width);
    EXPECT_EQ(graphic.Height(), c.picture.height);
    EXPECT_EQ(graphic.Grayscale(), c.grayscale);
    EXPECT_EQ(graphic.ProgressiveEncoding(), c.progressive);
    EXPECT_FALSE(graphic.Empty());
    // True between the load and the decode; JpegPixels expects it to be false once the bitmap has
    // been made.
    EXPECT_TRUE(graphic.PaletteModified());
    EXPECT_TRUE(watcher.reports.empty()) << "loading decoded the picture";
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// within a suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, JpegHeader,
    testing::Values(HeaderCase { "Colour", colour159x228, false, false },
        HeaderCase { "Grayscale", { .width = 45, .height = 31, .colours = TestColours::Grayscale }, true, false },
        HeaderCase { "Progressive", { .width = 40, .height = 30, .progressive = true }, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegLoad, KeepsACopyFromPositionToEnd)
{
    const Bytes jpeg = MakeJpeg(colour159x228);
    Bytes withPrefix { 'j', 'u', 'n', 'k' };
    withPrefix.insert(withPrefix.end(), jpeg.begin(), jpeg.end());

    TJPEGImage graphic;
    {
        BytesStream stream(withPrefix);
        // Skips the four bytes of "junk". A load that went back to the start of the stream would
        // not find the JPEG's opening marker there.
        stream.SetPosition(4);
        graphic.LoadFromStream(stream);
        // Loading consumes the rest of the stream, not just the header it reads.
        EXPECT_EQ(stream.Position(), stream.Size());
    }
    // The stream is gone: decoding works from the graphic's own bytes.
    const TBitmap& bitmap = graphic.Bitmap();
    EXPECT_EQ(bitmap.Width(), 159);
    EXPECT_EQ(bitmap.Height(), 228);
}

TEST(JpegLoad, DropsTheEarlierPictureAndItsBitmap)
{
    TJPEGImage graphic;
    Watcher watcher;
    watcher.Watch(graphic);
    load(graphic, MakeJpeg({ .width = 20, .height = 10 }));
    // Forces a decode of the first picture, so that there is a bitmap for the second load to drop.
    EXPECT_EQ(graphic.Bitmap().Width(), 20);

    load(graphic, MakeJpeg({ .width = 8, .height = 12 }));

    EXPECT_EQ(graphic.Width(), 8);
    EXPECT_EQ(graphic.Height(), 12);
    const TBitmap& bitmap = graphic.Bitmap();
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(bitmap.Height(), 12);
    // One decode for each picture. Had the second load kept the old bitmap, the count would stay
    // at 1.
    EXPECT_EQ(watcher.Count(TProgressStage::psStarting), 2);
}

// ---- Pictures that cannot be shown ------------------------------------------

struct BadCase {
    const char* name;
    // A function rather than the bytes themselves, so that they are made when the case runs and
    // not when the suite is registered.
    std::function<Bytes()> bytes;
    TJPEGPixelFormat pixelFormat;
    std::string loadFailure; // empty: the header reads fine
    int width; // after loading
    int height;
    std::string decodeFailure;
    bool outOfResources; // rather than EJPEG
};

class JpegBadPicture : public testing::TestWithParam<BadCase> { };

// Takes each bad picture through load, decode and draw. The decode must throw even where the load
// already has, and with the case's own message; after that the graphic stays quiet.
TEST_P(JpegBadPicture, FailsOnceWithItsMessage)
{
    const BadCase& c = GetParam();
    TJPEGImage graphic;
    graphic.SetPixelFormat(c.pixelFormat);
    Watcher watcher;
    watcher.Watch(graphic);

    // Both directions are checked: a load that succeeds must have had no failure expected, and one
    // that throws must carry the expected message, which an empty loadFailure does not match.
    try {
        load(graphic, c.bytes());
        EXPECT_EQ(c.loadFailure, "") << "loaded without a failure";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Message().toStdString(), c.loadFailure);
    }
    EXPECT_EQ(graphic.Width(), c.width);
    EXPECT_EQ(graphic.Height(), c.height);

    // A failed load does not end the matter: asking for the bitmap tries the bytes again. For
    // header failures the table expects the same message a second time.
    try {
        (void)graphic.Bitmap();
        ADD_FAILURE() << "decoded without a failure";
    } catch (const EOutOfResources& e) {
        EXPECT_TRUE(c.outOfResources);
        EXPECT_EQ(e.Message().toStdString(), c.decodeFailure);
    } catch (const EJPEG& e) {
        EXPECT_FALSE(c.outOfResources);
        EXPECT_EQ(e.Message().toStdString(), c.decodeFailure);
    }

    // From now on the empty bitmap is drawn, silently, without decoding.
    QImage target(8, 8, QImage::Format_RGB32);
    // A colour that neither a cleared nor a white bitmap would leave, so that painting over the
    // corner pixel shows.
    target.fill(Qt::magenta);
    QPainter painter(&target);
    EXPECT_EQ(failureOf([&] { graphic.Draw(painter, QRect(0, 0, 8, 8)); }), "");
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), QColor(Qt::magenta).rgb());
    EXPECT_TRUE(graphic.Bitmap().Empty());
    using Stages = std::vector<std::pair<TProgressStage, int>>;
    // One start and one end, although the bitmap was asked for twice and drawn once: the failure
    // is remembered. An end at 0 instead of 100 marks the decode as failed.
    EXPECT_EQ(watcher.Stages(), (Stages { { TProgressStage::psStarting, 0 }, { TProgressStage::psEnding, 0 } }));
}

// A small picture whose frame header declares a size of its own.
std::function<Bytes()> framedAs(int width, int height)
{
    // Captures the size by value, since the function runs long after framedAs has returned. No
    // picture of the declared size has to be encoded.
    return [width, height] {
        Bytes jpeg = MakeJpeg({});
        SetFrameSize(jpeg, width, height);
        return jpeg;
    };
}

// The first five cases fail in the header, so load and decode give the same message; from
// ZeroBytes on, loading succeeds and the decode alone fails. CutBeforeTheScan still has its frame
// header yet expects 0 × 0: the size counts only once the whole header has been read. TooBigToHold
// would need 65500 × 3 × 65500 = 12,870,750,000 bytes at 24 bits.
INSTANTIATE_TEST_SUITE_P(, JpegBadPicture,
    testing::Values(
        BadCase { "NoStartOfImage", [] { return Bytes { 'G', 'I', 'F', '8', '9', 'a', 0, 0 }; },
            TJPEGPixelFormat::jf24Bit, "JPEG error #53", 0, 0, "JPEG error #53", false },
        BadCase { "EndsBeforePicture", [] { return Bytes { 0xFF, 0xD8, 0xFF, 0xD9 }; },
            TJPEGPixelFormat::jf24Bit, "JPEG error #51", 0, 0, "JPEG error #51", false },
        BadCase { "CutBeforeTheFrame", [] { Bytes j = MakeJpeg(colour159x228); return cutAt(j, MarkerOffset(j, 0xC0)); },
            TJPEGPixelFormat::jf24Bit, "JPEG error #51", 0, 0, "JPEG error #51", false },
        BadCase { "CutBeforeTheScan", [] { Bytes j = MakeJpeg(colour159x228); return cutAt(j, MarkerOffset(j, 0xDA)); },
            TJPEGPixelFormat::jf24Bit, "JPEG error #59", 0, 0, "JPEG error #59", false },
        // A segment claiming 65,533 bytes where 2 follow: skipping it must
        // stop at the end of the data.
        BadCase { "SegmentTooLong", [] { return Bytes { 0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0x00, 0x00 }; },
            TJPEGPixelFormat::jf24Bit, "JPEG error #51", 0, 0, "JPEG error #51", false },
        BadCase { "ZeroBytes", [] { return Bytes {}; },
            TJPEGPixelFormat::jf24Bit, "", 0, 0, "JPEG error #42", false },
        BadCase { "TwoComponents", [] { return MakeJpeg({ .colours = TestColours::TwoComponents }); },
            TJPEGPixelFormat::jf24Bit, "", 16, 16, "JPEG error #27", false },
        BadCase { "FiveComponents", [] { return MakeJpeg({ .colours = TestColours::FiveComponents }); },
            TJPEGPixelFormat::jf8Bit, "", 16, 16, "JPEG error #27", false },
        BadCase { "TooBigToHold", framedAs(65500, 65500), TJPEGPixelFormat::jf24Bit, "", 65500, 65500,
            "Not enough memory for a 65500 × 65500 picture", true },
        // 4,295,097,000 bytes at 24 bits, which a 32-bit size would wrap to
        // 129,704: on a 32-bit machine, the bitmap must be refused as too
        // big, not made that small and written past.
        BadCase { "WrapsA32BitSize", framedAs(65500, 21858), TJPEGPixelFormat::jf24Bit, "", 65500, 21858,
            "Not enough memory for a 65500 × 21858 picture", true },
        // 400 MB of palette indices, but two-pass quantisation holds the
        // picture at 24 bits, and reads it all inside jpeg_start_decompress:
        // it must be refused before that call.
        BadCase { "TooBigFor8Bits", framedAs(20000, 20000), TJPEGPixelFormat::jf8Bit, "", 20000, 20000,
            "Not enough memory for a 20000 × 20000 picture", true }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Decoded pixels ----------------------------------------------------------

struct PixelCase {
    const char* name;
    TestPicture picture;
    TJPEGPixelFormat pixelFormat;
    // Less than 100 cuts the file short; the reference decoder is given the same cut bytes.
    int keepPercent { 100 }; // of the bytes made
};

class JpegPixels : public testing::TestWithParam<PixelCase> { };

TEST_P(JpegPixels, MatchLibjpeg)
{
    const PixelCase& c = GetParam();
    Bytes jpeg = MakeJpeg(c.picture);
    // Multiplies before dividing, because 45 / 100 alone is 0 in integers: 1001 bytes at 45
    // percent become 45045 / 100 = 450.
    jpeg.resize(jpeg.size() * static_cast<std::size_t>(c.keepPercent) / 100);
    // A grayscale picture gets an 8-bit bitmap even when 24 bits are asked for, so the expected
    // format depends on the picture as well as on the setting.
    const bool quantised = c.pixelFormat == TJPEGPixelFormat::jf8Bit || c.picture.colours == TestColours::Grayscale;
    const reference::Decoded expected = quantised ? reference::Decode8(jpeg) : reference::Decode24(jpeg);

    TJPEGImage graphic;
    graphic.SetPixelFormat(c.pixelFormat);
    load(graphic, jpeg);
    const TBitmap& bitmap = graphic.Bitmap();

    EXPECT_EQ(bitmap.PixelFormat(), quantised ? TPixelFormat::pf8Bit : TPixelFormat::pf24Bit);
    // An upper bound, since a colour picture may use fewer entries; the exact count is checked for
    // grayscale in the next test.
    EXPECT_LE(bitmap.Palette().size(), 236);
    EXPECT_EQ(FirstDifference(bitmap, expected), "");
    EXPECT_FALSE(graphic.PaletteModified());
}

INSTANTIATE_TEST_SUITE_P(, JpegPixels,
    testing::Values(PixelCase { "Colour", colour159x228, TJPEGPixelFormat::jf24Bit },
        PixelCase { "ColourProgressive", { .width = 61, .height = 47, .progressive = true }, TJPEGPixelFormat::jf24Bit },
        // Block smoothing only has work where later scans are missing.
        PixelCase { "ProgressiveCutShort", { .width = 61, .height = 47, .progressive = true }, TJPEGPixelFormat::jf24Bit, 45 },
        PixelCase { "ColourNotSubsampled", { .width = 30, .height = 21, .subsampled = false }, TJPEGPixelFormat::jf24Bit },
        // A segment of several source chunks that libjpeg skips over.
        PixelCase { "ColourAfterALongSegment", { .width = 33, .height = 20, .commentBytes = 10000 }, TJPEGPixelFormat::jf24Bit },
        PixelCase { "OnePixelHigh", { .width = 37, .height = 1 }, TJPEGPixelFormat::jf24Bit },
        PixelCase { "Colour8Bit", colour159x228, TJPEGPixelFormat::jf8Bit },
        PixelCase { "Grayscale", { .width = 45, .height = 31, .colours = TestColours::Grayscale }, TJPEGPixelFormat::jf24Bit },
        PixelCase { "GrayscaleOnePixelHigh", { .width = 9, .height = 1, .colours = TestColours::Grayscale }, TJPEGPixelFormat::jf8Bit }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDecode, GrayscaleGetsAnEvenGreyPaletteOf236Levels)
{
    TJPEGImage graphic;
    load(graphic, MakeJpeg({ .width = 45, .height = 31, .colours = TestColours::Grayscale }));
    const QList<QRgb> palette = graphic.Bitmap().Palette();
    ASSERT_EQ(palette.size(), 236);
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const QRgb entry = palette[i];
        EXPECT_EQ(qAlpha(entry), 255);
        EXPECT_TRUE(qRed(entry) == qGreen(entry) && qGreen(entry) == qBlue(entry)) << "entry " << i;
        // Levels are spread evenly from 0 to 255 and rounded to nearest. Entry 7 is 7 × 255 / 235
        // = 7.596, so 8 passes; truncating to 7 would miss by 0.596 and fail.
        EXPECT_NEAR(qRed(entry), i * 255.0 / 235, 0.5) << "entry " << i;
    }
}

TEST(JpegDecode, PictureCutInsideItsScanIsGreyWhereTheDataEnds)
{
    const TestPicture picture { .width = 64, .height = 64 };
    const Bytes whole = MakeJpeg(picture);
    const std::size_t scan = MarkerOffset(whole, 0xDA);
    // Keeps the headers and half of what follows from the scan marker on. With the scan at 600 of
    // 1000 bytes, 600 + 200 = 800 bytes remain.
    const Bytes cut = cutAt(whole, scan + (whole.size() - scan) / 2);
    // Decoded from the whole file: the top row lies well before the cut and must come out exactly
    // as if nothing were missing.
    const reference::Decoded expected = reference::Decode24(whole);

    TJPEGImage graphic;
    load(graphic, cut);
    Watcher watcher;
    watcher.Watch(graphic);
    const TBitmap& bitmap = graphic.Bitmap();

    ASSERT_EQ(bitmap.Height(), 64);
    EXPECT_EQ(watcher.reports.back().percentDone, 100) << "a cut picture is no failure";
    for (int x = 0; x < 64; ++x) {
        const std::uint8_t* bgr = expected.Row(0) + x * 3;
        EXPECT_EQ(rgbAt(bitmap, x, 0), (std::array<int, 3> { bgr[2], bgr[1], bgr[0] })) << "top row, x " << x;
        // Once its data runs out, libjpeg leaves the remaining blocks without coefficients, which
        // decode to mid-grey, 128 in each channel.
        for (const int channel : rgbAt(bitmap, x, 63))
            EXPECT_NEAR(channel, 128, 1) << "bottom row, x " << x;
    }
}

// ---- CMYK --------------------------------------------------------------------

struct CmykCase {
    const char* name;
    TestPicture picture;
    TJPEGPixelFormat pixelFormat;
    int tolerance; // per colour; YCCK's chroma is subsampled
};

class JpegCmyk : public testing::TestWithParam<CmykCase> { };

TEST_P(JpegCmyk, ShowsTheInksColours)
{
    const CmykCase& c = GetParam();
    TJPEGImage graphic;
    graphic.SetPixelFormat(c.pixelFormat);
    load(graphic, MakeJpeg(c.picture));
    const TBitmap& bitmap = graphic.Bitmap();

    // Holds for the jf8Bit case too: a CMYK picture is shown at 24 bits whatever format is asked
    // for. It stops the test here because rgbAt reads three bytes per pixel.
    ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24Bit);
    ASSERT_EQ(bitmap.Width(), c.picture.width);
    ASSERT_EQ(bitmap.Height(), c.picture.height);
    // Keeps the largest error only, so a wrong conversion gives one failure instead of up to 40 ×
    // 24 × 3 = 2,880.
    int worst = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Compared with the pattern's own colours, not with a reference decode, so the
            // conversion from inks to red, green and blue is itself under test.
            const auto original = PatternRgb(x, y, c.picture.width, c.picture.height);
            const auto shown = rgbAt(bitmap, x, y);
            for (int i = 0; i < 3; ++i)
                worst = std::max(worst, std::abs(shown[i] - original[i]));
        }
    }
    EXPECT_LE(worst, c.tolerance);
}

// Quality 100 keeps the encoder's own loss small enough for such tight tolerances. The marked and
// unmarked cases share a limit of 3: a missing marker must not change the colours shown.
INSTANTIATE_TEST_SUITE_P(, JpegCmyk,
    testing::Values(
        CmykCase { "AdobeMarked", { .width = 40, .height = 24, .colours = TestColours::Cmyk, .quality = 100 }, TJPEGPixelFormat::jf24Bit, 3 },
        CmykCase { "Unmarked", { .width = 40, .height = 24, .colours = TestColours::Cmyk, .quality = 100, .adobeMarker = false }, TJPEGPixelFormat::jf24Bit, 3 },
        CmykCase { "Ycck", { .width = 40, .height = 24, .colours = TestColours::Ycck, .quality = 100 }, TJPEGPixelFormat::jf24Bit, 8 },
        CmykCase { "In8BitFormat", { .width = 40, .height = 24, .colours = TestColours::Cmyk, .quality = 100 }, TJPEGPixelFormat::jf8Bit, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Drawing -----------------------------------------------------------------

class JpegDraw : public testing::TestWithParam<TJPEGPixelFormat> { };

TEST_P(JpegDraw, PutsTheBitmapTopLeftAtNaturalSize)
{
    TJPEGImage graphic;
    graphic.SetPixelFormat(GetParam());
    load(graphic, MakeJpeg({ .width = 20, .height = 10 }));
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Untouched);

    QPainter painter(&target);
    // Smaller than the picture: it is not scaled to fit.
    graphic.Draw(painter, QRect(5, 7, 4, 4));
    painter.end();

    // For the 8-bit format, pixel() looks the colour up in the palette, so the same comparison
    // serves both formats.
    const QImage& bitmap = graphic.Bitmap().Image();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(target.pixel(5 + x, 7 + y), bitmap.pixel(x, y)) << "at " << x << ", " << y;
    }
    // Drawn at (5, 7), the 20 × 10 picture covers x 5 to 24 and y 7 to 16. These four points touch
    // its top left and bottom right corners from outside, so a shift or stretch by one pixel there
    // shows.
    EXPECT_EQ(target.pixel(4, 7), Untouched);
    EXPECT_EQ(target.pixel(5, 6), Untouched);
    EXPECT_EQ(target.pixel(25, 16), Untouched);
    EXPECT_EQ(target.pixel(24, 17), Untouched);
}

INSTANTIATE_TEST_SUITE_P(, JpegDraw, testing::Values(TJPEGPixelFormat::jf24Bit, TJPEGPixelFormat::jf8Bit),
    [](const auto& info) { return std::string(info.param == TJPEGPixelFormat::jf24Bit ? "Bits24" : "Bits8"); });

// What a draw put on a device of that many pixels at that device pixel ratio,
// filled with `Untouched` first, and the message of the failure it threw.
struct Drawn {
    QImage target;
    std::string failure;
};

Drawn drawOnto(TJPEGImage& graphic, QSize devicePixels, qreal ratio, QPoint at)
{
    Drawn drawn { QImage(devicePixels, QImage::Format_RGB32), {} };
    // Set before the painter is made, so that the painter works in logical coordinates: at ratio
    // 2, a position of (2, 3) falls on device pixel (4, 6).
    drawn.target.setDevicePixelRatio(ratio);
    drawn.target.fill(Untouched);
    QPainter painter(&drawn.target);
    // The failure is caught here so that the target can still be returned with whatever was
    // painted before the throw.
    drawn.failure = failureOf([&] { graphic.Draw(painter, QRect(at, QSize(graphic.Width(), graphic.Height()))); });
    return drawn;
}

// A picture with a second frame header after its scan: libjpeg writes every
// row, then stops at the second header. The paint that decoded the rows
// shows them before it tells the failure, and later paints show them again
// without decoding.
TEST(JpegDrawAfterFailure, ShowsTheRowsDecodedBeforeTheFailure)
{
    const Bytes jpeg = MakeJpeg({ .width = 20, .height = 10 });
    const std::size_t frameAt = MarkerOffset(jpeg, 0xC0);
    // The two bytes after the marker give the segment's length, high byte first, counting
    // themselves but not the marker: 00 11 means 17, so 19 bytes are copied in all.
    const std::size_t frameLength = 2 + (std::size_t { jpeg[frameAt + 2] } << 8 | jpeg[frameAt + 3]);
    // A separate copy, because a vector must not be given a range of its own elements to insert.
    Bytes twoFrames = jpeg;
    // The last two bytes are the end-of-image marker; the second header goes just before it, after
    // the scan's data.
    twoFrames.insert(twoFrames.end() - 2, jpeg.begin() + static_cast<std::ptrdiff_t>(frameAt),
        jpeg.begin() + static_cast<std::ptrdiff_t>(frameAt + frameLength));
    TJPEGImage graphic;
    load(graphic, twoFrames);
    Watcher watcher;
    watcher.Watch(graphic);

    const Drawn first = drawOnto(graphic, QSize(24, 16), 1.0, QPoint(2, 3));
    EXPECT_EQ(first.failure, "JPEG error #58"); // JERR_SOF_DUPLICATE
    EXPECT_EQ(FirstDifference(graphic.Bitmap(), reference::Decode24(jpeg)), "");
    EXPECT_EQ(FirstDifferenceOnDevice(first.target, graphic.Bitmap().Image(), QPoint(2, 3)), "");

    const Drawn repaint = drawOnto(graphic, QSize(24, 16), 1.0, QPoint(2, 3));
    // The failure is told once, by the paint that decoded; this one succeeds with the same pixels.
    EXPECT_EQ(repaint.failure, "");
    EXPECT_EQ(repaint.target, first.target);
    EXPECT_EQ(watcher.Count(TProgressStage::psStarting), 1);
}

// ---- Progress ----------------------------------------------------------------

TEST(JpegProgress, StartsAndEndsAQuickDecodeWithNothingBetween)
{
    TJPEGImage graphic;
    load(graphic, MakeJpeg(colour159x228));
    Watcher watcher;
    watcher.Watch(graphic);

    (void)graphic.Bitmap();
    (void)graphic.Bitmap();

    using Stages = std::vector<std::pair<TProgressStage, int>>;
    // The second Bitmap() call adds nothing. The test counts on the decode finishing within half a
    // second, the interval before a running report may come.
    EXPECT_EQ(watcher.Stages(), (Stages { { TProgressStage::psStarting, 0 }, { TProgressStage::psEnding, 100 } }));
}

// libjpeg's monitor is called for every scanline. Here the start report and
// the first running one take longer than the interval, so the next calls
// find the time gone by; a report must still wait for the percentage to
// change, and none follows within the interval of the last.
TEST(JpegProgress, AtMostEveryHalfSecondOnChange)
{
    TJPEGImage graphic;
    // One row is half a percent of 200, so the monitor is called often enough for the time to have
    // passed while the percentage has not yet changed.
    load(graphic, MakeJpeg({ .width = 8, .height = 200 }));
    Watcher watcher;
    watcher.Watch(graphic);
    watcher.onProgress = [&watcher](const Report& report) {
        // Sleeps on the start and on the first running report, each time outlasting the 500 ms
        // interval. The count already includes the current report, hence 1 and not 0.
        if (report.stage == TProgressStage::psStarting
            || (report.stage == TProgressStage::psRunning && watcher.Count(TProgressStage::psRunning) == 1))
            std::this_thread::sleep_for(520ms);
    };

    (void)graphic.Bitmap();

    const std::vector<Report>& reports = watcher.reports;
    // Each of the two sleeps makes room for one running report; a slow machine may add more.
    ASSERT_GE(watcher.Count(TProgressStage::psRunning), 2);
    EXPECT_EQ(reports.front().stage, TProgressStage::psStarting);
    EXPECT_EQ(reports.back().stage, TProgressStage::psEnding);
    EXPECT_EQ(reports.back().percentDone, 100);
    // Leaves out the first and the last report: the end comes as soon as the decode is over,
    // without waiting for the interval.
    for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].stage, TProgressStage::psRunning);
        EXPECT_GE(reports[i].at - reports[i - 1].at, 500ms) << "report " << i;
        EXPECT_GT(reports[i].percentDone, reports[i - 1].percentDone) << "report " << i;
        EXPECT_LT(reports[i].percentDone, 100);
    }
}

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    std::string escapes; // the message Bitmap() throws; empty: nothing
};

class ThrowingProgress : public testing::TestWithParam<ThrowCase> { };

// The handler throws from inside libjpeg's progress monitor, on the second
// running report, by which time the first scanlines are in the bitmap; the
// rows never reached are drawn as a new bitmap shows them.
TEST_P(ThrowingProgress, StopsAndKeepsRowsDone)
{
    const ThrowCase& c = GetParam();
    const TestPicture picture { .width = 8, .height = 200 };
    const Bytes jpeg = MakeJpeg(picture);
    const reference::Decoded expected = reference::Decode24(jpeg);
    TJPEGImage graphic;
    load(graphic, jpeg);
    Watcher watcher;
    watcher.Watch(graphic);
    watcher.onProgress = [&](const Report& report) {
        const int running = watcher.Count(TProgressStage::psRunning);
        // The same two sleeps as above bring on a second running report, where the case's
        // exception is thrown.
        if (report.stage == TProgressStage::psStarting || (report.stage == TProgressStage::psRunning && running == 1))
            std::this_thread::sleep_for(520ms);
        else if (report.stage == TProgressStage::psRunning && running == 2)
            c.raise();
    };

    // Decoded by the paint, which shows what it decoded whatever escapes.
    const Drawn drawn = drawOnto(graphic, QSize(8, 200), 1.0, QPoint(0, 0));
    // EAbort stops the decode without leaving Draw, so its case expects no message; another
    // exception comes out with its own.
    EXPECT_EQ(drawn.failure, c.escapes);

    EXPECT_EQ(watcher.reports.back().stage, TProgressStage::psEnding);
    // An end report still follows when the handler has thrown, at 0 because the picture was not
    // finished.
    EXPECT_EQ(watcher.reports.back().percentDone, 0);
    // Neither throws nor decodes again: it hands back the partly filled bitmap, as the count of
    // one start below confirms.
    const TBitmap& bitmap = graphic.Bitmap();
    ASSERT_EQ(bitmap.Height(), 200);
    const std::uint8_t* bgr = expected.Row(0);
    EXPECT_EQ(rgbAt(bitmap, 0, 0), (std::array<int, 3> { bgr[2], bgr[1], bgr[0] }));
    EXPECT_EQ(rgbAt(bitmap, 0, 199), (std::array<int, 3> { 255, 255, 255 })) << "a row never decoded is white";
    EXPECT_EQ(FirstDifferenceOnDevice(drawn.target, bitmap.Image(), QPoint(0, 0)), "");
    EXPECT_EQ(watcher.Count(TProgressStage::psStarting), 1);
}

INSTANTIATE_TEST_SUITE_P(, ThrowingProgress,
    testing::Values(ThrowCase { "AbortIsSilent", [] { throw EAbort(QStringLiteral("stop")); }, "" },
        ThrowCase { "OthersLeave", [] { throw EJPEG(QStringLiteral("from the handler")); }, "from the handler" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Graphic as a picture's -------------------------------------------------

TEST(JpegGraphic, PictureCopiesAndFreesTheOld)
{
    TJPEGImage source;
    load(source, MakeJpeg(colour159x228));
    // Decodes the source before it is copied, so that the count below can tell whether the copy
    // took over the source's bitmap.
    const QImage decoded = source.Bitmap().Image();
    TPicture picture;
    picture.SetGraphic(&source);
    // Must be set on the copy while it is alive; the next SetGraphic replaces that copy, and the
    // probe tells whether it was freed.
    const ReleaseProbe firstCopy(*picture.Graphic());
    picture.SetGraphic(&source);
    EXPECT_TRUE(firstCopy.Released());

    // Fetched anew, since the earlier copy is gone. The cast also checks that the copy kept its
    // class.
    auto* copy = dynamic_cast<TJPEGImage*>(picture.Graphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    EXPECT_EQ(copy->Width(), 159);
    EXPECT_EQ(copy->Height(), 228);
    Watcher watcher;
    watcher.Watch(*copy);
    EXPECT_EQ(copy->Bitmap().Image(), decoded);
    EXPECT_EQ(watcher.Count(TProgressStage::psStarting), 1) << "the copy decodes its own bytes";

    const ReleaseProbe lastCopy(*copy);
    // From here on copy points to a freed object, so only the probe may be asked.
    picture.SetGraphic(nullptr);
    EXPECT_TRUE(lastCopy.Released());
}

TEST(JpegGraphic, NewGraphicsTakeTheDefaultPixelFormat)
{
    TJPEGImage::SetDefaultPixelFormat(TJPEGPixelFormat::jf8Bit);
    const TJPEGImage graphic;
    const auto fresh = graphic.NewOfSameClass();
    // Restored before the checks: the last one needs it, and so do tests that set no format yet
    // read 24-bit pixels. The two graphics made above must keep jf8Bit all the same.
    TJPEGImage::SetDefaultPixelFormat(TJPEGPixelFormat::jf24Bit);

    EXPECT_EQ(graphic.PixelFormat(), TJPEGPixelFormat::jf8Bit);
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*fresh).PixelFormat(), TJPEGPixelFormat::jf8Bit);
    EXPECT_EQ(TJPEGImage().PixelFormat(), TJPEGPixelFormat::jf24Bit);
}

} // namespace
