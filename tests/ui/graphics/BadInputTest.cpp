// Whatever bytes stand where the picture should be: a corpus made here from
// the shipped picture and from pictures made in memory, each damaged one way,
// with what loading and decoding it gives. A picture either decodes (and a
// property of its pixels proves it) or fails with libjpeg's message code or
// the program's own out-of-memory failure, and nothing else happens.
//
// The inputs the fuzzer once failed on (tests/fuzz/regressions/) run here too.

#include "testkit/ProcessMemory.h"
#include "testkit/ShippedPicture.h"
#include "core/Exceptions.h"
#include "ui/graphics/TJPEGImage.h"

#include "tests/ui/graphics/AddressSpace.h"
#include "tests/ui/graphics/BytesStream.h"
#include "tests/ui/graphics/JpegTestPictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A copy of the shipped picture to damage.
Bytes copyOfShipped()
{
    const std::span<const std::uint8_t> shipped = ShippedPicture();
    return { shipped.begin(), shipped.end() };
}

// One part of a JPEG: a marker with its parameters, or the entropy-coded
// data of the scan (marker 0).
struct Segment {
    std::uint8_t marker;
    std::size_t offset;
    std::size_t size;
};

// The segments of a single-scan picture, in order: SOI, the marker segments
// up to and including SOS, the scan's data, EOI.
std::vector<Segment> segmentsOf(const Bytes& jpeg)
{
    std::vector<Segment> segments { { 0xD8, 0, 2 } };
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t size = 2 + (std::size_t { jpeg[at + 2] } << 8 | jpeg[at + 3]);
        segments.push_back({ marker, at, size });
        at += size;
        if (marker == 0xDA)
            break;
    }
    const std::size_t end = jpeg.size() - 2;
    if (segments.back().marker != 0xDA || jpeg[end] != 0xFF || jpeg[end + 1] != 0xD9)
        throw std::runtime_error("not a single-scan picture ending in EOI");
    segments.push_back({ 0, at, end - at });
    segments.push_back({ 0xD9, end, 2 });
    return segments;
}

Segment segment(const Bytes& jpeg, std::uint8_t marker)
{
    for (const Segment& s : segmentsOf(jpeg)) {
        if (s.marker == marker)
            return s;
    }
    throw std::runtime_error("no such segment");
}

constexpr std::uint8_t scanData = 0;

// Makes one damaged picture. Most start from the shipped one, whose segments
// are SOI, APP0 (JFIF), APP12, APP14 (Adobe), DQT, SOF0, DHT, SOS, the scan's
// data and EOI.
using Damage = std::function<Bytes()>;

// Everything before the segment.
Damage cutBefore(std::uint8_t marker)
{
    return [marker] {
        Bytes jpeg = copyOfShipped();
        jpeg.resize(segment(jpeg, marker).offset);
        return jpeg;
    };
}

// The first `share` of the segment kept: 0 keeps nothing of it, 1 all of it.
Damage cutInside(std::uint8_t marker, double share)
{
    return [marker, share] {
        Bytes jpeg = copyOfShipped();
        const Segment s = segment(jpeg, marker);
        jpeg.resize(s.offset + static_cast<std::size_t>(static_cast<double>(s.size) * share));
        return jpeg;
    };
}

// The segment's middle byte with all its bits flipped.
Damage flipMiddle(std::uint8_t marker)
{
    return [marker] {
        Bytes jpeg = copyOfShipped();
        const Segment s = segment(jpeg, marker);
        jpeg[s.offset + s.size / 2] ^= 0xFF;
        return jpeg;
    };
}

// The shipped picture's frame header declaring another size.
Damage frameSize(int width, int height)
{
    return [width, height] {
        Bytes jpeg = copyOfShipped();
        SetFrameSize(jpeg, width, height);
        return jpeg;
    };
}

// The shipped picture's frame header declaring 12-bit samples, as an
// extended-sequential frame must for them.
Bytes twelveBit()
{
    Bytes jpeg = copyOfShipped();
    const Segment frame = segment(jpeg, 0xC0);
    jpeg[frame.offset + 1] = 0xC1;
    jpeg[frame.offset + 4] = 12;
    return jpeg;
}

// Bytes after EOI, as some writers and file transfers leave, ending in the
// start of a second picture: libjpeg reads nothing past the first EOI.
Bytes garbageAfterTheEnd()
{
    Bytes jpeg = copyOfShipped();
    std::uint32_t state = 12345;
    for (int i = 0; i < 1000; ++i) {
        state = state * 1103515245 + 12345;
        jpeg.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    jpeg.insert(jpeg.end(), { 0xFF, 0xD8, 0xFF, 0xE0, 0x00 }); // and a cut-off second picture
    return jpeg;
}

// ---- What a case gives --------------------------------------------------------

// Where the picture decodes, what its pixels show against the intact
// picture decoded the same way.
enum class Pixels {
    None, // no picture: decoding fails
    Intact, // every pixel as in the intact picture
    // The intact picture's size, not all of its pixels: what plain libjpeg
    // makes of the same damaged bytes.
    AsPlainLibjpeg,
    GreyFromTheCut, // the top-left pixel as in the intact picture, the bottom-right one mid-grey
    GreyAtTheEnd, // the bottom-right pixel mid-grey, where the intact picture is not
};

struct Outcome {
    std::string loadFailure; // "" when the header reads
    int width; // after loading
    int height;
    std::string decodeFailure; // "" when it decodes
    Pixels pixels { Pixels::None };
    bool outOfResources { false }; // the decode failure is EOutOfResources, not EJPEG
};

struct BadInput {
    const char* name;
    Damage bytes;
    Outcome outcome;
    TJPEGPixelFormat pixelFormat { TJPEGPixelFormat::jf24Bit };
};

void PrintTo(const BadInput& c, std::ostream* out)
{
    *out << c.name;
}

const std::map<TJPEGPixelFormat, QImage>& intactDecodes()
{
    static const std::map<TJPEGPixelFormat, QImage> decodes = [] {
        std::map<TJPEGPixelFormat, QImage> out;
        for (const TJPEGPixelFormat format : { TJPEGPixelFormat::jf24Bit, TJPEGPixelFormat::jf8Bit }) {
            TJPEGImage graphic;
            graphic.SetPixelFormat(format);
            BytesStream stream(copyOfShipped());
            graphic.LoadFromStream(stream);
            out[format] = graphic.Bitmap().Image();
        }
        return out;
    }();
    return decodes;
}

// The message of the program exception the action throws; "" if none.
template<typename Action>
std::string failureOf(Action&& action, bool* outOfResources = nullptr)
{
    try {
        action();
    } catch (const EOutOfResources& e) {
        if (outOfResources)
            *outOfResources = true;
        return e.Message().toStdString();
    } catch (const Exception& e) {
        return e.Message().toStdString();
    }
    return {};
}

bool midGrey(QRgb colour)
{
    return std::abs(qRed(colour) - 128) <= 1 && std::abs(qGreen(colour) - 128) <= 1 && std::abs(qBlue(colour) - 128) <= 1;
}

class BadInputCorpus : public testing::TestWithParam<BadInput> { };

TEST_P(BadInputCorpus, HasItsOutcome)
{
    const BadInput& c = GetParam();
    const Outcome& expected = c.outcome;
    TJPEGImage graphic;
    graphic.SetPixelFormat(c.pixelFormat);

    EXPECT_EQ(failureOf([&] {
        BytesStream stream(c.bytes());
        graphic.LoadFromStream(stream);
    }),
        expected.loadFailure);
    EXPECT_EQ(graphic.Width(), expected.width);
    EXPECT_EQ(graphic.Height(), expected.height);

    bool outOfResources = false;
    const TBitmap* bitmap = nullptr;
    EXPECT_EQ(failureOf([&] { bitmap = &graphic.Bitmap(); }, &outOfResources), expected.decodeFailure);
    EXPECT_EQ(outOfResources, expected.outOfResources);
    if (expected.pixels == Pixels::None || !bitmap)
        return;

    const QImage& image = bitmap->Image();
    ASSERT_EQ(image.width(), expected.width);
    ASSERT_EQ(image.height(), expected.height);
    const QImage& intact = intactDecodes().at(c.pixelFormat);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    switch (expected.pixels) {
    case Pixels::Intact:
        EXPECT_TRUE(image == intact) << "the pixels differ from the intact picture's";
        break;
    case Pixels::AsPlainLibjpeg:
    {
        EXPECT_FALSE(image == intact) << "the damage changed nothing";
        const Bytes jpeg = c.bytes();
        EXPECT_EQ(FirstDifference(*bitmap, c.pixelFormat == TJPEGPixelFormat::jf8Bit ? reference::Decode8(jpeg) : reference::Decode24(jpeg)), "");
        break;
    }
    case Pixels::GreyFromTheCut:
        EXPECT_EQ(image.pixel(0, 0), intact.pixel(0, 0));
        [[fallthrough]];
    case Pixels::GreyAtTheEnd:
        EXPECT_PRED1(midGrey, image.pixel(right, bottom));
        EXPECT_FALSE(midGrey(intact.pixel(right, bottom))) << "the intact picture is grey there too: proves nothing";
        break;
    case Pixels::None:
        break;
    }
}

// libjpeg's message codes, as "JPEG error #N" gives them.
const std::string noSoi = "JPEG error #53"; // JERR_NO_SOI: not starting with FF D8
const std::string noImage = "JPEG error #51"; // JERR_NO_IMAGE: an end before any frame
const std::string sofNoSos = "JPEG error #59"; // JERR_SOF_NO_SOS: a frame but no scan
const std::string emptyInput = "JPEG error #42"; // JERR_INPUT_EMPTY
const std::string emptyImage = "JPEG error #32"; // JERR_EMPTY_IMAGE: a side of 0
const std::string badPrecision = "JPEG error #15"; // JERR_BAD_PRECISION
const std::string noConversion = "JPEG error #27"; // JERR_CONVERSION_NOTIMPL
const std::string unknownMarker = "JPEG error #68"; // JERR_UNKNOWN_MARKER
const std::string badLength = "JPEG error #11"; // JERR_BAD_LENGTH: a segment's length and content disagree
const std::string badTableIndex = "JPEG error #31"; // JERR_DQT_INDEX
const std::string badHuffmanTable = "JPEG error #8"; // JERR_BAD_HUFF_TABLE
const std::string badComponentId = "JPEG error #5"; // JERR_BAD_COMPONENT_ID: a scan of a component not in the frame

constexpr int width = 159; // the shipped picture's
constexpr int height = 228;

INSTANTIATE_TEST_SUITE_P(Cut, BadInputCorpus,
    testing::Values(
        BadInput { "Empty", cutBefore(0xD8), { "", 0, 0, emptyInput } },
        BadInput { "BeforeApp0", cutBefore(0xE0), { noImage, 0, 0, noImage } },
        BadInput { "BeforeApp12", cutBefore(0xEC), { noImage, 0, 0, noImage } },
        BadInput { "BeforeApp14", cutBefore(0xEE), { noImage, 0, 0, noImage } },
        BadInput { "BeforeDqt", cutBefore(0xDB), { noImage, 0, 0, noImage } },
        BadInput { "BeforeSof", cutBefore(0xC0), { noImage, 0, 0, noImage } },
        BadInput { "BeforeDht", cutBefore(0xC4), { sofNoSos, 0, 0, sofNoSos } },
        BadInput { "BeforeSos", cutBefore(0xDA), { sofNoSos, 0, 0, sofNoSos } },
        // The first blocks decode from the zero bits libjpeg pads the
        // missing data with; the rest is grey.
        BadInput { "BeforeScanData", cutBefore(scanData), { "", width, height, "", Pixels::GreyAtTheEnd } },
        BadInput { "OneByteIntoScan", cutInside(scanData, 0.0001), { "", width, height, "", Pixels::GreyAtTheEnd } },
        BadInput { "BeforeEoi", cutBefore(0xD9), { "", width, height, "", Pixels::Intact } },
        BadInput { "BeforeEoi8Bit", cutBefore(0xD9), { "", width, height, "", Pixels::Intact }, TJPEGPixelFormat::jf8Bit },
        // Inside a segment: libjpeg reads on into the end-of-image marker our
        // source stands in for the missing bytes, and takes FF D9 ... for the
        // segment's content.
        BadInput { "InsideDqt", cutInside(0xDB, 0.5), { badTableIndex, 0, 0, badTableIndex } },
        BadInput { "InsideSof", cutInside(0xC0, 0.5), { badLength, 0, 0, badLength } },
        BadInput { "InsideDht", cutInside(0xC4, 0.5), { badHuffmanTable, 0, 0, badHuffmanTable } },
        BadInput { "InsideSos", cutInside(0xDA, 0.5), { badComponentId, 0, 0, badComponentId } },
        BadInput { "MidScan", cutInside(scanData, 0.5), { "", width, height, "", Pixels::GreyFromTheCut } },
        BadInput { "MidScan8Bit", cutInside(scanData, 0.5), { "", width, height, "", Pixels::AsPlainLibjpeg }, TJPEGPixelFormat::jf8Bit }),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Flip, BadInputCorpus,
    testing::Values(
        BadInput { "InSoi", flipMiddle(0xD8), { noSoi, 0, 0, noSoi } },
        BadInput { "InApp0", flipMiddle(0xE0), { "", width, height, "", Pixels::Intact } },
        BadInput { "InApp12", flipMiddle(0xEC), { "", width, height, "", Pixels::Intact } },
        BadInput { "InApp14", flipMiddle(0xEE), { "", width, height, "", Pixels::Intact } },
        BadInput { "InDqt", flipMiddle(0xDB), { "", width, height, "", Pixels::AsPlainLibjpeg } },
        // The number of components, now 252 for a segment with room for 3.
        BadInput { "InSof", flipMiddle(0xC0), { badLength, 0, 0, badLength } },
        BadInput { "InDht", flipMiddle(0xC4), { "", width, height, "", Pixels::AsPlainLibjpeg } },
        // The second component's id.
        BadInput { "InSos", flipMiddle(0xDA), { badComponentId, 0, 0, badComponentId } },
        BadInput { "InScanData", flipMiddle(scanData), { "", width, height, "", Pixels::AsPlainLibjpeg } },
        BadInput { "InScanData8Bit", flipMiddle(scanData), { "", width, height, "", Pixels::AsPlainLibjpeg }, TJPEGPixelFormat::jf8Bit },
        // FF 26: every row is read before libjpeg, finishing, meets the
        // marker it does not know.
        BadInput { "InEoi", flipMiddle(0xD9), { "", width, height, unknownMarker } }),
    [](const auto& info) { return std::string(info.param.name); });

const std::string tooBig = "Not enough memory for a 65500 × 65500 picture";

INSTANTIATE_TEST_SUITE_P(Size, BadInputCorpus,
    testing::Values(
        BadInput { "ZeroWidth", frameSize(0, height), { emptyImage, 0, 0, emptyImage } },
        BadInput { "ZeroHeight", frameSize(width, 0), { emptyImage, 0, 0, emptyImage } },
        BadInput { "Huge", frameSize(65500, 65500), { "", 65500, 65500, tooBig, Pixels::None, true } },
        BadInput { "Huge8Bit", frameSize(65500, 65500), { "", 65500, 65500, tooBig, Pixels::None, true }, TJPEGPixelFormat::jf8Bit },
        BadInput { "TwoComponents", [] { return MakeJpeg({ .colours = TestColours::TwoComponents }); }, { "", 16, 16, noConversion } },
        BadInput { "FiveComponents", [] { return MakeJpeg({ .colours = TestColours::FiveComponents }); }, { "", 16, 16, noConversion } },
        BadInput { "FiveComponents8Bit", [] { return MakeJpeg({ .colours = TestColours::FiveComponents }); }, { "", 16, 16, noConversion }, TJPEGPixelFormat::jf8Bit },
        BadInput { "TwelveBitSamples", twelveBit, { badPrecision, 0, 0, badPrecision } },
        BadInput { "GarbageAtEnd", garbageAfterTheEnd, { "", width, height, "", Pixels::Intact } },
        BadInput { "GarbageAtEnd8Bit", garbageAfterTheEnd, { "", width, height, "", Pixels::Intact }, TJPEGPixelFormat::jf8Bit }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Pictures too big to hold --------------------------------------------

enum AllocationExit { refusedAsOutOfResources = 0, decodedAnyway = 20, otherFailure, wrongMessage, notLeftEmpty };

// Loads a picture and decodes it with the address space limited to what the
// process has now and `headroomBytes` more. Runs in a child process: no test
// assertion may be made here, only the exit code tells.
int decodeWithHeadroom(const Bytes& picture, std::size_t headroomBytes, const std::string& expectedMessage)
{
    TJPEGImage graphic;
    BytesStream stream(picture);
    graphic.LoadFromStream(stream);

    CapAddressSpace(headroomBytes);
    try {
        (void)graphic.Bitmap();
        return decodedAnyway;
    } catch (const EOutOfResources& e) {
        if (e.Message().toStdString() != expectedMessage)
            return wrongMessage;
    } catch (...) {
        return otherFailure;
    }
    try {
        if (!graphic.Bitmap().Empty())
            return notLeftEmpty;
    } catch (...) {
        return otherFailure;
    }
    return refusedAsOutOfResources;
}

// Within the size the program holds, but more than the memory left: the
// bitmap's own allocation fails, and that is the same failure as a picture
// too big to hold.
TEST(TooBigToHold, FailedAllocationIsOutOfResources)
{
    if (const std::string why = WhyNoAddressSpaceCap(); !why.empty())
        GTEST_SKIP() << why;
    Bytes picture = MakeJpeg({ .width = 64, .height = 64 });
    SetFrameSize(picture, 8000, 8000); // a 24-bit bitmap of 192,000,000 bytes
    const std::string message = "Not enough memory for a 8000 × 8000 picture";
    const std::optional<ChildEnd> child = RunInForkedChild([&] { return decodeWithHeadroom(picture, 64 << 20, message); });
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->exited) << "killed by signal " << child->status;
    EXPECT_EQ(child->status, refusedAsOutOfResources)
        << decodedAnyway << ": decoded anyway; " << otherFailure << ": another failure; " << wrongMessage
        << ": another message; " << notLeftEmpty << ": the bitmap kept is not empty";
}

// ---- Inputs the fuzzer failed on -------------------------------------------

// Each file is a fuzzer input: a byte choosing the pixel format, then the
// picture's bytes. Every one is loaded and decoded in both formats here.
std::vector<std::string> regressionInputs()
{
    std::vector<std::string> names;
    const std::filesystem::path folder { PICTUREDEMO_FUZZ_REGRESSIONS };
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !name.starts_with('.'))
                names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The most one decode may add to the process at its peak: a bitmap of 1 GiB,
// the largest the program keeps, and as much again for libjpeg's own buffers
// (two-pass quantisation holds the whole picture at 24 bits).
constexpr long decodeMemoryKiB = 2L << 20;

enum ChildExit { decodedOrFailedCleanly = 0, unexpectedException = 10, sizeDisagrees, decodedAgain };

// Loads and decodes as the program does. Runs in a child process: no test
// assertion may be made here, only the exit code tells.
int loadAndDecode(const Bytes& input, TJPEGPixelFormat format)
{
    try {
        TJPEGImage graphic;
        graphic.SetPixelFormat(format);
        try {
            BytesStream stream(input);
            graphic.LoadFromStream(stream);
        } catch (const EJPEG&) {
            // The program paints after a failed load too, and painting decodes.
        }
        try {
            const TBitmap& bitmap = graphic.Bitmap();
            if (!bitmap.Empty() && (bitmap.Width() != graphic.Width() || bitmap.Height() != graphic.Height()))
                return sizeDisagrees;
        } catch (const EJPEG&) {
        } catch (const EOutOfResources&) {
        }
        try {
            (void)graphic.Bitmap();
        } catch (...) {
            return decodedAgain;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        return unexpectedException;
    }
    return decodedOrFailedCleanly;
}

class FuzzRegression : public testing::TestWithParam<std::string> { };
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

// Each decode runs in a child process of its own, so that its peak memory is
// its own (a child starts with its parent's resident pages as its peak) and
// a crash is reported as this input's rather than ending the test program.
// Where no child can be made (Windows), the decode runs in the test program:
// a crash then fails every test after it too, and the peak is not measured.
TEST_P(FuzzRegression, IsHarmless)
{
    std::ifstream file(std::filesystem::path { PICTUREDEMO_FUZZ_REGRESSIONS } / GetParam(), std::ios::binary);
    Bytes input { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (!input.empty())
        input.erase(input.begin());

    for (const TJPEGPixelFormat format : { TJPEGPixelFormat::jf24Bit, TJPEGPixelFormat::jf8Bit }) {
        SCOPED_TRACE(format == TJPEGPixelFormat::jf24Bit ? "24 bits" : "8 bits");
        const long before = ResidentKiB();
        const auto decode = [&] { return loadAndDecode(input, format); };
        const std::optional<ChildEnd> child = WhyNoForkedChild ? std::nullopt : RunInForkedChild(decode);
        ASSERT_TRUE(child || WhyNoForkedChild);
        ASSERT_TRUE(!child || child->exited) << "killed by signal " << child->status;
        const int code = child ? child->status : decode();
        EXPECT_NE(code, unexpectedException) << "a failure other than the picture's own";
        EXPECT_NE(code, sizeDisagrees) << "the bitmap's size is not the header's";
        EXPECT_NE(code, decodedAgain) << "a failed decode was tried again";
        EXPECT_EQ(code, decodedOrFailedCleanly);
        if (child) {
            EXPECT_LE(child->peakKiB - before, decodeMemoryKiB) << "KiB more at the peak, from a file of " << input.size() << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FuzzRegression, testing::ValuesIn(regressionInputs()),
    [](const auto& info) {
        std::string name = info.param;
        // libFuzzer names its finds after the input's SHA-1 ("crash-<40 hex
        // digits>"); eight of them tell one from another in a test's name.
        if (const auto dash = name.find('-'); dash != std::string::npos && name.size() - dash - 1 == 40)
            name.resize(dash + 9);
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
