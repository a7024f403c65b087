/*
 * Looks resources up by a linear search over the table, comparing type first and then name.
 */
#include "resources/ResourceSet.h"

#include <algorithm>

namespace {

// Folds ASCII letters only, so the locale cannot change a match.
char asciiUpper(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b) noexcept
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}

const ResourceEntry* ResourceSet::Find(ResourceType type, std::string_view name) const noexcept
{
    const auto found = std::ranges::find_if(m_entries, [&](const ResourceEntry& entry) {
        return entry.type == type && sameName(entry.name, name);
    });
    // Points into the table itself, not a copy.
    return found == m_entries.end() ? nullptr : &*found;
}
