#pragma once

#include "ui/LayoutScaling.h"
#include "ui/StoredProperties.h"

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QObject;
struct LayoutProperty;

// What every control the stored layout can hold has in common: its class
// registers itself under the name the layout gives it, with the table of
// the properties it stores, and is made by its registration. The bounds,
// which every control has, are read here; the window scales them for the
// screen once all are read, and places the control.
class TControl {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl() = default;

    // One per control class, in the class's own source file, with one line
    // per stored property:
    //   const TControl::Registration<TButton> registration { "TButton", {
    //       stored::Text("Caption", &TButton::setText),
    //   } };
    template<typename Control>
    class Registration;

    // A new control of the class the layout names, owned by parent; nullptr
    // when no such class is registered.
    static TControl* Create(const QString& className, QWidget* parent);

    // The control as the window holds it.
    QWidget& Widget() noexcept { return *m_widget; }

    // Takes one stored property; form is the window being read, whose
    // methods a property may name. Throws EReadError naming the line for a
    // property the control does not have or a value it cannot take.
    void ReadProperty(const LayoutProperty& property, QObject& form);

    // In the layout's own pixels, before any scaling.
    const ControlBounds& DesignBounds() const noexcept { return m_designBounds; }

protected:
    TControl() = default;

private:
    // What a registration knows of its class, whatever the class.
    class Class {
    public:
        virtual TControl& Make(QWidget* parent) const = 0;
        // False for a property the class does not store.
        virtual bool ReadProperty(TControl& control, const LayoutProperty& property, QObject& form) const = 0;

    protected:
        ~Class() = default;
    };
    struct RegisteredClass {
        const char* name;
        const Class* control;
    };
    // Filled by the registrations, as the program's static objects are made.
    static std::vector<RegisteredClass>& registeredClasses();

    const Class* m_class { nullptr };
    QWidget* m_widget { nullptr };
    ControlBounds m_designBounds;
};

template<typename Control>
class TControl::Registration final : public TControl::Class {
public:
    Registration(const char* className, StoredProperties<Control> properties)
        : m_properties(std::move(properties))
    {
        registeredClasses().push_back({ className, this });
    }

    TControl& Make(QWidget* parent) const override
    {
        // Owned by the parent, as Qt parents own their children.
        auto* control = new Control(parent);
        TControl& common = *control;
        common.m_class = this;
        common.m_widget = control;
        return common;
    }

    bool ReadProperty(TControl& control, const LayoutProperty& property, QObject& form) const override
    {
        return m_properties.Read(static_cast<Control&>(control), property, form);
    }

private:
    StoredProperties<Control> m_properties;
};
