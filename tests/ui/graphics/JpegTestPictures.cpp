/*
 * Makes test JPEGs from a computed colour ramp and finds where a decoded bitmap departs from
 * reference pixels. MakeJpeg sets up the error manager and calls compress, which configures
 * libjpeg, feeds it one pattern row at a time and returns false when libjpeg fails, so that the
 * exception is thrown outside the library. SetFrameSize works on finished bytes, patching the
 * header that MarkerOffset locates.
 */
#include "tests/ui/graphics/JpegTestPictures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg sees only the base part through info->err; the cast in the error handler gets back to
// the jump buffer beside it.
struct JumpingErrors : jpeg_error_mgr {
    std::jmp_buf jumpBuffer;
};

void jumpBack(j_common_ptr info)
{
    // libjpeg's error_exit must not return to its caller, so control goes back to the setjmp in
    // compress, which has to be still running.
    std::longjmp(static_cast<JumpingErrors*>(info->err)->jumpBuffer, 1);
}

std::string messageOf(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    return text;
}

int componentsOf(TestColours colours)
{
    switch (colours) {
    case TestColours::Colour:
        return 3;
    case TestColours::Grayscale:
        return 1;
    case TestColours::Cmyk:
    case TestColours::Ycck:
        return 4;
    case TestColours::TwoComponents:
        return 2;
    case TestColours::FiveComponents:
        return 5;
    }
    return 0;
}

// The samples of one pixel of the pattern as the picture stores them.
void patternSamples(const TestPicture& picture, int x, int y, JSAMPLE* out)
{
    const auto [red, green, blue] = PatternRgb(x, y, picture.width, picture.height);
    switch (picture.colours) {
    case TestColours::Colour:
        out[0] = red;
        out[1] = green;
        out[2] = blue;
        break;
    case TestColours::Grayscale:
        // The weights add up to 1000, so equal red, green and blue keep their value.
        out[0] = static_cast<JSAMPLE>((red * 299 + green * 587 + blue * 114) / 1000);
        break;
    case TestColours::Cmyk:
    case TestColours::Ycck: {
        // Inverted CMYK: stored = 255 - ink, so that red = C' × K' / 255.
        const int black = std::max({ red, green, blue });
        // Rounds to nearest: red 100 with black 200 gives (25500 + 100) / 200 = 128, and 128 × 200
        // / 255 comes back to 100. A black pixel skips the division by zero.
        const auto scaled = [black](int value) {
            return static_cast<JSAMPLE>(black == 0 ? 0 : (value * 255 + black / 2) / black);
        };
        out[0] = scaled(red);
        out[1] = scaled(green);
        out[2] = scaled(blue);
        out[3] = static_cast<JSAMPLE>(black);
        break;
    }
    case TestColours::TwoComponents:
    case TestColours::FiveComponents:
        // Each further component is 40 higher and wraps within a byte: red 240 gives 240, 24, 64
        // and so on.
        for (int c = 0; c < componentsOf(picture.colours); ++c)
            out[c] = static_cast<JSAMPLE>((red + c * 40) & 0xFF);
        break;
    }
}

// Each step below runs with libjpeg's failures landing back here as false;
// the callers turn that into an exception once libjpeg has been left.
bool compress(jpeg_compress_struct& info, const TestPicture& picture, unsigned char** out, unsigned long* size)
{
    // Set before the first libjpeg call, since jpeg_create_compress can itself report an error.
    if (setjmp(static_cast<JumpingErrors*>(info.err)->jumpBuffer) != 0)
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = componentsOf(picture.colours);
    switch (picture.colours) {
    case TestColours::Colour:
        info.in_color_space = JCS_RGB;
        break;
    case TestColours::Grayscale:
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case TestColours::Cmyk:
    case TestColours::Ycck:
        info.in_color_space = JCS_CMYK;
        break;
    default:
        info.in_color_space = JCS_UNKNOWN;
        break;
    }
    // Chooses its settings from in_color_space, so that is filled in first; it also resets what is
    // changed below, which therefore has to follow.
    jpeg_set_defaults(&info);
    if (picture.colours == TestColours::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    // jpeg_set_colorspace picks this flag itself, so the picture's choice must come after it.
    if (picture.colours == TestColours::Cmyk || picture.colours == TestColours::Ycck)
        info.write_Adobe_marker = picture.adobeMarker ? TRUE : FALSE;
    // By default luminance is sampled 2 × 2 against 1 × 1 for chroma; lowering it to 1 × 1 leaves
    // all three components at full resolution.
    if (picture.colours == TestColours::Colour && !picture.subsampled) {
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
    jpeg_set_quality(&info, picture.quality, TRUE);
    // jpeg_simple_progression builds its own scan script, so only a sequential picture may need
    // one made by hand.
    if (picture.progressive) {
        jpeg_simple_progression(&info);
    } else if (info.num_components > MAX_COMPS_IN_SCAN) {
        // A scan holds at most four components: one scan for each.
        auto* scans = static_cast<jpeg_scan_info*>(info.mem->alloc_small(reinterpret_cast<j_common_ptr>(&info),
            JPOOL_PERMANENT, sizeof(jpeg_scan_info) * static_cast<std::size_t>(info.num_components)));
        for (int c = 0; c < info.num_components; ++c)
            scans[c] = jpeg_scan_info { 1, { c }, 0, DCTSIZE2 - 1, 0, 0 };
        info.scan_info = scans;
        info.num_scans = info.num_components;
    }
    jpeg_start_compress(&info, TRUE);
    // Buffers come from libjpeg's pool: a longjmp would skip a destructor.
    if (picture.commentBytes > 0) {
        // Markers go between jpeg_start_compress and the first scanline. libjpeg rejects more than
        // 65533 bytes, which compress reports as false.
        const auto length = static_cast<std::size_t>(picture.commentBytes);
        auto* comment = static_cast<JOCTET*>(info.mem->alloc_large(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, length));
        std::memset(comment, 'c', length);
        jpeg_write_marker(&info, JPEG_COM, comment, static_cast<unsigned>(length));
    }
    const int components = info.input_components;
    JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        static_cast<JDIMENSION>(picture.width * components), 1);
    // jpeg_write_scanlines advances next_scanline, which is also the pattern's y.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < picture.width; ++x)
            patternSamples(picture, x, static_cast<int>(info.next_scanline), row[0] + x * components);
        jpeg_write_scanlines(&info, row, 1);
    }
    // Flushes the remaining data and the end marker; only then do the caller's pointer and size
    // describe the whole file.
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::array<std::uint8_t, 3> PatternRgb(int x, int y, int width, int height)
{
    // At least 1, so a one-pixel side does not divide by zero. At width 16, red runs from 40 to 40
    // + 15 × 200 / 15 = 240.
    const int across = std::max(1, width - 1);
    const int down = std::max(1, height - 1);
    return {
        static_cast<std::uint8_t>(40 + x * 200 / across),
        static_cast<std::uint8_t>(230 - y * 190 / down),
        static_cast<std::uint8_t>(60 + (x + y) * 150 / (across + down)),
    };
}

std::vector<std::uint8_t> MakeJpeg(const TestPicture& picture)
{
    JumpingErrors errors;
    jpeg_compress_struct info {};
    info.err = jpeg_std_error(&errors);
    // jpeg_std_error installs a handler that exits the process, so the replacement goes in after
    // it.
    errors.error_exit = jumpBack;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool made = compress(info, picture, &buffer, &size);
    const std::string failure = made ? std::string() : messageOf(reinterpret_cast<j_common_ptr>(&info));
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + (made ? size : 0));
    std::free(buffer);
    if (!made)
        throw std::runtime_error("making a test JPEG: " + failure);
    return bytes;
}

std::string FirstDifference(const TBitmap& bitmap, const reference::Decoded& expected)
{
    // Checked first, so the row loop below stays inside both pictures.
    if (bitmap.Width() != expected.width || bitmap.Height() != expected.height)
        return "size " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
    const bool indexed = !expected.palette.empty();
    if (bitmap.PixelFormat() != (indexed ? TPixelFormat::pf8Bit : TPixelFormat::pf24Bit))
        return "pixel format";
    const int samplesPerPixel = indexed ? 1 : 3;
    if (expected.components != samplesPerPixel)
        return "the reference has " + std::to_string(expected.components) + " samples per pixel";
    if (indexed) {
        const QList<QRgb> palette = bitmap.Palette();
        if (palette.size() != static_cast<qsizetype>(expected.palette.size()))
            return "palette of " + std::to_string(palette.size()) + " colours";
        for (std::size_t i = 0; i < expected.palette.size(); ++i) {
            // QRgb keeps alpha in its top byte, so the reference entry is made opaque before
            // comparing.
            if (palette[static_cast<qsizetype>(i)] != (0xFF000000U | expected.palette[i]))
                return "palette entry " + std::to_string(i);
        }
    }
    // Both blue, green, red at 24 bits.
    const auto rowBytes = static_cast<std::size_t>(expected.width * samplesPerPixel);
    for (int y = 0; y < expected.height; ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        const std::uint8_t* expectedRow = expected.Row(y);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Byte 7 of a 24-bit row is reported as x = 7 / 3 = 2.
            if (row[i] != expectedRow[i])
                return "pixel at " + std::to_string(static_cast<int>(i) / samplesPerPixel) + ", " + std::to_string(y);
        }
    }
    return {};
}

std::size_t MarkerOffset(std::span<const std::uint8_t> jpeg, std::uint8_t marker)
{
    // Written as i + 1 because size() - 1 would wrap round on empty input.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    }
    return jpeg.size();
}

void SetFrameSize(std::vector<std::uint8_t>& jpeg, int width, int height)
{
    // The size stands for "not found", as in MarkerOffset, so the minimum is the earliest marker
    // present.
    std::size_t frame = jpeg.size();
    for (const std::uint8_t marker : { 0xC0, 0xC1, 0xC2 })
        frame = std::min(frame, MarkerOffset(jpeg, marker));
    // The last byte written is frame + 8; a missing marker fails this check too.
    if (frame + 9 > jpeg.size())
        throw std::runtime_error("no frame header to resize");
    // FF Cn, length (2), precision (1), height (2), width (2), big-endian.
    jpeg[frame + 5] = static_cast<std::uint8_t>(height >> 8);
    // The cast keeps the low byte: a height of 300 is stored as 1, 44.
    jpeg[frame + 6] = static_cast<std::uint8_t>(height);
    jpeg[frame + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[frame + 8] = static_cast<std::uint8_t>(width);
}
