#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <string>

// What a device is filled with before a picture is drawn on it.
inline const QRgb Untouched = QColor(Qt::magenta).rgb();

// Where the device differs from the bitmap drawn one to one with its
// top-left corner at that device pixel, and Untouched elsewhere; empty when
// it does not.
inline std::string FirstDifferenceOnDevice(const QImage& device, const QImage& bitmap, QPoint at)
{
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QPoint inPicture = QPoint(x, y) - at;
            const QRgb expected = bitmap.rect().contains(inPicture) ? bitmap.pixel(inPicture) : Untouched;
            if (device.pixel(x, y) != expected)
                return "device pixel " + std::to_string(x) + ", " + std::to_string(y);
        }
    }
    return {};
}
