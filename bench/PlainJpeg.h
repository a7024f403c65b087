#pragma once

// libjpeg-turbo used directly, the way any program would: the floors the
// program's own decoding is measured against, and the compressor that makes
// the large pictures the benchmarks decode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace plain {

// Where libjpeg-turbo reads the compressed bytes from.
enum class Source {
    // jpeg_mem_src: the whole buffer in one piece, the least work libjpeg
    // can be given; the limit no reader of a stream can beat.
    WholeBuffer,
    // A source manager handing libjpeg the bytes in 4,096-byte pieces, as
    // the program's own does. libjpeg-turbo's Huffman decoder takes its fast
    // path only while 512 bytes per block of an MCU are left in the piece
    // (3 KiB for 4:2:0 colour), so most of each piece is read the slower
    // way: this is the floor for the same work.
    Pieces,
};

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
std::pair<int, int> ReadHeader(std::span<const std::uint8_t> jpeg, Source source = Source::WholeBuffer);

// Float IDCT, fancy upsampling, block smoothing, gamma 1.0, straight into
// blue-green-red rows.
Decoded Decode24(std::span<const std::uint8_t> jpeg, Source source = Source::WholeBuffer);

// The same, quantised by libjpeg to 236 colours in two passes with
// Floyd-Steinberg dithering.
Decoded Decode8(std::span<const std::uint8_t> jpeg, Source source = Source::WholeBuffer);

// Decode24 into rows `stride` bytes apart starting at `out`, one row per
// call as the program reads them; `out` must hold height × stride bytes.
void Decode24Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source);

// The same decode straight into the 32-bit rows a screen takes (blue, green,
// red, then 0xFF on a little-endian machine: QImage::Format_RGB32), one row
// per call; `out` must hold height × stride bytes, stride ≥ width × 4.
void Decode32Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source);

// A photograph-like picture of that size, compressed at that quality with
// 2 × 2 chroma subsampling. Its content is made of 512 × 512 tiles, each a
// small scene of its own (gradient, soft shapes, fine texture, mild noise),
// so that every size has the same detail per pixel. Deterministic.
std::vector<std::uint8_t> SyntheticJpeg(int width, int height, int quality = 90);

} // namespace plain
