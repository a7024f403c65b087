/*
 * Checks MulDiv, which multiplies two ints and divides by a third, rounding to the nearest whole
 * number.
 */
#include "core/MulDiv.h"

#include <gtest/gtest.h>

namespace {

struct MulDivCase {
    int a, b, d, result;
};

class MulDivRounding : public testing::TestWithParam<MulDivCase> { };

TEST_P(MulDivRounding, RoundsHalvesAwayFromZero)
{
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.a, c.b, c.d), c.result) << c.a << " * " << c.b << " / " << c.d;
}

// -11 * 120 / 96 is -13.75 and gives -14. 2'000'000'000 * 3 exceeds an int although the result
// fits. A zero divisor yields -1.
INSTANTIATE_TEST_SUITE_P(, MulDivRounding,
    testing::Values(
        MulDivCase { 33, 1, 2, 17 }, // 16.5
        MulDivCase { -33, 1, 2, -17 }, // -16.5
        MulDivCase { 33, -1, 2, -17 },
        MulDivCase { 31, 1, 2, 16 }, // 15.5
        MulDivCase { 10, 1, 3, 3 },
        MulDivCase { 11, 1, 3, 4 },
        MulDivCase { -11, 120, 96, -14 }, // -13.75
        MulDivCase { -11, 144, 96, -17 }, // -16.5
        MulDivCase { 2'000'000'000, 3, 4, 1'500'000'000 }, // product beyond 32 bits
        MulDivCase { 5, 7, 0, -1 }));

}
