#pragma once

#include "resources/ResourceSet.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The shipped resources with one RCDATA entry given other bytes, or left out
// when no bytes are given: the program's code run against another executable,
// as if another picture or layout had been linked in.
class EditedResources {
public:
    EditedResources(std::string_view name, std::optional<std::vector<std::byte>> replacement)
        : m_replacement(std::move(replacement))
    {
        for (ResourceEntry entry : ResourceSet::Executable().Entries()) {
            if (entry.type == ResourceType::RCData && entry.name == name) {
                if (!m_replacement)
                    continue;
                entry.data = m_replacement->data();
                entry.size = m_replacement->size();
            }
            m_entries.push_back(entry);
        }
        m_set.emplace(m_entries);
    }
    EditedResources(const EditedResources&) = delete;
    EditedResources& operator=(const EditedResources&) = delete;

    const ResourceSet& Set() const { return *m_set; }

private:
    std::optional<std::vector<std::byte>> m_replacement;
    std::vector<ResourceEntry> m_entries;
    std::optional<ResourceSet> m_set;
};

// The bytes of one of the executable's own RCDATA resources.
inline std::span<const std::byte> ShippedBytes(std::string_view name)
{
    return ResourceSet::Executable().Find(ResourceType::RCData, name)->Bytes();
}
