#pragma once

#include <cstdint>

// a * b / d at 64 bits, rounded to the nearest integer with halves going away
// from zero (-16.5 gives -17, 16.5 gives 17). Returns -1 when d is 0, as the
// window system's own MulDiv does.
constexpr int MulDiv(int a, int b, int d) noexcept
{
    if (d == 0)
        return -1;
    const std::int64_t product = std::int64_t { a } * b;
    const std::int64_t divisor = d;
    const bool negative = (product < 0) != (divisor < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t absDivisor = divisor < 0 ? -divisor : divisor;
    const std::int64_t rounded = (2 * magnitude + absDivisor) / (2 * absDivisor);
    return static_cast<int>(negative ? -rounded : rounded);
}
