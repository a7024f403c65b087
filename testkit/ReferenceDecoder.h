#pragma once

// libjpeg used directly, the way any program would, at the decode settings
// the program asks for, written out here on their own: what the tests check
// the program's pixels against, and the floor the benchmarks time it beside.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace reference {

// Where libjpeg reads the compressed bytes from.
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

// Pixels as libjpeg left them: rows of width × components bytes, no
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

// Bytes as a resource holds them, as libjpeg takes them.
inline std::span<const std::uint8_t> AsJpegBytes(std::span<const std::byte> bytes) noexcept
{
    return { reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() };
}

// Each throws std::runtime_error with libjpeg's message when libjpeg fails;
// warnings (a picture cut short) are not told.

// jpeg_read_header on the bytes in place, returning width × height.
std::pair<int, int> ReadHeader(std::span<const std::uint8_t> jpeg, Source source = Source::WholeBuffer);

// Float IDCT, fancy upsampling, block smoothing, gamma 1.0, straight into
// blue-green-red rows (a grey picture's grey repeated).
Decoded Decode24(std::span<const std::uint8_t> jpeg, Source source = Source::WholeBuffer);

// The same, quantised by libjpeg to 236 colours in two passes with
// Floyd-Steinberg dithering: indices into the palette.
Decoded Decode8(std::span<const std::uint8_t> jpeg, Source source = Source::WholeBuffer);

// Decode24 into rows `stride` bytes apart starting at `out`, one row per
// call as the program reads them; `out` must hold height × stride bytes.
void Decode24Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source);

// The same decode straight into the 32-bit rows a screen takes (0xFFRRGGBB
// in the machine's byte order: QImage::Format_RGB32), one row per call;
// `out` must hold height × stride bytes, stride ≥ width × 4.
void Decode32Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source);

} // namespace reference
