// Checks the bytes of the resources linked into the executable: the other
// code loads them by name and trusts their layout, and resources/generate
// must keep producing exactly these files.
#include "resources/ResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_view_literals;
using Bytes = std::span<const std::byte>;

// The index is not bounds-checked, so a caller has to know the size before reading; the tests
// assert it first and parseJpeg compares positions with the end.
std::uint8_t U8(Bytes b, std::size_t at) { return std::to_integer<std::uint8_t>(b[at]); }
// JPEG stores numbers high byte first: FF D8 reads as 0xFFD8. The icon structures are low byte
// first and use the LE readers.
std::uint16_t U16BE(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(U8(b, at) << 8 | U8(b, at + 1)); }
std::uint16_t U16LE(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(U8(b, at + 1) << 8 | U8(b, at)); }
// The high half is widened to 32 unsigned bits before the shift; as a plain int, a value with its
// top bit set would not fit.
std::uint32_t U32LE(Bytes b, std::size_t at) { return std::uint32_t { U16LE(b, at + 2) } << 16 | U16LE(b, at); }

// A view of the same bytes, with its length taken from the span, so embedded zeros are kept and no
// terminator is needed.
std::string_view Text(Bytes b) { return { reinterpret_cast<const char*>(b.data()), b.size() }; }

// The resource's bytes; empty (so every size check fails) when it is missing.
Bytes Resource(ResourceType type, std::string_view name)
{
    // The lookup needs both type and name, as the same name can occur under two types: "#1" is an
    // icon and also the manifest.
    const ResourceEntry* entry = ResourceSet::Executable().Find(type, name);
    return entry ? entry->Bytes() : Bytes {};
}

// --- A JPEG marker-segment reader --------------------------------------------

constexpr std::uint8_t SOI = 0xD8, EOI = 0xD9, SOS = 0xDA, SOF0 = 0xC0, DHT = 0xC4, DQT = 0xDB;
constexpr std::uint8_t APP0 = 0xE0, APP12 = 0xEC, APP14 = 0xEE;

struct JpegSegment {
    std::uint8_t marker;
    // A view into the data given to parseJpeg, so that data must outlive the segment.
    Bytes payload; // without marker and length; for SOS only the scan header
};

struct JpegFile {
    // After an error this still holds the segments read before the failure, so check error before
    // relying on it.
    std::vector<JpegSegment> segments; // everything between SOI and EOI, in order
    std::string error;                 // empty when the file ran from SOI to a final EOI

    std::vector<std::uint8_t> Markers() const
    {
        std::vector<std::uint8_t> markers;
        for (const auto& segment : segments)
            markers.push_back(segment.marker);
        return markers;
    }

    // Keeps file order and gives an empty vector when the marker does not occur, so callers
    // compare the count before taking front().
    std::vector<Bytes> Payloads(std::uint8_t marker) const
    {
        std::vector<Bytes> payloads;
        for (const auto& segment : segments)
            if (segment.marker == marker)
                payloads.push_back(segment.payload);
        return payloads;
    }
};

// Restart markers D0 to D7 carry no length field and may stand inside scan data, which is why both
// the segment loop and the scan skipping ask about them.
bool IsRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Walks the file marker by marker. Each round starts with pos on an 0xFF, steps over the marker,
// stores the payload its length field describes and moves on to the next marker. Only an EOI that
// ends the data exactly returns without an error.
JpegFile parseJpeg(Bytes data)
{
    JpegFile file;
    // Returns a copy of the file as parsed so far with the reason filled in, so a caller gets the
    // segments as well as the error.
    const auto fail = [&](std::string why) {
        file.error = std::move(why);
        return file;
    };
    // A missing resource arrives here as an empty span and is reported as having no SOI.
    if (data.size() < 4 || U8(data, 0) != 0xFF || U8(data, 1) != SOI)
        return fail("no SOI at the start");
    std::size_t pos = 2;
    for (;;) {
        if (pos >= data.size() || U8(data, pos) != 0xFF)
            return fail("no marker at offset " + std::to_string(pos));
        // A marker may be preceded by extra 0xFF bytes. pos stops on the last of them, so the byte
        // after it is the marker code.
        while (pos + 1 < data.size() && U8(data, pos + 1) == 0xFF)
            ++pos; // fill bytes
        if (pos + 1 >= data.size())
            return fail("the file ends inside a marker");
        const std::uint8_t marker = U8(data, pos + 1);
        pos += 2;
        if (marker == EOI)
            return pos == data.size() ? file : fail("bytes after EOI");
        // These markers stand alone without a length. Reading on would take the following two
        // bytes for a length and lose the segment boundaries.
        if (marker == SOI || marker == 0x01 || IsRestart(marker))
            return fail("stray marker at offset " + std::to_string(pos - 2));
        if (pos + 2 > data.size())
            return fail("the file ends inside a segment length");
        // The length counts its own two bytes but not the marker. A value of 16 therefore means a
        // payload of 14 bytes, and anything below 2 would make the subtraction for the payload
        // wrap around.
        const std::size_t length = U16BE(data, pos);
        if (length < 2 || pos + length > data.size())
            return fail("segment at offset " + std::to_string(pos - 2) + " overruns the file");
        file.segments.push_back({ marker, data.subspan(pos + 2, length - 2) });
        pos += length;
        // The length of an SOS segment covers only its header. The compressed data after it has no
        // length, so its end has to be found by searching for the next marker.
        if (marker == SOS) {
            // Entropy-coded data: 0xFF is followed by a stuffed zero or a
            // restart marker until the next real marker.
            while (pos + 1 < data.size()
                   && !(U8(data, pos) == 0xFF && U8(data, pos + 1) != 0 && !IsRestart(U8(data, pos + 1))))
                ++pos;
            // The search stopped for want of bytes, not at a marker, so there is no EOI to find.
            if (pos + 1 >= data.size())
                return fail("scan data runs to the end of the file");
        }
    }
}

struct TableId {
    std::uint8_t klass; // DQT: precision (0 = 8-bit); DHT: 0 = DC, 1 = AC
    std::uint8_t id;
    // The defaulted comparison also supplies equality, so tables can be compared in vectors and
    // ordered in a multiset.
    friend auto operator<=>(const TableId&, const TableId&) = default;
    // Lets the test library print a table in failure messages. The conversion to int matters,
    // since a uint8_t would be written as a character.
    friend void PrintTo(const TableId& table, std::ostream* os)
    {
        *os << '(' << int { table.klass } << ',' << int { table.id } << ')';
    }
};

// The tables one DQT or DHT segment holds, or nullopt when they do not fill
// it exactly.
std::optional<std::vector<TableId>> QuantisationTables(Bytes payload)
{
    std::vector<TableId> tables;
    // Tables follow one another without a count, so the loop runs until the payload is used up. An
    // empty payload gives an empty list, not nullopt.
    for (std::size_t pos = 0; pos < payload.size();) {
        const TableId table { static_cast<std::uint8_t>(U8(payload, pos) >> 4), static_cast<std::uint8_t>(U8(payload, pos) & 15) };
        // One byte of precision and id, then 64 values of one or two bytes. Two 8-bit tables take
        // 65 bytes each, so pos goes 0, 65, 130 and a payload of 130 is filled exactly.
        pos += 1 + (table.klass == 0 ? 64 : 128);
        if (pos > payload.size())
            return std::nullopt;
        tables.push_back(table);
    }
    return tables;
}

// Same contract as QuantisationTables, but a table's length is known only after adding up the
// counts at its start.
std::optional<std::vector<TableId>> HuffmanTables(Bytes payload)
{
    std::vector<TableId> tables;
    for (std::size_t pos = 0; pos < payload.size();) {
        // The class byte and the 16 counts must all be present before the sum below reads them.
        if (pos + 17 > payload.size())
            return std::nullopt;
        const TableId table { static_cast<std::uint8_t>(U8(payload, pos) >> 4), static_cast<std::uint8_t>(U8(payload, pos) & 15) };
        std::size_t symbols = 0;
        for (std::size_t i = 1; i <= 16; ++i)
            symbols += U8(payload, pos + i);
        // The counts say how many codes there are of each length from 1 to 16 bits, and each code
        // has one symbol byte. With 12 codes the table takes 17 + 12 = 29 bytes.
        pos += 17 + symbols;
        if (pos > payload.size())
            return std::nullopt;
        tables.push_back(table);
    }
    return tables;
}

// --- Pictures -----------------------------------------------------------------

struct ComponentCase {
    // One colour component as the frame header lists it: its id, its sampling factors and the
    // quantisation table it uses.
    std::uint8_t id, horizontal, vertical, quantTable;
};

struct PictureCase {
    std::string_view resource;
    std::size_t size;
    std::vector<std::uint8_t> markers; // between SOI and EOI
    std::uint8_t jfifMinor;
    std::uint16_t density; // horizontal and vertical, with no units
    // One inner list for each DQT segment, so the grouping is checked as well as the tables
    // themselves.
    std::vector<std::vector<TableId>> quantTablesPerSegment;
    std::uint16_t width, height;
    std::array<ComponentCase, 3> components;
    // Counts DHT segments, not tables: the four tables may share one segment or have one each.
    std::size_t huffmanSegments;

    friend void PrintTo(const PictureCase& picture, std::ostream* os) { *os << picture.resource; }
};

// The two pictures differ in structure as well as size. The first packs its quantisation tables
// into one segment and its Huffman tables into another, and samples all components alike. The
// second gives each table its own segment and has 2 x 2 sampling for its first component, so the
// other two are stored at half the width and height.
const PictureCase kPictures[] = {
    {
        "JPGIMAGE_1", 18035,
        { APP0, APP12, APP14, DQT, SOF0, DHT, SOS },
        2, 100,
        { { { 0, 0 }, { 0, 1 } } },
        159, 228,
        { { { 1, 1, 1, 0 }, { 2, 1, 1, 1 }, { 3, 1, 1, 1 } } },
        1,
    },
    {
        "JPGIMAGE_2", 3795,
        { APP0, DQT, DQT, SOF0, DHT, DHT, DHT, DHT, SOS },
        1, 1,
        { { { 0, 0 } }, { { 0, 1 } } },
        334, 39,
        { { { 1, 2, 2, 0 }, { 2, 1, 1, 1 }, { 3, 1, 1, 1 } } },
        4,
    },
};

// Loads and parses one picture before each test. A parse error is fatal in SetUp, so the test
// bodies run only on a file that was read through to its EOI.
class PictureBytes : public testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override
    {
        bytes = Resource(ResourceType::RCData, GetParam().resource);
        jpeg = parseJpeg(bytes);
        ASSERT_EQ(jpeg.error, "");
    }

    Bytes bytes;
    JpegFile jpeg;
};

TEST_P(PictureBytes, HasItsSizeFromSoiToEoi)
{
    // Fatal, because the reads below would be out of range on a shorter resource.
    ASSERT_EQ(bytes.size(), GetParam().size);
    EXPECT_EQ(U16BE(bytes, 0), 0xFFD8);
    EXPECT_EQ(U16BE(bytes, bytes.size() - 2), 0xFFD9);
}

TEST_P(PictureBytes, HasItsSegmentsInOrder)
{
    EXPECT_EQ(jpeg.Markers(), GetParam().markers);
}

TEST_P(PictureBytes, StartsWithJfifHeader)
{
    // front() needs at least one segment, and a file with SOI directly followed by EOI parses
    // without error but has none.
    ASSERT_FALSE(jpeg.segments.empty());
    ASSERT_EQ(jpeg.segments.front().marker, APP0);
    const Bytes app0 = jpeg.segments.front().payload;
    ASSERT_EQ(app0.size(), 14u); // no thumbnail
    // The explicit length 5 keeps the closing zero in the comparison; built from the literal
    // alone, the view would stop after four characters.
    EXPECT_EQ(Text(app0.first(5)), std::string_view("JFIF\0", 5));
    EXPECT_EQ(U8(app0, 5), 1);
    EXPECT_EQ(U8(app0, 6), GetParam().jfifMinor);
    EXPECT_EQ(U8(app0, 7), 0) << "density units";
    // With units 0 the two densities only state a pixel aspect ratio, so equal values mean square
    // pixels.
    EXPECT_EQ(U16BE(app0, 8), GetParam().density);
    EXPECT_EQ(U16BE(app0, 10), GetParam().density);
    EXPECT_EQ(U8(app0, 12), 0) << "thumbnail width";
    EXPECT_EQ(U8(app0, 13), 0) << "thumbnail height";
}

TEST_P(PictureBytes, HasTwoQuantisationTables)
{
    std::vector<std::vector<TableId>> tables;
    for (const Bytes payload : jpeg.Payloads(DQT)) {
        const auto inSegment = QuantisationTables(payload);
        // The optional must hold a value before it is dereferenced, hence a fatal check inside the
        // loop.
        ASSERT_TRUE(inSegment.has_value()) << "a DQT segment is not filled by whole tables";
        tables.push_back(*inSegment);
    }
    EXPECT_EQ(tables, GetParam().quantTablesPerSegment);
}

TEST_P(PictureBytes, HoldsFourHuffmanTables)
{
    const auto segments = jpeg.Payloads(DHT);
    EXPECT_EQ(segments.size(), GetParam().huffmanSegments);
    // A multiset ignores the order of the tables but keeps duplicates, so a table defined twice
    // would fail the comparison where a set would hide it.
    std::multiset<TableId> tables;
    for (const Bytes payload : segments) {
        const auto inSegment = HuffmanTables(payload);
        ASSERT_TRUE(inSegment.has_value()) << "a DHT segment is not filled by whole tables";
        tables.insert(inSegment->begin(), inSegment->end());
    }
    const std::multiset<TableId> dcAndAcForLumaAndChroma { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
    EXPECT_EQ(tables, dcAndAcForLumaAndChroma);
}

TEST_P(PictureBytes, FrameHasSizeAndSampling)
{
    const auto frames = jpeg.Payloads(SOF0);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes sof = frames.front();
    // Six fixed bytes and three for each of three components, 15 in all; this also covers the
    // reads in the loop below.
    ASSERT_EQ(sof.size(), 6u + 3 * 3);
    EXPECT_EQ(U8(sof, 0), 8) << "sample precision";
    // The frame header gives the height before the width.
    EXPECT_EQ(U16BE(sof, 1), GetParam().height);
    EXPECT_EQ(U16BE(sof, 3), GetParam().width);
    ASSERT_EQ(U8(sof, 5), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const ComponentCase& expected = GetParam().components[i];
        // Component entries start at offsets 6, 9 and 12.
        const std::size_t at = 6 + 3 * i;
        SCOPED_TRACE("component " + std::to_string(i));
        EXPECT_EQ(U8(sof, at), expected.id);
        // Both factors share one byte, horizontal in the high half: 0x22 means 2 and 2.
        EXPECT_EQ(U8(sof, at + 1) >> 4, expected.horizontal);
        EXPECT_EQ(U8(sof, at + 1) & 15, expected.vertical);
        EXPECT_EQ(U8(sof, at + 2), expected.quantTable);
    }
}

TEST_P(PictureBytes, OneScanOfAllComponents)
{
    const auto scans = jpeg.Payloads(SOS);
    ASSERT_EQ(scans.size(), 1u);
    const Bytes sos = scans.front();
    // A count byte, two bytes for each component and three closing bytes make 10, so the last
    // three are at offsets 7, 8 and 9.
    ASSERT_EQ(sos.size(), 1u + 3 * 2 + 3);
    ASSERT_EQ(U8(sos, 0), 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(U8(sos, 1 + 2 * i), GetParam().components[i].id);
    // Coefficients 0 to 63 at full precision in a single scan: the picture is sequential, with no
    // later scans to refine it.
    EXPECT_EQ(U8(sos, 7), 0) << "spectral start";
    EXPECT_EQ(U8(sos, 8), 63) << "spectral end";
    EXPECT_EQ(U8(sos, 9), 0) << "successive approximation";
}

// The resource name becomes the end of the test name, which may hold only letters, digits and
// underscores; a new picture's name must keep to that.
INSTANTIATE_TEST_SUITE_P(, PictureBytes, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.resource); });

TEST(JpgImage1, CarriesDuckyAndAdobeSegments)
{
    const JpegFile jpeg = parseJpeg(Resource(ResourceType::RCData, "JPGIMAGE_1"));
    ASSERT_EQ(jpeg.error, "");

    const auto ducky = jpeg.Payloads(APP12);
    ASSERT_EQ(ducky.size(), 1u);
    // substr shortens itself on a smaller payload, so no size check is needed first; first(5) on a
    // span would require five bytes.
    EXPECT_EQ(Text(ducky.front()).substr(0, 5), "Ducky"sv);

    const auto adobe = jpeg.Payloads(APP14);
    ASSERT_EQ(adobe.size(), 1u);
    const Bytes app14 = adobe.front();
    // Five letters, three 16-bit numbers and the transform byte: 5 + 6 + 1 = 12.
    ASSERT_EQ(app14.size(), 12u);
    EXPECT_EQ(Text(app14.first(5)), "Adobe"sv);
    EXPECT_EQ(U16BE(app14, 5), 100) << "version";
    EXPECT_EQ(U16BE(app14, 7), 0) << "flags0";
    EXPECT_EQ(U16BE(app14, 9), 0) << "flags1";
    EXPECT_EQ(U8(app14, 11), 1) << "transform: YCbCr";
}

// --- Icon -----------------------------------------------------------------------

constexpr std::size_t kIconSide = 32;
// The three sizes add up to the whole icon: 40 + 4096 + 128 = 4264 bytes, the number the icon
// group states for it.
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kColourSize = kIconSide * kIconSide * 4;
// 32 pixels at one bit each fill 4 bytes, already the multiple of four that bitmap rows need, so
// there is no padding.
constexpr std::size_t kMaskSize = kIconSide * 4;

TEST(MainIconGroup, DescribesOne32BitIconStoredAsIcon1)
{
    const Bytes group = Resource(ResourceType::GroupIcon, "MAINICON");
    // A 6-byte header and one 14-byte entry. A second icon would lengthen the group and change the
    // count below.
    ASSERT_EQ(group.size(), 20u);
    EXPECT_EQ(U16LE(group, 0), 0) << "reserved";
    EXPECT_EQ(U16LE(group, 2), 1) << "type: icon";
    ASSERT_EQ(U16LE(group, 4), 1) << "count";
    EXPECT_EQ(U8(group, 6), 32) << "width";
    EXPECT_EQ(U8(group, 7), 32) << "height";
    EXPECT_EQ(U8(group, 8), 0) << "colour count";
    EXPECT_EQ(U8(group, 9), 0) << "reserved";
    EXPECT_EQ(U16LE(group, 10), 1) << "planes";
    EXPECT_EQ(U16LE(group, 12), 32) << "bit count";
    EXPECT_EQ(U32LE(group, 14), 4264u) << "bytes in resource";
    // The id links the group to its image: number 1 is the icon resource looked up as "#1".
    ASSERT_EQ(U16LE(group, 18), 1) << "icon id";

    // The size stated in the group must match the image actually stored, so both have to change
    // together.
    EXPECT_EQ(Resource(ResourceType::Icon, "#1").size(), U32LE(group, 14));
}

TEST(MainIconImage, HasBitmapHeaderForColourAndMask)
{
    const Bytes icon = Resource(ResourceType::Icon, "#1");
    ASSERT_EQ(icon.size(), kHeaderSize + kColourSize + kMaskSize);
    EXPECT_EQ(U32LE(icon, 0), 40u) << "header size";
    EXPECT_EQ(U32LE(icon, 4), 32u) << "width";
    EXPECT_EQ(U32LE(icon, 8), 64u) << "height of colour and mask together";
    EXPECT_EQ(U16LE(icon, 12), 1) << "planes";
    EXPECT_EQ(U16LE(icon, 14), 32) << "bit count";
    EXPECT_EQ(U32LE(icon, 16), 0u) << "compression";
    const std::uint32_t imageSize = U32LE(icon, 20);
    // An uncompressed bitmap may leave its image size at 0, so both forms are accepted.
    EXPECT_TRUE(imageSize == 0 || imageSize == kColourSize + kMaskSize) << imageSize;
    // Covers the last four fields of the header, at offsets 24, 28, 32 and 36.
    for (std::size_t at = 24; at < kHeaderSize; at += 4)
        EXPECT_EQ(U32LE(icon, at), 0u) << "header field at offset " << at;
}

// Pixel access in top-down rows, whereas the bitmap stores them bottom-up.
class MainIconPixels : public testing::Test {
protected:
    void SetUp() override
    {
        icon = Resource(ResourceType::Icon, "#1");
        // Once the size is right, any x and y below 32 stay inside the icon, so the accessors
        // below do not check them.
        ASSERT_EQ(icon.size(), kHeaderSize + kColourSize + kMaskSize);
    }

    // Turns a row counted from the top into a stored row: 0 becomes 31 and 31 becomes 0.
    std::size_t Row(std::size_t y) const { return kIconSide - 1 - y; }
    // c picks the byte within a pixel: 0 blue, 1 green, 2 red, 3 alpha. For x 1 and y 0 the pixel
    // starts at 40 + (31 * 32 + 1) * 4 = 4012.
    std::uint8_t Channel(std::size_t x, std::size_t y, std::size_t c) const
    {
        return U8(icon, kHeaderSize + (Row(y) * kIconSide + x) * 4 + c);
    }
    // The leftmost pixel of a mask byte is its highest bit. For x 10 and y 0 the byte is at 40 +
    // 4096 + 31 * 4 + 1 = 4261 and is shifted right by 7 - 2 = 5 before the lowest bit is taken.
    bool Transparent(std::size_t x, std::size_t y) const
    {
        return (U8(icon, kHeaderSize + kColourSize + Row(y) * 4 + x / 8) >> (7 - x % 8) & 1) != 0;
    }

    Bytes icon;
};

TEST_F(MainIconPixels, LeavesTransparencyToTheMask)
{
    // Alpha must be zero everywhere, since a decoder that finds alpha in use takes transparency
    // from there and not from the mask.
    for (std::size_t y = 0; y < kIconSide; ++y)
        for (std::size_t x = 0; x < kIconSide; ++x)
            ASSERT_EQ(Channel(x, y, 3), 0) << "alpha at " << x << "," << y;
}

TEST_F(MainIconPixels, MaskCutsARoundedShapeAndBlanksWhatItHides)
{
    std::size_t transparent = 0;
    for (std::size_t y = 0; y < kIconSide; ++y)
        for (std::size_t x = 0; x < kIconSide; ++x)
            if (Transparent(x, y)) {
                ++transparent;
                // Drawing with a mask traditionally combines the colour with the background by
                // exclusive or, so a colour left under the mask would show up as a tint.
                for (std::size_t c = 0; c < 3; ++c)
                    ASSERT_EQ(Channel(x, y, c), 0) << "colour under the mask at " << x << "," << y;
            }
    EXPECT_GT(transparent, 0u) << "the mask is all opaque";
    EXPECT_LT(transparent, kIconSide * kIconSide) << "the mask is all transparent";

    // Not a plain rectangle: the corners of the box around what shows are
    // cut away, while its centre shows.
    std::size_t left = kIconSide, top = kIconSide, right = 0, bottom = 0;
    for (std::size_t y = 0; y < kIconSide; ++y)
        for (std::size_t x = 0; x < kIconSide; ++x)
            if (!Transparent(x, y)) {
                // left and top start at 32 and right and bottom at 0, so the first visible pixel
                // sets all four and later ones only widen the box.
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // Each side of the box touches a visible pixel, so transparent corners mean the shape is
    // narrower there than at its widest.
    EXPECT_TRUE(Transparent(left, top));
    EXPECT_TRUE(Transparent(right, top));
    EXPECT_TRUE(Transparent(left, bottom));
    EXPECT_TRUE(Transparent(right, bottom));
    EXPECT_FALSE(Transparent((left + right) / 2, (top + bottom) / 2));
}

TEST_F(MainIconPixels, ShowsMoreThanOneColour)
{
    // A set of colour triples, so its size is the number of different colours however many pixels
    // share them.
    std::set<std::array<std::uint8_t, 3>> colours;
    for (std::size_t y = 0; y < kIconSide; ++y)
        for (std::size_t x = 0; x < kIconSide; ++x)
            if (!Transparent(x, y))
                colours.insert({ Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2) });
    EXPECT_GE(colours.size(), 5u);
}

// --- Manifest ---------------------------------------------------------------------

// The text from "<tag" (followed by a space, '>' or '/') to the end of its
// start tag, or to its end tag when it has one; empty when absent.
std::string_view Element(std::string_view xml, std::string_view tag)
{
    // The search resumes one character after a rejected match. Looking for "assembly" must pass
    // over "<assemblyIdentity", where the next character is a letter and not the end of the name.
    std::size_t begin = 0;
    for (;; ++begin) {
        begin = xml.find("<" + std::string(tag), begin);
        if (begin == std::string_view::npos)
            return {};
        const std::size_t after = begin + 1 + tag.size();
        if (after < xml.size() && std::string_view(" \t\r\n>/").find(xml[after]) != std::string_view::npos)
            break;
    }
    const std::size_t startEnd = xml.find('>', begin);
    if (startEnd == std::string_view::npos)
        return {};
    // A self-closing element has no content, so its whole tag is returned, including the closing
    // bracket.
    if (xml[startEnd - 1] == '/')
        return xml.substr(begin, startEnd + 1 - begin);
    // The result runs up to the end tag without including it. A start tag that is never closed
    // gives an empty view, just like an absent element.
    const std::size_t close = xml.find("</" + std::string(tag) + ">", startEnd);
    return close == std::string_view::npos ? std::string_view {} : xml.substr(begin, close - begin);
}

// The value of an attribute in the start tag that opens `element`.
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name)
{
    // Cutting at the first '>' keeps attributes of child elements out of the search, since an
    // element's text includes its content.
    const std::string_view startTag = element.substr(0, element.find('>'));
    const std::string pattern = std::string(name) + "=\"";
    for (std::size_t at = startTag.find(pattern); at != std::string_view::npos; at = startTag.find(pattern, at + 1)) {
        // The name must follow white space, so "name" is not found inside "filename"; the search
        // then goes on behind the false match.
        if (at == 0 || std::string_view(" \t\r\n").find(startTag[at - 1]) == std::string_view::npos)
            continue;
        const std::size_t value = at + pattern.size();
        const std::size_t end = startTag.find('"', value);
        if (end == std::string_view::npos)
            return std::nullopt;
        return startTag.substr(value, end - value);
    }
    // Absent is nullopt, while an attribute written with an empty value gives an empty view.
    return std::nullopt;
}

// Holds the manifest as text for the tests below. The text is a view of the resource's own bytes,
// and so are the pieces Element and Attribute cut from it.
class ManifestText : public testing::Test {
protected:
    void SetUp() override
    {
        bytes = Resource(ResourceType::Manifest, "#1");
        ASSERT_EQ(bytes.size(), 850u);
        xml = Text(bytes);
    }

    Bytes bytes;
    std::string_view xml;
};

TEST_F(ManifestText, IsAnAssemblyNamingItself)
{
    EXPECT_TRUE(xml.starts_with("<?xml ")) << xml.substr(0, 20);
    // Trailing white space is allowed. If there were nothing else, find_last_not_of would give
    // npos, and adding 1 wraps to 0 for an empty view.
    const std::string_view trimmed = xml.substr(0, xml.find_last_not_of(" \t\r\n") + 1);
    // The minimum keeps the start of the printed tail from wrapping below zero when fewer than 20
    // characters are left.
    EXPECT_TRUE(trimmed.ends_with("</assembly>")) << trimmed.substr(trimmed.size() - std::min<std::size_t>(trimmed.size(), 20));
    const std::string_view assembly = Element(xml, "assembly");
    // An optional without a value is unequal to any text, so a missing attribute fails here
    // without a separate check.
    EXPECT_EQ(Attribute(assembly, "xmlns"), "urn:schemas-microsoft-com:asm.v1"sv);
    EXPECT_EQ(Attribute(assembly, "manifestVersion"), "1.0"sv);

    // Its own identity comes before any dependency.
    const std::string_view identity = Element(xml, "assemblyIdentity");
    // Must come before the pointer subtraction below: an empty result does not point into the
    // manifest.
    ASSERT_FALSE(identity.empty());
    // Both views share one buffer, so the difference of their pointers is the offset of the
    // identity in the text.
    ASSERT_LT(static_cast<std::size_t>(identity.data() - xml.data()), xml.find("<dependency"));
    EXPECT_EQ(Attribute(identity, "type"), "win32"sv);
    EXPECT_EQ(Attribute(identity, "name"), "PictureDemo"sv);
    EXPECT_EQ(Attribute(identity, "version"), "1.0.0.0"sv);
    EXPECT_EQ(Attribute(identity, "processorArchitecture"), "*"sv);
}

TEST_F(ManifestText, DependsOnCommonControls6)
{
    // Going down level by level keeps the manifest's own assemblyIdentity from being found.
    // Element on an empty view is empty again, so one check after the chain covers a gap at any
    // level.
    const std::string_view dependency = Element(Element(Element(xml, "dependency"), "dependentAssembly"), "assemblyIdentity");
    ASSERT_FALSE(dependency.empty());
    EXPECT_EQ(Attribute(dependency, "type"), "win32"sv);
    EXPECT_EQ(Attribute(dependency, "name"), "Microsoft.Windows.Common-Controls"sv);
    EXPECT_EQ(Attribute(dependency, "version"), "6.0.0.0"sv);
    EXPECT_EQ(Attribute(dependency, "processorArchitecture"), "*"sv);
    EXPECT_EQ(Attribute(dependency, "publicKeyToken"), "6595b64144ccf1df"sv);
    EXPECT_EQ(Attribute(dependency, "language"), "*"sv);
}

TEST_F(ManifestText, RunsAsInvokerWithoutUiAccess)
{
    const std::string_view trust = Element(xml, "trustInfo");
    EXPECT_EQ(Attribute(trust, "xmlns"), "urn:schemas-microsoft-com:asm.v3"sv);
    // Searched within trustInfo only, so a requestedExecutionLevel placed elsewhere would not
    // count.
    const std::string_view level = Element(Element(Element(trust, "security"), "requestedPrivileges"), "requestedExecutionLevel");
    ASSERT_FALSE(level.empty());
    // The program starts with the rights of whatever launched it and asks for no elevation.
    EXPECT_EQ(Attribute(level, "level"), "asInvoker"sv);
    EXPECT_EQ(Attribute(level, "uiAccess"), "false"sv);
}

TEST_F(ManifestText, SaysNothingAboutDpiAwareness)
{
    std::string lower(xml);
    // Lowering only A to Z by hand is independent of the locale and lets one search cover every
    // capitalisation.
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // This prefix matches both the dpiAware and the dpiAwareness setting.
    EXPECT_EQ(lower.find("dpiaware"), std::string::npos);
    EXPECT_EQ(lower.find("windowssettings"), std::string::npos);
}

// --- The table as a whole ---------------------------------------------------------

TEST(ShippedResources, AreExactlyTheseWithTheirLanguages)
{
    struct Expected {
        ResourceType type;
        std::string_view name;
        std::uint16_t language;
    };
    const Expected expected[] = {
        { ResourceType::RCData, "JPGIMAGE_1", 1033 },
        { ResourceType::RCData, "JPGIMAGE_2", 1033 },
        { ResourceType::RCData, "TFORM1", 0 },
        { ResourceType::GroupIcon, "MAINICON", 1042 },
        { ResourceType::Icon, "#1", 1042 },
        { ResourceType::Manifest, "#1", 1042 },
    };
    const auto entries = ResourceSet::Executable().Entries();
    // The expected pairs of type and name are all different, so an equal count together with each
    // one being found leaves no room for an extra resource.
    EXPECT_EQ(entries.size(), std::size(expected));
    for (const Expected& want : expected) {
        const auto found = std::ranges::find_if(entries, [&](const ResourceEntry& entry) {
            // The language is left out of the match, so a resource with the wrong one is reported
            // as such below and not as missing.
            return entry.type == want.type && entry.name == want.name;
        });
        ASSERT_NE(found, entries.end()) << want.name << " of type " << static_cast<int>(want.type);
        EXPECT_EQ(found->language, want.language) << want.name << " of type " << static_cast<int>(want.type);
    }
}

}
