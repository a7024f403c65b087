#pragma once

#include "ui/FormLayout.h"

#include <QLatin1String>

#include <initializer_list>
#include <vector>

// The stored properties an object of the layout has, by name, each with the
// setter that takes its value. Context is what a setter needs besides the
// object itself: the design the window collects, or the window's handlers.
template<typename Target, typename Context>
class TPropertyTable {
public:
    using Setter = void (*)(Target& target, const LayoutProperty& property, Context& context);

    struct Entry {
        const char* name;
        Setter set;
    };

    TPropertyTable(std::initializer_list<Entry> entries)
        : m_entries(entries)
    {
    }

    // Sets the property; false when the table has none of that name.
    bool Set(Target& target, const LayoutProperty& property, Context& context) const
    {
        for (const Entry& entry : m_entries) {
            if (property.name == QLatin1String(entry.name)) {
                entry.set(target, property, context);
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Entry> m_entries;
};
