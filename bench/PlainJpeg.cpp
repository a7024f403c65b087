#include "bench/PlainJpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <cstdlib>
#include <new>
#include <numbers>

#include <jpeglib.h>
#include <jerror.h>

namespace plain {

namespace {

// The size of the pieces the program's source manager hands libjpeg.
constexpr std::size_t pieceSize = 4096;

// A source manager reading the bytes in place, a piece at a time, with what
// the program's own does at the edges: an empty input is an error, running
// out supplies a fake end of image with a warning, and a skip beyond the
// current piece moves on through the data without reading it.
struct PieceSource {
    jpeg_source_mgr manager; // first, so libjpeg's pointer to it is ours
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    bool startOfFile;
};

PieceSource& pieceSourceOf(j_decompress_ptr info)
{
    return *reinterpret_cast<PieceSource*>(info->src);
}

void initPieces(j_decompress_ptr info)
{
    PieceSource& source = pieceSourceOf(info);
    source.offset = 0;
    source.startOfFile = true;
    source.manager.next_input_byte = nullptr;
    source.manager.bytes_in_buffer = 0;
}

boolean fillPiece(j_decompress_ptr info)
{
    static const JOCTET endOfImage[] { 0xFF, JPEG_EOI };
    PieceSource& source = pieceSourceOf(info);
    const std::size_t left = source.size - source.offset;
    if (left == 0) {
        if (source.startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source.manager.next_input_byte = endOfImage;
        source.manager.bytes_in_buffer = sizeof endOfImage;
        return TRUE;
    }
    const std::size_t piece = std::min(left, pieceSize);
    source.manager.next_input_byte = source.data + source.offset;
    source.manager.bytes_in_buffer = piece;
    source.offset += piece;
    source.startOfFile = false;
    return TRUE;
}

void skipInPieces(j_decompress_ptr info, long count)
{
    PieceSource& source = pieceSourceOf(info);
    if (count <= 0)
        return;
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += wanted;
        source.manager.bytes_in_buffer -= wanted;
        return;
    }
    const std::size_t beyond = wanted - source.manager.bytes_in_buffer;
    source.offset += std::min(beyond, source.size - source.offset);
    source.manager.next_input_byte = source.data + source.offset;
    source.manager.bytes_in_buffer = 0;
}

void termPieces(j_decompress_ptr)
{
}

// Like jpeg_mem_src: the manager lives in libjpeg's permanent pool and goes
// with the decompressor.
void piecesSource(jpeg_decompress_struct& info, std::span<const std::uint8_t> jpeg)
{
    void* memory = info.mem->alloc_small(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(PieceSource));
    auto* source = new (memory) PieceSource {};
    source->manager.init_source = initPieces;
    source->manager.fill_input_buffer = fillPiece;
    source->manager.skip_input_data = skipInPieces;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = termPieces;
    source->data = jpeg.data();
    source->size = jpeg.size();
    info.src = &source->manager;
}

// A decompressor reading bytes in place, destroyed with the object. Errors
// keep libjpeg's own manager: it prints the message and ends the process,
// which suits a benchmark fed only pictures it made or ships.
class Decompressor {
public:
    Decompressor(std::span<const std::uint8_t> jpeg, Source source)
    {
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        if (source == Source::Pieces)
            piecesSource(info, jpeg);
        else
            jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct info {};

private:
    jpeg_error_mgr error {};
};

// A compressor, destroyed with the object; errors end the process, as the
// decompressor's do.
class Compressor {
public:
    Compressor()
    {
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
    }
    ~Compressor() { jpeg_destroy_compress(&info); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct info {};

private:
    jpeg_error_mgr error {};
};

// The program's decoding settings, the ones libjpeg offers for best quality.
void bestQuality(jpeg_decompress_struct& info)
{
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.buffered_image = FALSE;
    info.output_gamma = 1.0;
}

Decoded readAll(jpeg_decompress_struct& info)
{
    jpeg_start_decompress(&info);
    Decoded out;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.output_components;
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.components);
    // Uninitialised on purpose: libjpeg writes every byte, and a decoder
    // need not clear what it is about to overwrite.
    out.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * static_cast<std::size_t>(out.height));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(out.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = out.pixels.get() + y * rowBytes;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION done = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows.data() + done, info.output_height - done) == 0)
            break;
    }
    if (info.quantize_colors) {
        for (int i = 0; i < info.actual_number_of_colors; ++i)
            out.palette.push_back(std::uint32_t { info.colormap[0][i] } << 16 | std::uint32_t { info.colormap[1][i] } << 8
                | info.colormap[2][i]);
    }
    jpeg_finish_decompress(&info);
    return out;
}

} // namespace

std::pair<int, int> ReadHeader(std::span<const std::uint8_t> jpeg, Source source)
{
    Decompressor d(jpeg, source);
    return { static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height) };
}

Decoded Decode24(std::span<const std::uint8_t> jpeg, Source source)
{
    Decompressor d(jpeg, source);
    bestQuality(d.info);
    d.info.quantize_colors = FALSE;
    d.info.out_color_space = JCS_EXT_BGR;
    return readAll(d.info);
}

Decoded Decode8(std::span<const std::uint8_t> jpeg, Source source)
{
    Decompressor d(jpeg, source);
    bestQuality(d.info);
    d.info.quantize_colors = TRUE;
    d.info.desired_number_of_colors = 236;
    d.info.two_pass_quantize = TRUE;
    d.info.dither_mode = JDITHER_FS;
    return readAll(d.info);
}

namespace {

// Straight into rows of the given layout, at the program's settings.
void decodeInto(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source, J_COLOR_SPACE layout)
{
    Decompressor d(jpeg, source);
    bestQuality(d.info);
    d.info.quantize_colors = FALSE;
    d.info.out_color_space = layout;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = out + d.info.output_scanline * stride;
        if (jpeg_read_scanlines(&d.info, &row, 1) == 0)
            break;
    }
    jpeg_finish_decompress(&d.info);
}

}

void Decode24Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source)
{
    decodeInto(jpeg, out, stride, source, JCS_EXT_BGR);
}

void Decode32Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source)
{
    // BGRA rather than BGRX: libjpeg-turbo leaves the fourth byte of X
    // formats to chance, and a screen format wants it opaque.
    decodeInto(jpeg, out, stride, source, JCS_EXT_BGRA);
}

namespace {

std::uint64_t mix(std::uint64_t x) noexcept
{
    // splitmix64's finaliser: cheap, and good enough to look random.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

constexpr int tileSize = 256;

struct Colour {
    float r, g, b;
};

struct Shape {
    bool round;
    float cx, cy, rx, ry;
    Colour colour;
};

struct Scene {
    Colour from, to;
    float dirX, dirY;
    std::array<Shape, 4> shapes;
    float textureX, textureY, textureAmplitude;
};

class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    float Uniform(float low, float high) noexcept
    {
        m_state = mix(m_state);
        return low + (high - low) * static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24);
    }
    Colour AnyColour() noexcept { return { Uniform(20, 235), Uniform(20, 235), Uniform(20, 235) }; }

private:
    std::uint64_t m_state;
};

Scene sceneOf(int tileX, int tileY)
{
    Random random(mix(static_cast<std::uint64_t>(tileX) << 32 | static_cast<std::uint32_t>(tileY)));
    Scene s {};
    s.from = random.AnyColour();
    s.to = random.AnyColour();
    const float angle = random.Uniform(0, 2 * std::numbers::pi_v<float>);
    s.dirX = std::cos(angle) / tileSize;
    s.dirY = std::sin(angle) / tileSize;
    for (Shape& shape : s.shapes) {
        shape.round = random.Uniform(0, 1) < 0.6F;
        shape.cx = random.Uniform(0, tileSize);
        shape.cy = random.Uniform(0, tileSize);
        shape.rx = random.Uniform(12, tileSize / 3.0F);
        shape.ry = shape.round ? shape.rx : random.Uniform(12, tileSize / 3.0F);
        shape.colour = random.AnyColour();
    }
    s.textureX = 2 * std::numbers::pi_v<float> / random.Uniform(6, 24);
    s.textureY = 2 * std::numbers::pi_v<float> / random.Uniform(6, 24);
    s.textureAmplitude = random.Uniform(2, 8);
    return s;
}

std::uint8_t clampByte(float v) noexcept
{
    return static_cast<std::uint8_t>(std::clamp(v + 0.5F, 0.0F, 255.0F));
}

void renderRow(int y, int width, std::vector<Scene>& scenes, int tilesAcross, std::vector<std::uint8_t>& row)
{
    const int tileY = y / tileSize;
    const float v = static_cast<float>(y % tileSize);
    for (int x = 0; x < width; ++x) {
        const Scene& s = scenes[static_cast<std::size_t>(tileY * tilesAcross + x / tileSize)];
        const float u = static_cast<float>(x % tileSize);
        const float t = std::clamp(0.5F + (u - tileSize / 2.0F) * s.dirX + (v - tileSize / 2.0F) * s.dirY, 0.0F, 1.0F);
        Colour c { s.from.r + (s.to.r - s.from.r) * t, s.from.g + (s.to.g - s.from.g) * t, s.from.b + (s.to.b - s.from.b) * t };
        for (const Shape& shape : s.shapes) {
            const float dx = (u - shape.cx) / shape.rx;
            const float dy = (v - shape.cy) / shape.ry;
            // Distance in pixels inside the edge; a two-pixel soft edge, as
            // a lens would blur it.
            const float inside = shape.round ? (1 - std::sqrt(dx * dx + dy * dy)) * shape.rx
                                             : (1 - std::max(std::abs(dx), std::abs(dy))) * std::min(shape.rx, shape.ry);
            const float a = std::clamp(inside / 2, 0.0F, 1.0F);
            c = { c.r + (shape.colour.r - c.r) * a, c.g + (shape.colour.g - c.g) * a, c.b + (shape.colour.b - c.b) * a };
        }
        const float texture = s.textureAmplitude * std::sin(u * s.textureX) * std::sin(v * s.textureY);
        const std::uint64_t n = mix(static_cast<std::uint64_t>(y) << 32 | static_cast<std::uint32_t>(x));
        const float noise[3] { static_cast<float>(n & 7) - 3.5F, static_cast<float>((n >> 8) & 7) - 3.5F,
            static_cast<float>((n >> 16) & 7) - 3.5F };
        std::uint8_t* out = row.data() + static_cast<std::size_t>(x) * 3;
        out[0] = clampByte(c.r + texture + noise[0]);
        out[1] = clampByte(c.g + texture + noise[1]);
        out[2] = clampByte(c.b + texture + noise[2]);
    }
}

} // namespace

std::vector<std::uint8_t> SyntheticJpeg(int width, int height, int quality)
{
    const int tilesAcross = (width + tileSize - 1) / tileSize;
    const int tilesDown = (height + tileSize - 1) / tileSize;
    std::vector<Scene> scenes;
    for (int ty = 0; ty < tilesDown; ++ty)
        for (int tx = 0; tx < tilesAcross; ++tx)
            scenes.push_back(sceneOf(tx, ty));

    Compressor c;
    jpeg_compress_struct& info = c.info;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info); // YCbCr with 2 × 2 chroma subsampling
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        renderRow(static_cast<int>(info.next_scanline), width, scenes, tilesAcross, row);
        JSAMPROW rows[] { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // jpeg_mem_dest's buffer is libjpeg's, from malloc, and outlives the
    // compressor.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    return { buffer, buffer + size };
}

} // namespace plain
