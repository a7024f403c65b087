#include "ui/graphics/ScreenCopy.h"

#include "core/Exceptions.h"
#include "ui/graphics/TBitmap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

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
    if (!m_part.contains(shown) && !m_failed)
        copyPart(shown);
    if (m_image.isNull())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The same ratio at every repaint but the first: then this costs nothing.
    m_image.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(at) + QPointF(m_part.topLeft()) / ratio, m_image);
}

void ScreenCopy::copyPart(const QRect& part)
{
    m_image = QImage();
    m_part = QRect();
    const QImage& image = m_bitmap.Image();
    QImage copy = (part == image.rect() ? image : image.copy(part)).convertToFormat(QImage::Format_RGB32);
    if (copy.isNull()) {
        // Said once: later repaints draw nothing rather than try again.
        m_failed = true;
        throw EOutOfResources::ForPicture(m_pictureSize.width(), m_pictureSize.height());
    }
    m_image = std::move(copy);
    m_part = part;
}
