#include "ui/graphics/JpegDecompressor.h"

#include "core/Exceptions.h"

#include <QList>
#include <QRgb>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <exception>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's extended colour spaces are needed to decode straight into blue-green-red rows"
#endif

namespace {

// The source hands libjpeg the bytes in pieces of this size.
constexpr std::size_t chunkSize = 4096;

// libjpeg's own working memory: whole-picture buffers (the coefficients of a
// progressive picture, the two-pass quantiser's copy) are refused beyond
// this, so a small file declaring a huge picture fails instead of exhausting
// the machine. It has no backing store to fall back on.
constexpr long workingMemoryLimit = 1L << 30;

// The bits of a JSAMPLE: the only sample size the 8-bit interface, the one
// the program decodes through, delivers.
constexpr int samplePrecision = 8;

// Leaves room in an 8-bit palette for the colours the system reserves for
// itself, as a palette-based screen needs.
constexpr int paletteColours = 236;

// How libjpeg's output lands in the bitmap.
enum class Output {
    Bgr, // 24 bits, libjpeg writing blue, green, red straight into the rows
    Indexed, // 8 bits, libjpeg quantising to the bitmap's palette
    Cmyk, // 24 bits, converted here from rows of CMYK samples
};

EJPEG jpegError(int messageCode)
{
    return EJPEG(QString::asprintf("JPEG error #%d", messageCode));
}

QList<QRgb> paletteOf(const jpeg_decompress_struct& info)
{
    QList<QRgb> colours;
    colours.reserve(info.actual_number_of_colors);
    const bool grey = info.out_color_components == 1;
    for (int i = 0; i < info.actual_number_of_colors; ++i) {
        const int red = info.colormap[0][i];
        colours.append(grey ? qRgb(red, red, red) : qRgb(red, info.colormap[1][i], info.colormap[2][i]));
    }
    return colours;
}

// CMYK JPEGs are in practice Adobe's inverted CMYK (Photoshop writes them so):
// each stored sample is 255 minus the ink. Browsers read every CMYK JPEG that
// way, Adobe marker or not, and so do we, with their arithmetic: each colour
// is its sample scaled by the black sample.
void convertInvertedCmyk(const JSAMPLE* cmyk, std::uint8_t* bgr, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned black = cmyk[3];
        bgr[0] = static_cast<std::uint8_t>(cmyk[2] * black / 255);
        bgr[1] = static_cast<std::uint8_t>(cmyk[1] * black / 255);
        bgr[2] = static_cast<std::uint8_t>(cmyk[0] * black / 255);
    }
}

// Rows that a failed or abandoned decode never reached show what a new
// bitmap shows; a complete decode is spared filling them twice.
class UnreachedRows {
public:
    explicit UnreachedRows(TBitmap& bitmap)
        : m_bitmap(bitmap)
    {
    }
    ~UnreachedRows() { m_bitmap.FillRowsFrom(m_reached); }
    UnreachedRows(const UnreachedRows&) = delete;
    UnreachedRows& operator=(const UnreachedRows&) = delete;

    void Reached(int rows) noexcept { m_reached = rows; }

private:
    TBitmap& m_bitmap;
    int m_reached { 0 };
};

} // namespace

// libjpeg's decompressor with our error, source and progress managers. It
// lives on the heap, where the pointers libjpeg keeps to the managers stay
// valid for its whole life.
struct JpegDecompressor::Context {
    struct ErrorManager : jpeg_error_mgr {
        std::jmp_buf jumpBuffer;
    };

    struct SourceManager : jpeg_source_mgr {
        std::span<const std::uint8_t> data;
        std::size_t offset { 0 };
        bool startOfFile { true };
    };

    struct ProgressMonitor : jpeg_progress_mgr {
        Context* owner { nullptr };
    };

    using Step = void (*)(j_decompress_ptr info, void* argument);

    explicit Context(std::span<const std::uint8_t> data);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Runs one step against libjpeg and turns its failure into ours.
    void run(Step step, void* argument = nullptr);
    // The only place that calls setjmp. Returns false when libjpeg failed.
    static bool callGuarded(j_decompress_ptr info, ErrorManager* error, Step step, void* argument);
    [[noreturn]] void throwFailure(int messageCode) const;

    Output chooseOutput(TPixelFormat format);
    void refuseWhatCannotBeHeld(Output output);
    void sizeBitmap(TBitmap& bitmap, Output output);
    void readRows(TBitmap& bitmap, Output output);
    int readScanlines(JSAMPARRAY rows, JDIMENSION count);

    bool reportProgress(int percentDone) noexcept;

    static void errorExit(j_common_ptr info);
    static void emitMessage(j_common_ptr info, int msgLevel);
    static void outputMessage(j_common_ptr info);
    static void formatMessage(j_common_ptr info, char* buffer);
    static void resetErrorManager(j_common_ptr info);

    static void initSource(j_decompress_ptr info);
    static boolean fillInputBuffer(j_decompress_ptr info);
    static void skipInputData(j_decompress_ptr info, long count);
    static void termSource(j_decompress_ptr info);

    static void progressMonitor(j_common_ptr info);

    jpeg_decompress_struct info {};
    ErrorManager error {};
    SourceManager source {};
    ProgressMonitor progress {};
    ProgressHandler onProgress;
    // What a progress handler threw, held while control leaves libjpeg.
    std::exception_ptr pendingFailure;
    bool headerRead { false };
};

JpegDecompressor::JpegDecompressor(std::span<const std::uint8_t> data)
    : m_context(std::make_unique<Context>(data))
{
}

JpegDecompressor::~JpegDecompressor() = default;

JpegHeader JpegDecompressor::ReadHeader()
{
    Context& jpeg = *m_context;
    jpeg.run([](j_decompress_ptr info, void*) {
        // With require_image TRUE the only other results are a suspension,
        // which a source that always has bytes cannot cause, and a missing
        // image, which libjpeg reports as a fatal error.
        (void)jpeg_read_header(info, TRUE);
    });
    // Samples of more than 8 bits are refused as the header is read, so that
    // the load fails the same way under every libjpeg-turbo.
    //
    // Serves: libjpeg-turbo 3 (3.1, Debian testing), which reads the header
    // of a 12- or 16-bit picture; libjpeg-turbo 2 (2.1, Debian 12 and 13)
    // refuses it within jpeg_read_header itself (JERR_BAD_PRECISION).
    // Without it: under libjpeg-turbo 3 the load of such a picture succeeds
    // and the picture is laid out; only the decode refuses it, at its first
    // row, as the picture is painted.
    // Tests: LoadBadPicture.ReportedOnPressAndPaint (TwelveBitSamples and
    // Lossless16Bit: pictures that only libjpeg-turbo 3's cjpeg writes).
    // Can go: when the program decodes more than 8 bits per sample, through
    // libjpeg-turbo 3's 12- and 16-bit interfaces, on every supported release.
    if (jpeg.info.data_precision != samplePrecision)
        jpeg.throwFailure(JERR_BAD_PRECISION);
    jpeg.headerRead = true;
    boolean multipleScans = FALSE;
    jpeg.run([](j_decompress_ptr info, void* result) { *static_cast<boolean*>(result) = jpeg_has_multiple_scans(info); },
        &multipleScans);
    return {
        .width = static_cast<int>(jpeg.info.image_width),
        .height = static_cast<int>(jpeg.info.image_height),
        .grayscale = jpeg.info.jpeg_color_space == JCS_GRAYSCALE,
        .multipleScans = multipleScans != FALSE,
    };
}

void JpegDecompressor::Decode(TBitmap& bitmap, TPixelFormat format, ProgressHandler onProgress)
{
    Context& jpeg = *m_context;
    jpeg.onProgress = std::move(onProgress);
    // 1. The header, unless it has been read already.
    if (!jpeg.headerRead)
        (void)ReadHeader();
    // 2. The decompression parameters, and how the output lands in the bitmap.
    const Output output = jpeg.chooseOutput(format);
    jpeg.refuseWhatCannotBeHeld(output);
    // 3. Start; FALSE would mean a suspension, which our source never causes.
    jpeg.run([](j_decompress_ptr info, void*) { (void)jpeg_start_decompress(info); });
    // 4. The bitmap, now that the output's size and colours are known.
    jpeg.sizeBitmap(bitmap, output);
    // 5. The scanlines, top row first.
    jpeg.readRows(bitmap, output);
    // 6. Finish: libjpeg reads on to the end of the image.
    jpeg.run([](j_decompress_ptr info, void*) { (void)jpeg_finish_decompress(info); });
}

// ---- The decompressor and its steps ----------------------------------------------

JpegDecompressor::Context::Context(std::span<const std::uint8_t> data)
{
    jpeg_std_error(&error);
    error.error_exit = errorExit;
    error.emit_message = emitMessage;
    error.output_message = outputMessage;
    error.format_message = formatMessage;
    error.reset_error_mgr = resetErrorManager;
    // jpeg_create_decompress keeps err (and client_data) while it clears the
    // rest, so the error manager is in place for its own failures.
    info.err = &error;

    try {
        run([](j_decompress_ptr info, void*) { jpeg_create_decompress(info); });
    } catch (...) {
        // The destructor will not run for a half-made object; free whatever
        // libjpeg had allocated before it failed.
        jpeg_destroy_decompress(&info);
        throw;
    }
    info.mem->max_memory_to_use = workingMemoryLimit;

    source.data = data;
    source.init_source = initSource;
    source.fill_input_buffer = fillInputBuffer;
    source.skip_input_data = skipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
    info.src = &source;

    progress.progress_monitor = progressMonitor;
    progress.owner = this;
    info.progress = &progress;
}

JpegDecompressor::Context::~Context()
{
    // Valid in every state libjpeg can be left in, an abandoned
    // decompression included.
    jpeg_destroy_decompress(&info);
}

Output JpegDecompressor::Context::chooseOutput(TPixelFormat format)
{
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.buffered_image = FALSE;
    info.output_gamma = 1.0;
    info.quantize_colors = FALSE;
    info.dither_mode = JDITHER_FS;
    info.two_pass_quantize = TRUE; // libjpeg quantises grayscale in one pass regardless

    Output output;
    switch (info.out_color_space) {
    case JCS_GRAYSCALE:
        output = Output::Indexed;
        break;
    case JCS_RGB:
        output = format == TPixelFormat::pf8Bit ? Output::Indexed : Output::Bgr;
        break;
    case JCS_CMYK:
        // CMYK and YCCK pictures: the palette is made from three colour-map
        // components, so they take 24 bits in either pixel format.
        output = Output::Cmyk;
        break;
    default:
        // Two components, or more than four: no colour model to show them in.
        throw jpegError(JERR_CONVERSION_NOTIMPL);
    }
    if (output == Output::Indexed) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = paletteColours;
    } else if (output == Output::Bgr) {
        info.out_color_space = JCS_EXT_BGR;
    }
    return output;
}

void JpegDecompressor::Context::refuseWhatCannotBeHeld(Output output)
{
    // Before libjpeg sets out to decode: with two-pass quantisation
    // jpeg_start_decompress alone reads the whole picture, into a buffer of
    // three samples per pixel, as big as a 24-bit bitmap.
    run([](j_decompress_ptr info, void*) { jpeg_calc_output_dimensions(info); });
    const bool twoPass = output == Output::Indexed && info.out_color_components == 3;
    TBitmap::CheckSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
        output == Output::Indexed && !twoPass ? TPixelFormat::pf8Bit : TPixelFormat::pf24Bit);
}

void JpegDecompressor::Context::sizeBitmap(TBitmap& bitmap, Output output)
{
    // libjpeg writes output_components samples per pixel; make sure that is
    // what a row of the bitmap (or of the CMYK buffer) holds.
    const int samplesPerPixel = output == Output::Bgr ? 3 : output == Output::Cmyk ? 4 : 1;
    if (info.output_components != samplesPerPixel)
        throw jpegError(JERR_CONVERSION_NOTIMPL);

    const bool indexed = output == Output::Indexed;
    bitmap.SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
        indexed ? TPixelFormat::pf8Bit : TPixelFormat::pf24Bit);
    if (indexed)
        bitmap.SetPalette(paletteOf(info));
}

void JpegDecompressor::Context::readRows(TBitmap& bitmap, Output output)
{
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    UnreachedRows unreached(bitmap);
    if (output == Output::Cmyk) {
        std::vector<JSAMPLE> cmykRow(static_cast<std::size_t>(width) * 4);
        JSAMPROW row = cmykRow.data();
        while (info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            if (readScanlines(&row, 1) == 0)
                break;
            convertInvertedCmyk(cmykRow.data(), bitmap.ScanLine(y), width);
            unreached.Reached(y + 1);
        }
        return;
    }
    // Every row of the bitmap offered at once, as libjpeg's own readers do:
    // it then writes as many as it has per call, a row group or more, rather
    // than one, and reports progress as often.
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = bitmap.ScanLine(y);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION done = info.output_scanline;
        if (readScanlines(rows.data() + done, info.output_height - done) == 0)
            break;
        unreached.Reached(static_cast<int>(info.output_scanline));
    }
}

int JpegDecompressor::Context::readScanlines(JSAMPARRAY rows, JDIMENSION count)
{
    struct Rows {
        JSAMPARRAY rows;
        JDIMENSION count;
        JDIMENSION read;
    } request { rows, count, 0 };
    run([](j_decompress_ptr info, void* argument) {
        auto* request = static_cast<Rows*>(argument);
        request->read = jpeg_read_scanlines(info, request->rows, request->count);
    },
        &request);
    return static_cast<int>(request.read);
}

// ---- The boundary ---------------------------------------------------------------

bool JpegDecompressor::Context::callGuarded(j_decompress_ptr info, ErrorManager* error, Step step, void* argument)
{
    // Nothing here, nor in any step, may have a destructor: a longjmp skips
    // every frame between libjpeg's failure and this point.
    if (setjmp(error->jumpBuffer) != 0)
        return false;
    step(info, argument);
    return true;
}

void JpegDecompressor::Context::run(Step step, void* argument)
{
    if (callGuarded(&info, &error, step, argument))
        return;
    if (pendingFailure)
        std::rethrow_exception(std::exchange(pendingFailure, nullptr));
    throwFailure(error.msg_code);
}

void JpegDecompressor::Context::throwFailure(int messageCode) const
{
    // With no backing store, a buffer beyond the working-memory limit is as
    // far out of reach as memory the system refused.
    if (messageCode == JERR_OUT_OF_MEMORY || messageCode == JERR_NO_BACKING_STORE)
        throw EOutOfResources::ForPicture(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    throw jpegError(messageCode);
}

bool JpegDecompressor::Context::reportProgress(int percentDone) noexcept
{
    if (!onProgress)
        return true;
    try {
        onProgress(percentDone);
        return true;
    } catch (...) {
        pendingFailure = std::current_exception();
        return false;
    }
}

// ---- libjpeg's managers ---------------------------------------------------------

void JpegDecompressor::Context::errorExit(j_common_ptr info)
{
    std::longjmp(static_cast<ErrorManager*>(info->err)->jumpBuffer, 1);
}

void JpegDecompressor::Context::emitMessage(j_common_ptr info, int msgLevel)
{
    // Warnings are ignored and decoding goes on; they are only counted, as
    // libjpeg's own manager counts them. Trace messages (levels >= 0) are
    // dropped.
    if (msgLevel < 0)
        ++info->err->num_warnings;
}

void JpegDecompressor::Context::outputMessage(j_common_ptr)
{
}

void JpegDecompressor::Context::formatMessage(j_common_ptr, char* buffer)
{
    // No text is ever made; an empty one keeps any caller from reading
    // whatever the buffer held.
    buffer[0] = '\0';
}

void JpegDecompressor::Context::resetErrorManager(j_common_ptr info)
{
    info->err->msg_code = 0;
    info->err->num_warnings = 0;
}

void JpegDecompressor::Context::initSource(j_decompress_ptr info)
{
    auto* source = static_cast<SourceManager*>(info->src);
    source->offset = 0;
    source->startOfFile = true;
    source->next_input_byte = nullptr;
    source->bytes_in_buffer = 0;
}

boolean JpegDecompressor::Context::fillInputBuffer(j_decompress_ptr info)
{
    static const JOCTET endOfImage[] { 0xFF, JPEG_EOI };
    auto* source = static_cast<SourceManager*>(info->src);
    const std::size_t left = source->data.size() - source->offset;
    if (left == 0) {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // Cut-off data: a fake end of image lets libjpeg finish what it has,
        // leaving the rest of the picture uniform grey.
        WARNMS(info, JWRN_JPEG_EOF);
        source->next_input_byte = endOfImage;
        source->bytes_in_buffer = sizeof endOfImage;
        return TRUE;
    }
    const std::size_t chunk = std::min(left, chunkSize);
    source->next_input_byte = source->data.data() + source->offset;
    source->bytes_in_buffer = chunk;
    source->offset += chunk;
    source->startOfFile = false;
    return TRUE;
}

void JpegDecompressor::Context::skipInputData(j_decompress_ptr info, long count)
{
    auto* source = static_cast<SourceManager*>(info->src);
    if (count <= 0)
        return;
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted <= source->bytes_in_buffer) {
        source->next_input_byte += wanted;
        source->bytes_in_buffer -= wanted;
        return;
    }
    // Beyond the buffered piece: move on through the data itself, never past
    // its end. The next fill supplies what follows, or the end of image.
    const std::size_t beyond = wanted - source->bytes_in_buffer;
    source->offset += std::min(beyond, source->data.size() - source->offset);
    source->next_input_byte = source->data.data() + source->offset;
    source->bytes_in_buffer = 0;
}

void JpegDecompressor::Context::termSource(j_decompress_ptr)
{
}

void JpegDecompressor::Context::progressMonitor(j_common_ptr info)
{
    const auto* monitor = static_cast<const ProgressMonitor*>(info->progress);
    const std::int64_t passes = std::max(monitor->total_passes, 1);
    const std::int64_t limit = std::max(monitor->pass_limit, 1L);
    const std::int64_t done = std::int64_t { monitor->completed_passes } * limit + monitor->pass_counter;
    const int percentDone = static_cast<int>(std::clamp<std::int64_t>(done * 100 / (passes * limit), 0, 100));
    // reportProgress has caught whatever the handler threw; leave libjpeg
    // the way a fatal error does, and rethrow it on the C++ side.
    if (!monitor->owner->reportProgress(percentDone))
        std::longjmp(static_cast<ErrorManager*>(info->err)->jumpBuffer, 1);
}
