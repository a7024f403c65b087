#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;
class TBitmap;

// The part of a decoded bitmap that a painter's device can show, kept in the
// screen's pixel layout: the bitmap's own rows would be converted at every
// repaint, and a copy of only what can be seen keeps a picture of any size
// to its bitmap and at most the device's pixels beside it.
class ScreenCopy {
public:
    // The bitmap is drawn from as it is at each draw, and must outlive the
    // copy. The picture's size names the picture in a failure's message.
    ScreenCopy(const TBitmap& bitmap, QSize pictureSize) noexcept
        : m_bitmap(bitmap)
        , m_pictureSize(pictureSize)
    {
    }

    // Draws the bitmap with its top-left corner at `at`, one bitmap pixel to
    // one pixel of the device at any device pixel ratio, cut off at the
    // device's edges. The copy is made at the first draw and again only when
    // a draw shows a part it does not hold. When it cannot be had, throws
    // EOutOfResources once; later draws then draw nothing.
    void Draw(QPainter& painter, QPoint at);

    // What is kept: the part of the bitmap, in its pixels, and its copy.
    const QRect& Part() const noexcept { return m_part; }
    const QImage& Image() const noexcept { return m_image; }

private:
    void copyPart(const QRect& part);

    const TBitmap& m_bitmap;
    QSize m_pictureSize;
    QImage m_image;
    QRect m_part; // of the bitmap, whose pixels are device pixels
    bool m_failed { false };
};
