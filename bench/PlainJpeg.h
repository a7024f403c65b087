#pragma once

// libjpeg-turbo used directly, the way any program would: the floor the
// program's own decoding is measured against, and the compressor that makes
// the large pictures the benchmarks decode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace plain {

// Pixels as libjpeg-turbo left them: rows of width × components bytes, no
// padding, and for 8-bit output the colour map it chose.
struct Decoded {
    int width { 0 };
    int height { 0 };
    int components { 0 };
    std::unique_ptr<std::uint8_t[]> pixels;
    std::vector<std::uint32_t> palette; // 0xRRGGBB

    const std::uint8_t* Row(int y) const noexcept
    {
        return pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * components;
    }
};

// jpeg_read_header on the bytes in place, returning width × height.
std::pair<int, int> ReadHeader(std::span<const std::uint8_t> jpeg);

// Float IDCT, fancy upsampling, block smoothing, gamma 1.0, straight into
// blue-green-red rows.
Decoded Decode24(std::span<const std::uint8_t> jpeg);

// The same, quantised by libjpeg to 236 colours in two passes with
// Floyd-Steinberg dithering.
Decoded Decode8(std::span<const std::uint8_t> jpeg);

// Decode24 into rows `stride` bytes apart starting at `out`, one row per
// call as the program reads them; `out` must hold height × stride bytes.
void Decode24Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride);

// A photograph-like picture of that size, compressed at that quality with
// 2 × 2 chroma subsampling. Its content is made of 512 × 512 tiles, each a
// small scene of its own (gradient, soft shapes, fine texture, mild noise),
// so that every size has the same detail per pixel. Deterministic.
std::vector<std::uint8_t> SyntheticJpeg(int width, int height, int quality = 90);

} // namespace plain
