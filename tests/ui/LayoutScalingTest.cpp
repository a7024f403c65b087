/*
 * Checks the arithmetic that fits a layout to the screen: font heights follow the resolution,
 * control bounds the measured text.
 */
#include "ui/LayoutScaling.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaledFontHeight, FollowsTheScreenResolution)
{
    EXPECT_EQ(ScaledFontHeight(-11, 96, 96), -11);
    EXPECT_EQ(ScaledFontHeight(-11, 96, 120), -14);
    // 11 × 144 / 96 is 16.5, and the half rounds away from zero.
    EXPECT_EQ(ScaledFontHeight(-11, 96, 144), -17);
}

TEST(ScaleBounds, ScalesEdgesSoControlsKeepTheirPlaces)
{
    // Text "0" measuring 16 pixels where the layout was made for 13.
    EXPECT_EQ(ScaleBounds({ 32, 8, 169, 25 }, 16, 13), (ControlBounds { 39, 10, 208, 31 })); // (39,10)-(247,41)
    EXPECT_EQ(ScaleBounds({ 32, 64, 433, 265 }, 16, 13), (ControlBounds { 39, 79, 533, 326 })); // (39,79)-(572,405)
    EXPECT_EQ(ScaleBounds({ 32, 64, 433, 265 }, 13, 13), (ControlBounds { 32, 64, 433, 265 }));
}

}
