/*
 * Holds its own copy of the bytes and a position that starts at 0; writes take 0 bytes and
 * resizing does nothing, so the contents stay as constructed.
 */
#pragma once

#include "resources/TStream.h"

#include <cstdint>
#include <utility>
#include <vector>

// A read-only stream over bytes it holds.
class BytesStream final : public TStream {
public:
    explicit BytesStream(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int32_t Seek(std::int32_t offset, TSeekOrigin origin) override;
    std::int32_t Size() const override { return static_cast<std::int32_t>(m_bytes.size()); }
    void SetSize(std::int32_t) override { }

private:
    std::vector<std::uint8_t> m_bytes;
    std::int32_t m_position { 0 };
};
