#include "ui/TJpegDecompressor.h"

#include <jerror.h>

#include <algorithm>
#include <utility>

namespace {

// The source hands libjpeg the bytes in pieces of this size.
constexpr std::size_t chunkSize = 4096;

// libjpeg's own working memory: whole-picture buffers (the coefficients of a
// progressive picture, the two-pass quantiser's copy) are refused beyond
// this, so a small file declaring a huge picture fails with libjpeg's error
// instead of exhausting the machine. It has no backing store to fall back on.
constexpr long workingMemoryLimit = 1L << 30;

} // namespace

TJpegDecompressor::TJpegDecompressor(std::span<const std::uint8_t> data)
{
    jpeg_std_error(&m_error);
    m_error.error_exit = errorExit;
    m_error.emit_message = emitMessage;
    m_error.output_message = outputMessage;
    m_error.format_message = formatMessage;
    m_error.reset_error_mgr = resetErrorManager;
    // jpeg_create_decompress keeps err (and client_data) while it clears the
    // rest, so the error manager is in place for its own failures.
    m_info.err = &m_error;

    try {
        run([](j_decompress_ptr info, void*) { jpeg_create_decompress(info); });
    } catch (...) {
        // The destructor will not run for a half-made object; free whatever
        // libjpeg had allocated before it failed.
        jpeg_destroy_decompress(&m_info);
        throw;
    }
    m_info.mem->max_memory_to_use = workingMemoryLimit;

    m_source.data = data;
    m_source.init_source = initSource;
    m_source.fill_input_buffer = fillInputBuffer;
    m_source.skip_input_data = skipInputData;
    m_source.resync_to_restart = jpeg_resync_to_restart;
    m_source.term_source = termSource;
    m_info.src = &m_source;

    m_progress.progress_monitor = progressMonitor;
    m_progress.owner = this;
    m_info.progress = &m_progress;
}

TJpegDecompressor::~TJpegDecompressor()
{
    // Valid in every state libjpeg can be left in, an abandoned
    // decompression included.
    jpeg_destroy_decompress(&m_info);
}

void TJpegDecompressor::ReadHeader()
{
    run([](j_decompress_ptr info, void*) {
        // With require_image TRUE the only other results are a suspension,
        // which a source that always has bytes cannot cause, and a missing
        // image, which libjpeg reports as a fatal error.
        (void)jpeg_read_header(info, TRUE);
    });
}

bool TJpegDecompressor::HasMultipleScans()
{
    boolean multiple = FALSE;
    run([](j_decompress_ptr info, void* result) { *static_cast<boolean*>(result) = jpeg_has_multiple_scans(info); },
        &multiple);
    return multiple != FALSE;
}

void TJpegDecompressor::CalcOutputDimensions()
{
    run([](j_decompress_ptr info, void*) { jpeg_calc_output_dimensions(info); });
}

void TJpegDecompressor::StartDecompress()
{
    // FALSE would mean a suspension, which our source never causes.
    run([](j_decompress_ptr info, void*) { (void)jpeg_start_decompress(info); });
}

int TJpegDecompressor::ReadScanline(JSAMPROW row)
{
    struct Rows {
        JSAMPROW row;
        JDIMENSION read;
    } rows { row, 0 };
    run([](j_decompress_ptr info, void* context) {
        auto* rows = static_cast<Rows*>(context);
        rows->read = jpeg_read_scanlines(info, &rows->row, 1);
    },
        &rows);
    return static_cast<int>(rows.read);
}

void TJpegDecompressor::FinishDecompress()
{
    // FALSE would mean a suspension, which our source never causes.
    run([](j_decompress_ptr info, void*) { (void)jpeg_finish_decompress(info); });
}

EJPEG TJpegDecompressor::Error(int messageCode)
{
    return EJPEG(QString::asprintf("JPEG error #%d", messageCode));
}

bool TJpegDecompressor::callGuarded(j_decompress_ptr info, ErrorManager* error, Step step, void* context)
{
    // Nothing here, nor in any step, may have a destructor: a longjmp skips
    // every frame between libjpeg's failure and this point.
    if (setjmp(error->jumpBuffer) != 0)
        return false;
    step(info, context);
    return true;
}

void TJpegDecompressor::run(Step step, void* context)
{
    if (callGuarded(&m_info, &m_error, step, context))
        return;
    if (m_pendingFailure)
        std::rethrow_exception(std::exchange(m_pendingFailure, nullptr));
    throw Error(m_error.msg_code);
}

bool TJpegDecompressor::reportProgress(int percentDone) noexcept
{
    if (!m_onProgress)
        return true;
    try {
        m_onProgress(percentDone);
        return true;
    } catch (...) {
        m_pendingFailure = std::current_exception();
        return false;
    }
}

void TJpegDecompressor::errorExit(j_common_ptr info)
{
    std::longjmp(static_cast<ErrorManager*>(info->err)->jumpBuffer, 1);
}

void TJpegDecompressor::emitMessage(j_common_ptr info, int msgLevel)
{
    // Warnings are ignored and decoding goes on; they are only counted, as
    // libjpeg's own manager counts them. Trace messages (levels >= 0) are
    // dropped.
    if (msgLevel < 0)
        ++info->err->num_warnings;
}

void TJpegDecompressor::outputMessage(j_common_ptr)
{
}

void TJpegDecompressor::formatMessage(j_common_ptr, char* buffer)
{
    // No text is ever made; an empty one keeps any caller from reading
    // whatever the buffer held.
    buffer[0] = '\0';
}

void TJpegDecompressor::resetErrorManager(j_common_ptr info)
{
    info->err->msg_code = 0;
    info->err->num_warnings = 0;
}

void TJpegDecompressor::initSource(j_decompress_ptr info)
{
    auto* source = static_cast<SourceManager*>(info->src);
    source->offset = 0;
    source->startOfFile = true;
    source->next_input_byte = nullptr;
    source->bytes_in_buffer = 0;
}

boolean TJpegDecompressor::fillInputBuffer(j_decompress_ptr info)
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

void TJpegDecompressor::skipInputData(j_decompress_ptr info, long count)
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

void TJpegDecompressor::termSource(j_decompress_ptr)
{
}

void TJpegDecompressor::progressMonitor(j_common_ptr info)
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
