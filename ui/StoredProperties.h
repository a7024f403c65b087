#pragma once

#include "ui/FormLayout.h"
#include "ui/TNotifyEvent.h"

#include <QColor>
#include <QLatin1String>
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// The stored properties of one class of the layout, one line each:
//
//   const StoredProperties<TButton> buttonProperties {
//       stored::Text("Caption", &TButton::setText),
//       stored::Handler("OnClick", &TButton::SetOnClick),
//   };
//
// Each helper names the property and where its value goes: a member to
// assign or a setter to call. The form being read is at hand for a property
// that names one of its methods.
template<typename Target>
class StoredProperties {
public:
    using Reader = std::function<void(Target& target, const LayoutProperty& property, QObject& form)>;

    template<typename... Properties>
    StoredProperties(Properties... properties)
        : m_properties { Entry { properties.name, Reader(std::move(properties.read)) }... }
    {
    }

    // Takes the property's value; false when the class stores none of that
    // name.
    bool Read(Target& target, const LayoutProperty& property, QObject& form) const
    {
        for (const Entry& entry : m_properties) {
            if (property.name == QLatin1String(entry.name)) {
                entry.read(target, property, form);
                return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        const char* name;
        Reader read;
    };
    std::vector<Entry> m_properties;
};

namespace stored {

// A property's name and how to take its value into any target that has the
// member or setter it was given.
template<typename Read>
struct Property {
    const char* name;
    Read read;
};

// Where a value goes: a data member is assigned, a member function called.
template<typename Target, typename Destination, typename Value>
void Put(Target& target, Destination destination, Value&& value)
{
    if constexpr (std::is_member_function_pointer_v<Destination>)
        (target.*destination)(std::forward<Value>(value));
    else
        target.*destination = std::forward<Value>(value);
}

template<typename Destination>
auto Text(const char* name, Destination destination)
{
    return Property { name, [destination](auto& target, const LayoutProperty& property, QObject&) {
                         Put(target, destination, property.Text());
                     } };
}

template<typename Destination>
auto Integer(const char* name, Destination destination, int minimum, int maximum)
{
    return Property { name, [destination, minimum, maximum](auto& target, const LayoutProperty& property, QObject&) {
                         Put(target, destination, property.IntegerIn(minimum, maximum));
                     } };
}

template<typename Destination>
auto IdentifierSet(const char* name, Destination destination)
{
    return Property { name, [destination](auto& target, const LayoutProperty& property, QObject&) {
                         Put(target, destination, property.Set());
                     } };
}

// One of the system colours the program's windows use, named as the layout
// names them (clBtnFace), in this desktop's palette.
QColor SystemColour(const LayoutProperty& property);

template<typename Destination>
auto Colour(const char* name, Destination destination)
{
    return Property { name, [destination](auto& target, const LayoutProperty& property, QObject&) {
                         Put(target, destination, SystemColour(property));
                     } };
}

// The form's method that the layout names, published with Q_INVOKABLE and
// taking the sender. Throws EReadError naming the line when it has none.
TNotifyEvent PublishedMethod(QObject& form, const LayoutProperty& property);

template<typename Destination>
auto Handler(const char* name, Destination destination)
{
    return Property { name, [destination](auto& target, const LayoutProperty& property, QObject& form) {
                         Put(target, destination, PublishedMethod(form, property));
                     } };
}

// Stored, but ignored here, for the reason given (the line's own comment,
// kept beside the name it explains). Its value is still checked: it must be
// of the kind the layout format gives the property.
enum class ValueKind { Integer, Identifier, Boolean };

void CheckKind(const LayoutProperty& property, ValueKind kind);

inline auto Ignored(const char* name, ValueKind kind, [[maybe_unused]] const char* because)
{
    return Property { name, [kind](auto&, const LayoutProperty& property, QObject&) { CheckKind(property, kind); } };
}

// The same for a number, which must lie from minimum to maximum.
inline auto IgnoredInteger(const char* name, int minimum, int maximum, [[maybe_unused]] const char* because)
{
    return Property { name, [minimum, maximum](auto&, const LayoutProperty& property, QObject&) {
                         (void)property.IntegerIn(minimum, maximum);
                     } };
}

} // namespace stored
