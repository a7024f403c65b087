#pragma once

// The picture the program ships and shows at a press (the RCDATA resource
// JPGIMAGE_1), as the tests and benchmarks take it.

#include <QImage>

#include <cstdint>
#include <span>

// Its compressed bytes, read in place; empty when the executable has none.
std::span<const std::uint8_t> ShippedPicture();

// As the reference decoder decodes it, in the byte order of the program's
// bitmap (blue, green, red): the pixels a press must put on the screen.
QImage ShippedPixels();
