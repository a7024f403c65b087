#include "resources/ResourceSet.h"

#include <deque>
#include <exception>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// The running module's resources of the types ResourceType names: each one
// found, loaded, sized and locked once. The bytes are where the loader mapped
// the executable's resource section, read-only, for as long as the process
// runs; nothing is copied.
class ModuleResources {
public:
    explicit ModuleResources(HMODULE module)
        : m_module(module)
    {
        for (const ResourceType type : { ResourceType::Icon, ResourceType::RCData, ResourceType::GroupIcon, ResourceType::Manifest }) {
            m_type = type;
            // FALSE also where the module has no resource of the type at all.
            (void)EnumResourceNamesW(m_module, MAKEINTRESOURCEW(static_cast<WORD>(type)), &ModuleResources::onName,
                reinterpret_cast<LONG_PTR>(this));
            if (m_failure)
                std::rethrow_exception(m_failure);
        }
    }

    ResourceSet Set() const noexcept { return ResourceSet(m_entries); }

private:
    // Called back from Windows's frames, which no exception may cross: the
    // first failure stops the enumeration and is thrown once it returns.
    static BOOL CALLBACK onName(HMODULE, LPCWSTR type, LPWSTR name, LONG_PTR self)
    {
        auto& resources = *reinterpret_cast<ModuleResources*>(self);
        try {
            resources.m_name = &resources.m_names.emplace_back(nameOf(name));
            (void)EnumResourceLanguagesW(resources.m_module, type, name, &ModuleResources::onLanguage, self);
        } catch (...) {
            resources.m_failure = std::current_exception();
        }
        return resources.m_failure ? FALSE : TRUE;
    }

    static BOOL CALLBACK onLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR self)
    {
        auto& resources = *reinterpret_cast<ModuleResources*>(self);
        try {
            resources.add(FindResourceExW(module, type, name, language), language);
        } catch (...) {
            resources.m_failure = std::current_exception();
        }
        return resources.m_failure ? FALSE : TRUE;
    }

    void add(HRSRC found, WORD language)
    {
        // A resource that cannot be loaded is left out, as if it were not
        // there: the program then says which one it could not find.
        HGLOBAL loaded = found ? LoadResource(m_module, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes)
            return;
        m_entries.push_back({ m_type, *m_name, language, static_cast<const std::byte*>(bytes),
            static_cast<std::size_t>(SizeofResource(m_module, found)) });
    }

    // As the tables write names: a number as "#1", and a name in upper case,
    // as resource compilers store it.
    static std::string nameOf(LPCWSTR name)
    {
        if (IS_INTRESOURCE(name))
            return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
        std::string ascii;
        for (; *name; ++name)
            ascii.push_back(*name < 0x80 ? static_cast<char>(*name) : '?');
        return ascii;
    }

    HMODULE m_module;
    ResourceType m_type { ResourceType::RCData };
    // Stable addresses: the entries' names point into these.
    std::deque<std::string> m_names;
    const std::string* m_name { nullptr };
    std::vector<ResourceEntry> m_entries;
    std::exception_ptr m_failure;
};

}

const ResourceSet& ResourceSet::Executable() noexcept
{
    static const ModuleResources resources(GetModuleHandleW(nullptr));
    static const ResourceSet set = resources.Set();
    return set;
}
