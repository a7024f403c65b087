#pragma once

#include "ui/LayoutScaling.h"
#include "ui/TNotifyEvent.h"

#include <QString>

#include <functional>

struct LayoutProperty;

// What every control the stored layout can hold has in common: it reads its
// own stored properties. The bounds, which every control has, are read here;
// the window scales them for the screen once all are read, and places the
// control.
class TControl {
public:
    // The window's handler of a given name, or an empty function.
    using MethodFinder = std::function<TNotifyEvent(const QString& name)>;

    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl() = default;

    // Takes one stored property. Throws EReadError naming the line for a
    // property the control does not have or a value it cannot take.
    void ReadProperty(const LayoutProperty& property, const MethodFinder& findMethod);

    // In the layout's own pixels, before any scaling.
    const ControlBounds& DesignBounds() const noexcept { return m_designBounds; }

protected:
    TControl() = default;

    // The properties of the control's own class; false for a name it does
    // not know.
    virtual bool ReadOwnProperty(const LayoutProperty& property, const MethodFinder& findMethod) = 0;

private:
    ControlBounds m_designBounds;
};
