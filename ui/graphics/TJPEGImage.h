#pragma once

#include "ui/graphics/ScreenCopy.h"
#include "ui/graphics/TBitmap.h"
#include "ui/graphics/TGraphic.h"
#include "ui/graphics/JpegDecompressor.h"

#include <QRect>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

enum class TJPEGPixelFormat { jf24Bit, jf8Bit };

// A JPEG picture: keeps its own copy of the compressed bytes, reads the
// header when loaded and decodes the first time it is drawn, keeping the
// bitmap for later draws.
class TJPEGImage final : public TGraphic {
public:
    TJPEGImage() = default;

    // The pixel format new graphics start with; the application sets it once
    // at start from the screen's colour depth.
    static TJPEGPixelFormat DefaultPixelFormat() noexcept { return s_defaultPixelFormat; }
    static void SetDefaultPixelFormat(TJPEGPixelFormat format) noexcept { s_defaultPixelFormat = format; }

    // 24 bits per pixel, or 8 with a palette of at most 236 colours. Grayscale
    // pictures always decode to 8 bits with a grey palette; CMYK pictures
    // always to 24 bits.
    TJPEGPixelFormat PixelFormat() const noexcept { return m_pixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat format) noexcept { m_pixelFormat = format; }

    // From the header, read when loaded; 0 × 0 when it could not be read.
    int Width() const override { return m_header.width; }
    int Height() const override { return m_header.height; }
    bool Empty() const override { return m_data.empty(); }
    bool Grayscale() const noexcept { return m_header.grayscale; }
    // Several scans: progressive, or components sent in separate scans.
    bool ProgressiveEncoding() const noexcept { return m_header.multipleScans; }

    // Takes a copy of the bytes from the stream's position to its end and
    // reads the header. Throws EJPEG when the header is bad or declares more
    // than 8 bits per sample; the bytes are kept, width and height stay 0,
    // and the first draw decodes them and throws again. Throws
    // EOutOfResources when the copy, or libjpeg's memory for the header,
    // cannot be had; the graphic is then left as a failed decode leaves it,
    // and no draw decodes it.
    void LoadFromStream(TStream& stream) override;
    // Draws the bitmap with its top-left corner at rect's, at natural size in
    // device pixels: one picture pixel to one pixel of the device, at any
    // device pixel ratio. Decodes first if this load has not been decoded
    // yet; when that fails, the rows it did decode are drawn all the same
    // and then its EJPEG or EOutOfResources leaves the draw. The bitmap kept
    // (partly decoded, or empty) is drawn from then on, and no decoding is
    // tried again.
    void Draw(QPainter& painter, const QRect& rect) override;
    // The decoded bitmap, decoding first exactly as Draw does.
    const TBitmap& Bitmap();

    std::unique_ptr<TGraphic> NewOfSameClass() const override;
    // The compressed bytes and what the header told; not the bitmap, which
    // the copy decodes for itself when drawn.
    void AssignData(const TGraphic& source) override;

private:
    void forgetPicture() noexcept;
    void readBytes(TStream& stream);
    void decode();
    JpegDecompressor::ProgressHandler runningReports(std::chrono::steady_clock::time_point started);

    static inline TJPEGPixelFormat s_defaultPixelFormat { TJPEGPixelFormat::jf24Bit };

    std::vector<std::uint8_t> m_data;
    JpegHeader m_header;
    std::unique_ptr<TBitmap> m_bitmap;
    // Made with the bitmap, which it draws from, and gone before it.
    std::unique_ptr<ScreenCopy> m_screenCopy;
    TJPEGPixelFormat m_pixelFormat { s_defaultPixelFormat };
};
