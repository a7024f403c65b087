#pragma once

#include "ui/graphics/TBitmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// What a JPEG header tells of its picture.
struct JpegHeader {
    int width { 0 };
    int height { 0 };
    bool grayscale { false };
    // Progressive, or components sent in separate scans.
    bool multipleScans { false };
};

// The program's one door to libjpeg: a decompressor reading a block of
// memory, destroyed with the object. A fatal libjpeg error becomes an EJPEG
// ("JPEG error #<libjpeg's message code>") once control is back in C++, and
// memory that cannot be had an EOutOfResources; nothing ever unwinds through
// libjpeg's own frames.
//
// Decoding always uses the best quality libjpeg offers at full size: the
// floating-point inverse DCT, fancy upsampling and block smoothing; where
// colours are quantised, two-pass quantisation to at most 236 colours with
// Floyd-Steinberg dithering.
class JpegDecompressor {
public:
    // Told the share of the whole decode done, quantisation's first pass
    // included, each time libjpeg finishes a row. Whatever it throws stops
    // decoding and leaves Decode.
    using ProgressHandler = std::function<void(int percentDone)>;

    // The bytes must outlive the decompressor; they are read in place.
    explicit JpegDecompressor(std::span<const std::uint8_t> data);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    JpegHeader ReadHeader();

    // Decodes the whole picture into bitmap, sizing it: 24 bits per pixel,
    // or 8 with a palette when pf8Bit is asked for. Grayscale pictures always
    // take 8 bits with a grey palette; CMYK and YCCK pictures always 24.
    // When decoding fails, the rows it never reached show what a new bitmap
    // shows, and a failure before the size is known leaves the bitmap empty.
    void Decode(TBitmap& bitmap, TPixelFormat format, ProgressHandler onProgress = {});

private:
    struct Context;

    std::unique_ptr<Context> m_context;
};
