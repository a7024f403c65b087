/*
 * Tests turning icon resource bytes into a QImage. A hand-built 2 x 2 icon, written byte by byte
 * with little-endian helpers, goes through DecodeIconImage with its alpha byte zero or not, and
 * then damaged. LoadGroupIcon is run on the icon linked into the executable and on an empty
 * resource set.
 */
#include "resources/IconResource.h"
#include "resources/ResourceSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void put16(std::vector<std::byte>& out, std::size_t at, std::uint16_t v)
{
    out[at] = std::byte(v & 0xFF);
    out[at + 1] = std::byte(v >> 8);
}

void put32(std::vector<std::byte>& out, std::size_t at, std::uint32_t v)
{
    put16(out, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// A 2 x 2 icon, stored bottom-up: top row red (left) and green (right),
// bottom row blue and white. The mask marks the top-right pixel transparent.
std::vector<std::byte> twoByTwoIcon(std::uint8_t alpha)
{
    // 40 header bytes, 16 colour bytes and 8 mask bytes: each mask row needs only 2 bits but is
    // padded to 4 bytes.
    std::vector<std::byte> icon(40 + 2 * 2 * 4 + 2 * 4);
    put32(icon, 0, 40); // header size
    put32(icon, 4, 2); // width
    put32(icon, 8, 4); // height of colours and mask together
    put16(icon, 12, 1); // planes
    put16(icon, 14, 32); // bits per pixel
    const std::uint8_t bgra[4][4] = {
        { 255, 0, 0, alpha }, { 255, 255, 255, alpha }, // bottom row: blue, white
        { 0, 0, 255, alpha }, { 0, 255, 0, alpha }, // top row: red, green
    };
    for (std::size_t p = 0; p < 4; ++p)
        for (std::size_t c = 0; c < 4; ++c)
            icon[40 + p * 4 + c] = std::byte(bgra[p][c]);
    // Offset 60 is the second mask row, which is the top one because rows run bottom-up; 0x40 is
    // the second bit from the left.
    icon[40 + 16 + 4] = std::byte { 0x40 }; // top row mask: second pixel transparent
    return icon;
}

TEST(IconResource, WithoutAlphaTheMaskGivesTheTransparency)
{
    const QImage image = DecodeIconImage(twoByTwoIcon(0));
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
    EXPECT_EQ(image.pixel(0, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgba(255, 255, 255, 255));
}

TEST(IconResource, WithAlphaTheAlphaBytesGiveTheTransparency)
{
    const QImage image = DecodeIconImage(twoByTwoIcon(128));
    ASSERT_EQ(image.size(), QSize(2, 2));
    // The mask marks this pixel transparent, yet 128 is expected: once alpha bytes are in use, the
    // mask no longer counts.
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 128);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 128);
}

TEST(IconResource, BytesThatAreNoIconGiveNoImage)
{
    std::vector<std::byte> truncated = twoByTwoIcon(0);
    truncated.resize(truncated.size() - 1);
    EXPECT_TRUE(DecodeIconImage(truncated).isNull());
    std::vector<std::byte> oddHeight = twoByTwoIcon(0);
    // A height of 3 cannot be split into equal colour and mask halves.
    put32(oddHeight, 8, 3);
    EXPECT_TRUE(DecodeIconImage(oddHeight).isNull());
    EXPECT_TRUE(DecodeIconImage({}).isNull());
}

TEST(IconResource, MainIconIs32PixelsShapedByItsMask)
{
    const QImage image = LoadGroupIcon(ResourceSet::Executable(), "MainIcon");
    ASSERT_EQ(image.size(), QSize(32, 32));
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            transparent += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
    EXPECT_GT(transparent, 0);
    // Under half the pixels may be transparent, so an inverted mask would fail here.
    EXPECT_LT(transparent, 32 * 32 / 2);
}

TEST(IconResource, NoIconGroupMeansNoImageAndNoError)
{
    const ResourceSet none { {} };
    EXPECT_TRUE(LoadGroupIcon(none, "MAINICON").isNull());
}

}
