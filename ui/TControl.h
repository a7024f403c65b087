#pragma once

#include "ui/LayoutScaling.h"

#include <QString>

class QObject;
class QWidget;
struct LayoutProperty;

// What every control the stored layout can hold has in common: its class
// registers itself under the name the layout gives it, and it reads its own
// stored properties. The bounds, which every control has, are read here; the
// window scales them for the screen once all are read, and places the
// control.
class TControl {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl() = default;

    // One per control class, in the class's own source file:
    //   const TControl::Registration<TButton> registration { "TButton" };
    template<typename Control>
    struct Registration {
        explicit Registration(const char* className)
        {
            // Owned by the parent, as Qt parents own their children.
            registerClass(className, [](QWidget* parent) -> TControl& { return *new Control(parent); });
        }
    };

    // A new control of the class the layout names, owned by parent; nullptr
    // when no such class is registered.
    static TControl* Create(const QString& className, QWidget* parent);

    // The control as the window holds it.
    virtual QWidget& Widget() noexcept = 0;

    // Takes one stored property; form is the window being read, whose
    // methods a property may name. Throws EReadError naming the line for a
    // property the control does not have or a value it cannot take.
    void ReadProperty(const LayoutProperty& property, QObject& form);

    // In the layout's own pixels, before any scaling.
    const ControlBounds& DesignBounds() const noexcept { return m_designBounds; }

protected:
    TControl() = default;

    // The properties of the control's own class; false for a name it does
    // not store.
    virtual bool ReadOwnProperty(const LayoutProperty& property, QObject& form) = 0;

private:
    using Factory = TControl& (*)(QWidget* parent);
    static void registerClass(const char* className, Factory factory);

    ControlBounds m_designBounds;
};
