#pragma once

#include "testkit/ReferenceDecoder.h"
#include "ui/graphics/TBitmap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// JPEG pictures for tests, made in memory with libjpeg's compressor from a
// known pattern, and what tells a bitmap from the reference decoder's pixels.

enum class TestColours {
    Colour, // YCbCr with a JFIF header
    Grayscale,
    Cmyk, // Adobe's inverted CMYK samples, stored as they are
    Ycck, // the same inks, stored with Adobe's YCCK transform
    TwoComponents,
    FiveComponents,
};

struct TestPicture {
    int width { 16 };
    int height { 16 };
    TestColours colours { TestColours::Colour };
    bool progressive { false };
    bool subsampled { true }; // 4:2:0 for colour pictures
    int quality { 90 };
    bool adobeMarker { true }; // for CMYK: libjpeg writes one unless told not to
    int commentBytes { 0 }; // a COM segment of this size ahead of the frame
};

// The picture every test JPEG is made from: smooth ramps, so compression
// changes little, in clearly different colours across the picture.
std::array<std::uint8_t, 3> PatternRgb(int x, int y, int width, int height);

std::vector<std::uint8_t> MakeJpeg(const TestPicture& picture);

// Where the bitmap differs from the reference decode: its size, its pixel
// format, a palette entry or a pixel, told in words; empty when it does not.
std::string FirstDifference(const TBitmap& bitmap, const reference::Decoded& expected);

// Offset of the first FF <marker> from the start, or the size if none.
std::size_t MarkerOffset(std::span<const std::uint8_t> jpeg, std::uint8_t marker);
// Rewrites the frame header (SOF0, SOF1 or SOF2) to declare another size.
void SetFrameSize(std::vector<std::uint8_t>& jpeg, int width, int height);
