/*
 * Seeking moves the position without checking it, even below zero or past the end; Read does the
 * check and returns 0 there.
 */
#include "tests/ui/graphics/BytesStream.h"

#include <algorithm>
#include <cstring>

std::int32_t BytesStream::Read(void* buffer, std::int32_t count)
{
    if (count <= 0 || m_position < 0 || m_position >= Size())
        return 0;
    // With 10 bytes held and the position at 8, a request for 5 copies 2.
    const std::int32_t copied = std::min(count, Size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, static_cast<std::size_t>(copied));
    m_position += copied;
    return copied;
}

std::int32_t BytesStream::Seek(std::int32_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case TSeekOrigin::soBeginning:
        m_position = offset;
        break;
    case TSeekOrigin::soCurrent:
        m_position += offset;
        break;
    case TSeekOrigin::soEnd:
        m_position = Size() + offset;
        break;
    }
    return m_position;
}
