#include "ui/graphics/ScreenCopy.h"

#include "ui/graphics/TBitmap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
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

// The part in the screen's 32-bit format; null when its memory cannot be had.
// Only 24-bit rows are shuffled here; an 8-bit bitmap goes through Qt.
QImage screenFormatCopy(const QImage& image, const QRect& part)
{
    if (image.format() != QImage::Format_BGR888)
        return (part == image.rect() ? image : image.copy(part)).convertToFormat(QImage::Format_RGB32);
    QImage screen(part.size(), QImage::Format_RGB32);
    if (!screen.isNull())
        convertBgrRows(image, part, screen);
    return screen;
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
    QImage copy = screenFormatCopy(m_bitmap.Image(), part);
    if (copy.isNull())
        return false;
    m_image = std::move(copy);
    m_part = part;
    return true;
}

void ScreenCopy::drawConverting(QPainter& painter, QPoint at, const QRect& part) const
{
    const QImage& bitmap = m_bitmap.Image();
    const int tileWidth = std::min(part.width(), tilePixels);
    QImage tile(tileWidth, std::min(part.height(), tilePixels / tileWidth), QImage::Format_RGB32);
    if (tile.isNull())
        throw std::bad_alloc();
    const qreal ratio = painter.device()->devicePixelRatioF();
    tile.setDevicePixelRatio(ratio);
    for (int y = part.top(); y <= part.bottom(); y += tile.height()) {
        for (int x = part.left(); x <= part.right(); x += tile.width()) {
            const QRect piece = QRect(QPoint(x, y), tile.size()).intersected(part);
            const QPointF place = QPointF(at) + QPointF(piece.topLeft()) / ratio;
            if (bitmap.format() != QImage::Format_BGR888) {
                QImage converted = screenFormatCopy(bitmap, piece);
                if (converted.isNull())
                    throw std::bad_alloc();
                converted.setDevicePixelRatio(ratio);
                painter.drawImage(place, converted);
                continue;
            }
            // A painter that kept the tile's pixels shares them, and then
            // this detaches rather than overwriting them.
            convertBgrRows(bitmap, piece, tile);
            painter.drawImage(place, tile, QRectF(QPointF(0, 0), piece.size()));
        }
    }
}
