#pragma once

#include "core/MulDiv.h"

struct ControlBounds {
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };

    bool operator==(const ControlBounds&) const = default;
};

// The window font's height on a screen whose resolution differs from the
// one the layout was made at; negative heights are character heights.
constexpr int ScaledFontHeight(int designHeight, int designPixelsPerInch, int screenPixelsPerInch) noexcept
{
    if (screenPixelsPerInch == designPixelsPerInch)
        return designHeight;
    return MulDiv(designHeight, screenPixelsPerInch, designPixelsPerInch);
}

// Scales a control by measured/designed text height. Right and bottom edges
// are scaled and the size taken from them, so neighbouring controls that
// touched still touch.
constexpr ControlBounds ScaleBounds(ControlBounds bounds, int measured, int designed) noexcept
{
    const int left = MulDiv(bounds.left, measured, designed);
    const int top = MulDiv(bounds.top, measured, designed);
    return {
        left,
        top,
        MulDiv(bounds.left + bounds.width, measured, designed) - left,
        MulDiv(bounds.top + bounds.height, measured, designed) - top,
    };
}
