#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Resource types, numbered as the executable format this program's resources
// were first laid out for, so the tables read the same.
enum class ResourceType : std::uint16_t {
    Icon = 3,
    RCData = 10,
    GroupIcon = 14,
    Manifest = 24,
};

struct ResourceEntry {
    ResourceType type;
    // Stored in upper case; a numeric id is written "#1".
    std::string_view name;
    std::uint16_t language;
    const std::byte* data;
    std::size_t size;

    std::span<const std::byte> Bytes() const noexcept { return { data, size }; }
};

// The resources linked into one executable. Every executable of this project
// links exactly one generated table, which ResourceSet::Executable() returns;
// tests may also build sets of their own from entries in memory.
class ResourceSet {
public:
    constexpr explicit ResourceSet(std::span<const ResourceEntry> entries) noexcept
        : m_entries(entries)
    {
    }

    // The entry of that type whose name matches without regard to case, or
    // nullptr. The language plays no part: each resource exists once.
    const ResourceEntry* Find(ResourceType type, std::string_view name) const noexcept;

    std::span<const ResourceEntry> Entries() const noexcept { return m_entries; }

    static const ResourceSet& Executable() noexcept;

private:
    std::span<const ResourceEntry> m_entries;
};
