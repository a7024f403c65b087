/*
 * Draws a picture from its dimensions alone and compresses it in memory. One scene for each
 * 256-pixel tile is worked out first; rows are then rendered one by one as libjpeg asks for them,
 * so the raw picture is never held whole. Randomness comes from hashing tile and pixel
 * coordinates, with nothing kept between calls.
 */
#include "bench/decode/SyntheticJpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <cstdlib>
#include <memory>
#include <numbers>

#include <jpeglib.h>

namespace {

// A compressor, destroyed with the object; errors end the process, which
// suits a benchmark making only pictures it knows libjpeg takes.
class Compressor {
public:
    Compressor()
    {
        // Comes before jpeg_create_compress, which already reports its errors through err. The
        // pointer leads into this same object, so a copy would point at another's handler.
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
        // The hash is both the result and the next state. Its top 24 bits fit a float exactly:
        // 8388608 / 16777216 makes Uniform(0, 1) return 0.5.
        m_state = mix(m_state);
        return low + (high - low) * static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24);
    }
    // Braces evaluate left to right, so red, green and blue take their draws in a fixed order.
    Colour AnyColour() noexcept { return { Uniform(20, 235), Uniform(20, 235), Uniform(20, 235) }; }

private:
    std::uint64_t m_state;
};

Scene sceneOf(int tileX, int tileY)
{
    // x fills the upper half and y the lower, so no two tiles share a seed. The draws below depend
    // on their order: adding or moving one changes the values after it.
    Random random(mix(static_cast<std::uint64_t>(tileX) << 32 | static_cast<std::uint32_t>(tileY)));
    Scene s {};
    s.from = random.AnyColour();
    s.to = random.AnyColour();
    const float angle = random.Uniform(0, 2 * std::numbers::pi_v<float>);
    // Scaled so that the gradient spans one tile: at angle 0, t runs from 0 at u = 0 to 0.5 at u =
    // 128. Slanted gradients overshoot in the corners, hence the clamp in renderRow.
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
    // A wavelength of 6 to 24 pixels, turned into radians per pixel.
    s.textureX = 2 * std::numbers::pi_v<float> / random.Uniform(6, 24);
    s.textureY = 2 * std::numbers::pi_v<float> / random.Uniform(6, 24);
    s.textureAmplitude = random.Uniform(2, 8);
    return s;
}

std::uint8_t clampByte(float v) noexcept
{
    // Adding a half makes the truncating cast round; clamping comes first because casting an
    // out-of-range float is undefined.
    return static_cast<std::uint8_t>(std::clamp(v + 0.5F, 0.0F, 255.0F));
}

void renderRow(int y, int width, std::vector<Scene>& scenes, int tilesAcross, std::vector<std::uint8_t>& row)
{
    const int tileY = y / tileSize;
    const float v = static_cast<float>(y % tileSize);
    for (int x = 0; x < width; ++x) {
        // Scenes lie row by row: with three tiles across, pixel (300, 520) uses scene 2 * 3 + 1 =
        // 7, at u = 44 and v = 8.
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
            // In a circle of radius 40, a pixel 39 from the centre is 1 inside and blends half and
            // half. Outside, the negative distance clamps to 0; later shapes cover earlier ones.
            const float a = std::clamp(inside / 2, 0.0F, 1.0F);
            c = { c.r + (shape.colour.r - c.r) * a, c.g + (shape.colour.g - c.g) * a, c.b + (shape.colour.b - c.b) * a };
        }
        const float texture = s.textureAmplitude * std::sin(u * s.textureX) * std::sin(v * s.textureY);
        // Hashed from the position in the whole picture, so the noise doesn't repeat from tile to
        // tile. Each channel takes its own three bits, centred on zero.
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
    // Rounds up, so a partial tile gets a scene too: 257 pixels need 2 tiles, 256 need 1.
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
    // Reads in_color_space, so that is set first; it also sets a default quality, so
    // jpeg_set_quality must follow.
    jpeg_set_defaults(&info); // YCbCr with 2 × 2 chroma subsampling
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        renderRow(static_cast<int>(info.next_scanline), width, scenes, tilesAcross, row);
        JSAMPROW rows[] { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the last data; only after this are buffer and size final.
    jpeg_finish_compress(&info);
    // jpeg_mem_dest's buffer is libjpeg's, from malloc, and outlives the
    // compressor.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    return { buffer, buffer + size };
}

