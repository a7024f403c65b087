#pragma once

#include <cstdint>
#include <vector>

// A photograph-like picture of that size, compressed by libjpeg at that
// quality with 2 × 2 chroma subsampling: the large pictures the benchmarks
// decode. Its content is made of 256 × 256 tiles, each a small scene of its
// own (gradient, soft shapes, fine texture, mild noise), so that every size
// has the same detail per pixel. Deterministic.
std::vector<std::uint8_t> SyntheticJpeg(int width, int height, int quality = 90);
