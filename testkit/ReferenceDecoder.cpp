#include "testkit/ReferenceDecoder.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <new>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace reference {

namespace {

// The settings the program decodes with, the ones libjpeg offers for best
// quality; 8-bit output adds the quantiser's.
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

void quantiseTo236Colours(jpeg_decompress_struct& info)
{
    info.quantize_colors = TRUE;
    info.desired_number_of_colors = 236;
    info.two_pass_quantize = TRUE;
    info.dither_mode = JDITHER_FS;
}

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

struct JumpingErrors : jpeg_error_mgr {
    std::jmp_buf jumpBuffer;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(static_cast<JumpingErrors*>(info->err)->jumpBuffer, 1);
}

void ignoreMessage(j_common_ptr, int)
{
}

// What each use does with a decompressor whose header is read. Run between
// setjmp and libjpeg's longjmp, so it makes nothing with a destructor of
// its own: what it fills lives in its caller.
using Step = void (*)(jpeg_decompress_struct& info, void* context);

// Reads the header and runs the step, with libjpeg's failures landing back
// here as false. Only trivial locals, so that a longjmp skips nothing.
bool readHeaderAndRun(jpeg_decompress_struct& info, std::span<const std::uint8_t> jpeg, Source source, Step step, void* context)
{
    if (setjmp(static_cast<JumpingErrors*>(info.err)->jumpBuffer) != 0)
        return false;
    jpeg_create_decompress(&info);
    if (source == Source::Pieces)
        piecesSource(info, jpeg);
    else
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    step(info, context);
    return true;
}

// A decompressor over the bytes in place for one step; a failure leaves as
// an exception once libjpeg has let go.
void withDecompressor(std::span<const std::uint8_t> jpeg, Source source, Step step, void* context)
{
    JumpingErrors errors;
    jpeg_decompress_struct info {};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = jumpBack;
    errors.emit_message = ignoreMessage;
    const bool done = readHeaderAndRun(info, jpeg, source, step, context);
    char message[JMSG_LENGTH_MAX] {};
    if (!done)
        errors.format_message(reinterpret_cast<j_common_ptr>(&info), message);
    jpeg_destroy_decompress(&info);
    if (!done)
        throw std::runtime_error(std::string("reference decode: ") + message);
}

void readAll(jpeg_decompress_struct& info, Decoded& out)
{
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.output_components;
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.components);
    // Uninitialised on purpose: libjpeg writes every byte, and a decoder
    // need not clear what it is about to overwrite.
    out.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * static_cast<std::size_t>(out.height));
    // From libjpeg's pool, which goes with the decompressor whatever happens.
    auto* rows = static_cast<JSAMPARRAY>(info.mem->alloc_large(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, sizeof(JSAMPROW) * static_cast<std::size_t>(out.height)));
    for (int y = 0; y < out.height; ++y)
        rows[y] = out.pixels.get() + static_cast<std::size_t>(y) * rowBytes;
    // As many rows a call as libjpeg will give.
    while (info.output_scanline < info.output_height) {
        const JDIMENSION done = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows + done, info.output_height - done) == 0)
            break;
    }
    if (info.quantize_colors) {
        // A grey picture's map has one component: its grey.
        const int last = info.out_color_components - 1;
        for (int i = 0; i < info.actual_number_of_colors; ++i)
            out.palette.push_back(std::uint32_t { info.colormap[0][i] } << 16
                | std::uint32_t { info.colormap[std::min(1, last)][i] } << 8 | info.colormap[std::min(2, last)][i]);
    }
    jpeg_finish_decompress(&info);
}

struct IntoRows {
    std::uint8_t* out;
    std::size_t stride;
    J_COLOR_SPACE layout;
};

} // namespace

std::pair<int, int> ReadHeader(std::span<const std::uint8_t> jpeg, Source source)
{
    std::pair<int, int> size;
    withDecompressor(jpeg, source, [](jpeg_decompress_struct& info, void* context) {
        *static_cast<std::pair<int, int>*>(context) = { static_cast<int>(info.image_width), static_cast<int>(info.image_height) };
    }, &size);
    return size;
}

Decoded Decode24(std::span<const std::uint8_t> jpeg, Source source)
{
    Decoded out;
    withDecompressor(jpeg, source, [](jpeg_decompress_struct& info, void* context) {
        bestQuality(info);
        info.out_color_space = JCS_EXT_BGR;
        readAll(info, *static_cast<Decoded*>(context));
    }, &out);
    return out;
}

Decoded Decode8(std::span<const std::uint8_t> jpeg, Source source)
{
    Decoded out;
    withDecompressor(jpeg, source, [](jpeg_decompress_struct& info, void* context) {
        bestQuality(info);
        quantiseTo236Colours(info);
        readAll(info, *static_cast<Decoded*>(context));
    }, &out);
    return out;
}

namespace {

void decodeInto(std::span<const std::uint8_t> jpeg, IntoRows rows, Source source)
{
    withDecompressor(jpeg, source, [](jpeg_decompress_struct& info, void* context) {
        const IntoRows& into = *static_cast<const IntoRows*>(context);
        bestQuality(info);
        info.out_color_space = into.layout;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = into.out + info.output_scanline * into.stride;
            if (jpeg_read_scanlines(&info, &row, 1) == 0)
                break;
        }
        jpeg_finish_decompress(&info);
    }, &rows);
}

}

void Decode24Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source)
{
    decodeInto(jpeg, { out, stride, JCS_EXT_BGR }, source);
}

void Decode32Into(std::span<const std::uint8_t> jpeg, std::uint8_t* out, std::size_t stride, Source source)
{
    // BGRA rather than BGRX: libjpeg-turbo leaves the fourth byte of X
    // formats to chance, and a screen format wants it opaque. A 32-bit pixel
    // is 0xFFRRGGBB in the machine's own byte order: on a big-endian machine
    // its bytes run the other way.
    decodeInto(jpeg, { out, stride, std::endian::native == std::endian::big ? JCS_EXT_ARGB : JCS_EXT_BGRA }, source);
}

} // namespace reference
