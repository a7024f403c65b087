#pragma once

#include "ui/TBitmap.h"
#include "ui/TGraphic.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

enum class TJPEGPixelFormat { jf24Bit, jf8Bit };

// A JPEG picture: keeps its own copy of the compressed bytes, reads the
// header when loaded and decodes through libjpeg the first time it is drawn,
// keeping the bitmap for later draws. Decoding uses the best quality libjpeg
// offers at full size: the floating-point inverse DCT, fancy upsampling and
// block smoothing; where colours are quantised, two-pass quantisation with
// Floyd-Steinberg dithering.
class TJPEGImage final : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    // The pixel format new graphics start with; the application sets it once
    // at start from the screen's colour depth.
    static TJPEGPixelFormat DefaultPixelFormat() noexcept { return s_defaultPixelFormat; }
    static void SetDefaultPixelFormat(TJPEGPixelFormat format) noexcept { s_defaultPixelFormat = format; }
    // How many TJPEGImage objects exist: lets tests see that a picture
    // released the graphic it held.
    static int InstanceCount() noexcept { return s_instanceCount; }

    // 24 bits per pixel, or 8 with a palette of at most 236 colours. Grayscale
    // pictures always decode to 8 bits with a grey palette; CMYK pictures
    // always to 24 bits.
    TJPEGPixelFormat PixelFormat() const noexcept { return m_pixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat format) noexcept { m_pixelFormat = format; }

    // From the header, read when loaded; 0 × 0 when it could not be read.
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    bool Empty() const override { return m_data.empty(); }
    bool Grayscale() const noexcept { return m_grayscale; }
    // Several scans: progressive, or components sent in separate scans.
    bool ProgressiveEncoding() const noexcept { return m_progressiveEncoding; }

    // Takes a copy of the bytes from the stream's position to its end and
    // reads the header. Throws EJPEG when the header is bad; the bytes are
    // kept and width and height stay 0.
    void LoadFromStream(TStream& stream) override;
    // Draws the bitmap with its top-left corner at rect's, at natural size.
    // Decodes first if this load has not been decoded yet; an EJPEG or
    // EOutOfResources from that leaves the draw, after which the bitmap kept
    // (partly decoded, or empty) is drawn and no decoding is tried again.
    void Draw(QPainter& painter, const QRect& rect) override;
    // The decoded bitmap, decoding first exactly as Draw does.
    const TBitmap& Bitmap();

    std::unique_ptr<TGraphic> NewOfSameClass() const override;
    // The compressed bytes and what the header told; not the bitmap, which
    // the copy decodes for itself when drawn.
    void AssignData(const TGraphic& source) override;

private:
    void readHeader();
    void decode();
    void decodeInto(TBitmap& bitmap, std::chrono::steady_clock::time_point started, int& rowsDecoded);

    static inline TJPEGPixelFormat s_defaultPixelFormat { TJPEGPixelFormat::jf24Bit };
    static inline int s_instanceCount { 0 };

    std::vector<std::uint8_t> m_data;
    std::unique_ptr<TBitmap> m_bitmap;
    // The bitmap in the screen's pixel layout, made at the first draw.
    QImage m_screenCopy;
    int m_width { 0 };
    int m_height { 0 };
    bool m_grayscale { false };
    bool m_progressiveEncoding { false };
    TJPEGPixelFormat m_pixelFormat { s_defaultPixelFormat };
};
