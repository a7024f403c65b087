#include "ui/graphics/ScreenCopy.h"

#include "ui/graphics/TBitmap.h"

#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The painter's device in its own pixels. A widget measures itself in
// logical pixels, an image or a pixmap in the pixels it holds.
QRect deviceInPixels(const QPaintDevice& device)
{
    const bool measuresInPixels = device.devType() == QInternal::Image || device.devType() == QInternal::Pixmap;
    const qreal scale = measuresInPixels ? 1.0 : device.devicePixelRatioF();
    return QRect(0, 0, qCeil(device.width() * scale), qCeil(device.height() * scale));
}

// Where the top-left corner of a bitmap drawn at `at` lands, in device
// pixels: the painter's transform carries the device pixel ratio.
QPoint inDevicePixels(const QPainter& painter, QPoint at)
{
    return painter.combinedTransform().map(QPointF(at)).toPoint();
}

// Blue, green, red bytes into 0xffRRGGBB words. Qt's own conversion from
// 24-bit rows goes through its general pixel pipeline, several times slower
// than this plain shuffle, and the conversion is on a press's way to the
// screen.
void convertBgrRows(const QImage& bgr, const QRect& part, QImage& screen)
{
    const int width = part.width();
    for (int y = 0; y < part.height(); ++y) {
        const std::uint8_t* from = bgr.constScanLine(part.top() + y) + std::ptrdiff_t { part.left() } * 3;
        auto* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
        int x = 0;
        // Four pixels from three little-endian words at a time, then the rest
        // one by one.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            for (; x + 4 <= width; x += 4, from += 12) {
                std::uint32_t w[3];
                std::memcpy(w, from, sizeof w);
                to[x] = 0xFF000000u | w[0];
                to[x + 1] = 0xFF000000u | w[0] >> 24 | w[1] << 8;
                to[x + 2] = 0xFF000000u | w[1] >> 16 | w[2] << 16;
                to[x + 3] = 0xFF000000u | w[2] >> 8;
            }
        }
        for (; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | QRgb { from[2] } << 16 | QRgb { from[1] } << 8 | from[0];
    }
}

// Palette indices into 0xffRRGGBB words, as Qt converts them: a missing
// palette is a grey ramp, and an index beyond the palette is black.
void convertIndexedRows(const QImage& indexed, const QRect& part, QImage& screen)
{
    std::array<QRgb, 256> colours;
    const QList<QRgb> palette = indexed.colorTable();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int index = static_cast<int>(i);
        if (palette.isEmpty())
            colours[i] = qRgb(index, index, index);
        else
            colours[i] = index < palette.size() ? 0xFF000000u | palette[index] : 0xFF000000u;
    }
    for (int y = 0; y < part.height(); ++y) {
        const std::uint8_t* from = indexed.constScanLine(part.top() + y) + part.left();
        auto* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            to[x] = colours[from[x]];
    }
}

// The part of the bitmap into the top-left corner of `screen`, a 32-bit image
// at least as large.
void convertPart(const QImage& bitmap, const QRect& part, QImage& screen)
{
    switch (bitmap.format()) {
    case QImage::Format_BGR888:
        convertBgrRows(bitmap, part, screen);
        return;
    case QImage::Format_Indexed8:
        convertIndexedRows(bitmap, part, screen);
        return;
    default: {
        // No bitmap is made in any other format; were one, Qt would read it.
        const QImage converted = bitmap.copy(part).convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(screen.scanLine(y), converted.constScanLine(y), static_cast<std::size_t>(part.width()) * 4);
    }
    }
}

// A first draw converts this many pixels at a time: a buffer that stays in
// the cache, and small enough that the heap has it ready.
constexpr int tilePixels = 4096;

} // namespace

void ScreenCopy::Draw(QPainter& painter, QPoint at)
{
    // One picture pixel to one device pixel, whatever the device pixel ratio:
    // the part shown and its copy are measured in device pixels.
    const QPoint atOnDevice = inDevicePixels(painter, at);
    const QRect shown = deviceInPixels(*painter.device())
                            .intersected(QRect(atOnDevice, QSize(m_bitmap.Width(), m_bitmap.Height())))
                            .translated(-atOnDevice);
    if (shown.isEmpty())
        return;
    if (!m_part.contains(shown)) {
        const bool drawnBefore = m_drawnUncopied.contains(shown);
        m_drawnUncopied = shown;
        if (!drawnBefore || !copyPart(shown)) {
            drawConverting(painter, at, shown);
            return;
        }
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The same ratio at every repaint but the first: then this costs nothing.
    m_image.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(at) + QPointF(m_part.topLeft()) / ratio, m_image);
}

bool ScreenCopy::copyPart(const QRect& part)
{
    // The old copy goes first, so that its memory is free for the new one.
    m_image = QImage();
    m_part = QRect();
    QImage copy(part.size(), QImage::Format_RGB32);
    if (copy.isNull())
        return false;
    convertPart(m_bitmap.Image(), part, copy);
    m_image = std::move(copy);
    m_part = part;
    return true;
}

void ScreenCopy::drawConverting(QPainter& painter, QPoint at, const QRect& part) const
{
    const int tileWidth = std::min(part.width(), tilePixels);
    QImage tile(tileWidth, std::min(part.height(), tilePixels / tileWidth), QImage::Format_RGB32);
    if (tile.isNull())
        throw std::bad_alloc();
    const qreal ratio = painter.device()->devicePixelRatioF();
    tile.setDevicePixelRatio(ratio);
    for (int y = part.top(); y <= part.bottom(); y += tile.height()) {
        for (int x = part.left(); x <= part.right(); x += tile.width()) {
            const QRect piece = QRect(QPoint(x, y), tile.size()).intersected(part);
            // A painter that kept the tile's pixels shares them, and then
            // this detaches rather than overwriting them.
            convertPart(m_bitmap.Image(), piece, tile);
            painter.drawImage(QPointF(at) + QPointF(piece.topLeft()) / ratio, tile, QRectF(QPointF(0, 0), piece.size()));
        }
    }
}
