#pragma once

#include "resources/ResourceSet.h"
#include "resources/TStream.h"

#include <QString>

// A read-only view of one resource's bytes where they lie in the executable;
// it never copies them. The bytes live as long as the process.
class TResourceStream final : public TStream {
public:
    // Throws EResNotFound ("Resource %s not found", the name as passed) when
    // no resource of that type has that name, whatever its case.
    TResourceStream(const ResourceSet& instance, const QString& name, ResourceType type);

    std::int32_t Read(void* buffer, std::int32_t count) override;
    // Throws EStreamError: the bytes belong to the executable's image.
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    // No bounds check: a position past the end is allowed and reads nothing.
    std::int32_t Seek(std::int32_t offset, TSeekOrigin origin) override;

    std::int32_t Size() const override { return m_size; }
    // The size is the resource's and never changes; requests are ignored.
    void SetSize(std::int32_t) override { }

    const std::byte* Memory() const noexcept { return m_memory; }

private:
    const std::byte* m_memory { nullptr };
    std::int32_t m_size { 0 };
    std::int32_t m_position { 0 };
};
