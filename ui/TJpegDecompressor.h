#pragma once

#include "core/Exceptions.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <exception>
#include <functional>
#include <span>

#include <jpeglib.h>

// A libjpeg decompressor reading a block of memory, destroyed with the
// object. Every call into libjpeg goes through one boundary function: a
// fatal libjpeg error jumps back there, and only once control is back in
// C++ does it become an EJPEG ("JPEG error #<libjpeg's message code>").
// Nothing ever unwinds through libjpeg's own frames.
class TJpegDecompressor {
public:
    using ProgressHandler = std::function<void(int percentDone)>;

    // The bytes must outlive the decompressor; they are read in place.
    explicit TJpegDecompressor(std::span<const std::uint8_t> data);
    ~TJpegDecompressor();
    TJpegDecompressor(const TJpegDecompressor&) = delete;
    TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

    jpeg_decompress_struct& Info() noexcept { return m_info; }

    // Called from libjpeg's progress monitor while it decompresses. Whatever
    // the handler throws stops decompression and is rethrown from the call
    // into libjpeg that was running.
    void SetOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }

    // jpeg_read_header with require_image TRUE.
    void ReadHeader();
    bool HasMultipleScans();
    void CalcOutputDimensions();
    void StartDecompress();
    // One scanline into row, which must hold output_width ×
    // output_components samples. Returns the number of rows read.
    int ReadScanline(JSAMPROW row);
    void FinishDecompress();

    // The exception this program raises for libjpeg's message code.
    static EJPEG Error(int messageCode);

private:
    struct ErrorManager : jpeg_error_mgr {
        std::jmp_buf jumpBuffer;
    };

    struct SourceManager : jpeg_source_mgr {
        std::span<const std::uint8_t> data;
        std::size_t offset { 0 };
        bool startOfFile { true };
    };

    struct ProgressMonitor : jpeg_progress_mgr {
        TJpegDecompressor* owner { nullptr };
    };

    using Step = void (*)(j_decompress_ptr info, void* context);

    // The only place that calls setjmp. Returns false when libjpeg failed.
    static bool callGuarded(j_decompress_ptr info, ErrorManager* error, Step step, void* context);
    void run(Step step, void* context = nullptr);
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

    jpeg_decompress_struct m_info {};
    ErrorManager m_error {};
    SourceManager m_source {};
    ProgressMonitor m_progress {};
    ProgressHandler m_onProgress;
    // What a progress handler threw, held while control leaves libjpeg.
    std::exception_ptr m_pendingFailure;
};
