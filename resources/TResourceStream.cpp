/*
 * Serves one resource's bytes as a stream without copying them. The constructor finds the entry
 * and takes its pointer and size, Seek moves the position unchecked, and Read therefore checks it
 * before touching memory.
 */
#include "resources/TResourceStream.h"

#include "core/Exceptions.h"

#include <cstring>
#include <limits>

namespace {

// Resource names are plain ASCII; anything else cannot match a stored name.
bool toResourceName(const QString& name, std::string& out)
{
    out.clear();
    out.reserve(name.size());
    for (const QChar ch : name) {
        if (ch.unicode() == 0 || ch.unicode() > 0x7F)
            return false;
        out.push_back(static_cast<char>(ch.unicode()));
    }
    return true;
}

}

TResourceStream::TResourceStream(const ResourceSet& instance, const QString& name, ResourceType type)
{
    std::string asciiName;
    // A name that cannot be converted is treated like a missing one, so both end in the same
    // exception.
    const ResourceEntry* entry = toResourceName(name, asciiName) ? instance.Find(type, asciiName) : nullptr;
    // A resource too large for the stream's 32-bit size cannot be loaded.
    if (!entry || entry->size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    m_memory = entry->data;
    m_size = static_cast<std::int32_t>(entry->size);
}

std::int32_t TResourceStream::Read(void* buffer, std::int32_t count)
{
    // Seek can leave the position negative or past the end; this test keeps both away from the
    // memcpy.
    if (m_position < 0 || m_position >= m_size || count <= 0)
        return 0;
    const std::int32_t available = m_size - m_position;
    // With size 10, position 8 and count 5, 2 bytes are copied and the position becomes 10; the
    // next Read returns 0.
    const std::int32_t copied = count < available ? count : available;
    std::memcpy(buffer, m_memory + m_position, static_cast<std::size_t>(copied));
    m_position += copied;
    return copied;
}

std::int32_t TResourceStream::Write(const void*, std::int32_t)
{
    throw EStreamError(QStringLiteral("Can't write to a read-only resource stream"));
}

std::int32_t TResourceStream::Seek(std::int32_t offset, TSeekOrigin origin)
{
    // 64 bits wide so that adding the offset cannot overflow before the result is cut to 32 bits:
    // from 2147483647, an offset of 1 gives -2147483648.
    std::int64_t base = 0;
    switch (origin) {
    case TSeekOrigin::soBeginning:
        base = 0;
        break;
    case TSeekOrigin::soCurrent:
        base = m_position;
        break;
    case TSeekOrigin::soEnd:
        base = m_size;
        break;
    }
    // 32-bit arithmetic that wraps instead of overflowing, as the stream's
    // position type always has.
    m_position = static_cast<std::int32_t>(static_cast<std::uint32_t>(base + offset));
    return m_position;
}
