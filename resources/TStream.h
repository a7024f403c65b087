#pragma once

#include <cstdint>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A byte stream with 32-bit signed size and position.
class TStream {
public:
    virtual ~TStream() = default;

    // Copies up to count bytes into buffer and returns how many it copied.
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Seek(std::int32_t offset, TSeekOrigin origin) = 0;

    virtual std::int32_t Size() const = 0;
    virtual void SetSize(std::int32_t newSize) = 0;

    std::int32_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int32_t position) { Seek(position, TSeekOrigin::soBeginning); }

protected:
    TStream() = default;
    TStream(const TStream&) = default;
    TStream& operator=(const TStream&) = default;
};
