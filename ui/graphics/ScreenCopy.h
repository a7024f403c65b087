#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;
class TBitmap;

// The part of a decoded bitmap that a painter's device can show, kept in the
// screen's pixel layout: the bitmap's own rows would be converted at every
// repaint, and a copy of only what can be seen keeps a picture of any size
// to its bitmap and at most the device's pixels beside it.
//
// The first draw of a part makes no copy: it converts the part a few rows at
// a time through a small buffer straight onto the painter. A copy is fresh
// memory, which costs more than the conversion itself, and the first draw is
// the one a press waits for; the copy pays off only from the second draw on.
class ScreenCopy {
public:
    // The bitmap is drawn from as it is at each draw, and must outlive the
    // copy.
    explicit ScreenCopy(const TBitmap& bitmap) noexcept
        : m_bitmap(bitmap)
    {
    }

    // Draws the bitmap with its top-left corner at `at`, one bitmap pixel to
    // one pixel of the device at any device pixel ratio, cut off at the
    // device's edges. The copy is made at the second draw of a part, and
    // again only when a draw shows a part it does not hold. When its memory
    // cannot be had, the part is converted again at each draw instead.
    void Draw(QPainter& painter, QPoint at);

    // What is kept: the part of the bitmap, in its pixels, and its copy.
    const QRect& Part() const noexcept { return m_part; }
    const QImage& Image() const noexcept { return m_image; }

private:
    bool copyPart(const QRect& part);
    void drawConverting(QPainter& painter, QPoint at, const QRect& part) const;

    const TBitmap& m_bitmap;
    QImage m_image;
    QRect m_part; // of the bitmap, whose pixels are device pixels
    QRect m_drawnUncopied; // the part the last draw converted without keeping it
};
