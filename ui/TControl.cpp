#include "ui/TControl.h"

#include "ui/StoredProperties.h"

#include <QLatin1String>

#include <vector>

namespace {

// X11 measures windows in 16 bits; a control outside that range could not be
// placed at all. Wayland's 32 bits would allow more: the bound holds on every
// platform, so that a layout opens alike on both.
constexpr int coordinateLimit = 32767;

const StoredProperties<ControlBounds> boundsProperties {
    stored::Integer("Left", &ControlBounds::left, -coordinateLimit, coordinateLimit),
    stored::Integer("Top", &ControlBounds::top, -coordinateLimit, coordinateLimit),
    stored::Integer("Width", &ControlBounds::width, 0, coordinateLimit),
    stored::Integer("Height", &ControlBounds::height, 0, coordinateLimit),
};

}

// A function's own static exists before the first registration asks for it,
// whichever file's static objects are made first.
std::vector<TControl::RegisteredClass>& TControl::registeredClasses()
{
    static std::vector<RegisteredClass> classes;
    return classes;
}

TControl* TControl::Create(const QString& className, QWidget* parent)
{
    for (const RegisteredClass& registered : registeredClasses()) {
        if (className == QLatin1String(registered.name))
            return &registered.control->Make(parent);
    }
    return nullptr;
}

void TControl::ReadProperty(const LayoutProperty& property, QObject& form)
{
    if (boundsProperties.Read(m_designBounds, property, form))
        return;
    if (!m_class->ReadProperty(*this, property, form))
        property.RefuseName();
}
