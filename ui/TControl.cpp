#include "ui/TControl.h"

#include "ui/TPropertyTable.h"

namespace {

// X11 measures windows in 16 bits; a control outside that range could not be
// placed at all.
constexpr int coordinateLimit = 32767;

using BoundsTable = TPropertyTable<ControlBounds, const TControl::MethodFinder>;

const BoundsTable boundsProperties {
    { "Left", [](ControlBounds& bounds, const LayoutProperty& property, const TControl::MethodFinder&) {
         bounds.left = property.IntegerIn(-coordinateLimit, coordinateLimit);
     } },
    { "Top", [](ControlBounds& bounds, const LayoutProperty& property, const TControl::MethodFinder&) {
         bounds.top = property.IntegerIn(-coordinateLimit, coordinateLimit);
     } },
    { "Width", [](ControlBounds& bounds, const LayoutProperty& property, const TControl::MethodFinder&) {
         bounds.width = property.IntegerIn(0, coordinateLimit);
     } },
    { "Height", [](ControlBounds& bounds, const LayoutProperty& property, const TControl::MethodFinder&) {
         bounds.height = property.IntegerIn(0, coordinateLimit);
     } },
};

}

void TControl::ReadProperty(const LayoutProperty& property, const MethodFinder& findMethod)
{
    if (boundsProperties.Set(m_designBounds, property, findMethod))
        return;
    if (!ReadOwnProperty(property, findMethod))
        property.RefuseName();
}
