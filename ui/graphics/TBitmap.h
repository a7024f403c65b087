#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <memory>

enum class TPixelFormat { pf8Bit, pf24Bit };

// A device-independent bitmap, top row first: 24 bits per pixel as rows of
// blue, green, red bytes, or 8 bits per pixel indexing a palette. A new
// bitmap is empty (0 × 0) until it is given a size.
class TBitmap {
public:
    TBitmap() = default;

    int Width() const noexcept { return m_image.width(); }
    int Height() const noexcept { return m_image.height(); }
    bool Empty() const noexcept { return m_image.isNull(); }
    TPixelFormat PixelFormat() const noexcept { return m_pixelFormat; }

    // Throws EOutOfResources, without allocating anything, when a bitmap of
    // that size and format is more than this program will hold.
    static void CheckSize(int width, int height, TPixelFormat format);
    // Replaces the pixels with a fresh bitmap whose rows are not yet
    // written, with an empty palette at 8 bits. A width or height of 0
    // leaves it empty. Throws EOutOfResources when the memory cannot be had.
    void SetSize(int width, int height, TPixelFormat format);
    // Gives the rows from firstRow down what a new bitmap shows: white at 24
    // bits, index 0 at 8 bits.
    void FillRowsFrom(int firstRow);

    // Row 0 is the top row; each holds at least Width() pixels.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    qsizetype BytesPerLine() const noexcept { return m_image.bytesPerLine(); }

    // 8-bit bitmaps only: at most 256 opaque colours.
    QList<QRgb> Palette() const { return m_image.colorTable(); }
    void SetPalette(const QList<QRgb>& colours);

    const QImage& Image() const noexcept { return m_image; }

private:
    QImage m_image;
    TPixelFormat m_pixelFormat { TPixelFormat::pf24Bit };
};
