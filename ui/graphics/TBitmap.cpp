#include "ui/graphics/TBitmap.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Far above any picture this program is meant to show, and far below what
// would let one small file push the process out of memory.
constexpr std::int64_t maxBitmapBytes = std::int64_t { 1 } << 30;

// Rows are padded to whole 32-bit words, as QImage lays them out.
std::int64_t bytesPerLine(int width, TPixelFormat format)
{
    return (std::int64_t { width } * (format == TPixelFormat::pf24Bit ? 3 : 1) + 3) / 4 * 4;
}

QImage::Format imageFormat(TPixelFormat format)
{
    return format == TPixelFormat::pf24Bit ? QImage::Format_BGR888 : QImage::Format_Indexed8;
}

// libjpeg-turbo writes rows that each start on a 64-byte boundary markedly
// slower than rows 16 bytes past one (1.7 times for the stored picture's
// 480-byte rows, measured by bench/run beside its own decode); QImage's own
// allocations land on such boundaries, so the bitmap places its rows itself.
constexpr std::uintptr_t cacheLine = 64;
constexpr std::uintptr_t rowPlacement = 16;

void releaseStorage(void* storage)
{
    std::default_delete<std::byte[]>()(static_cast<std::byte*>(storage));
}

} // namespace

void TBitmap::CheckSize(int width, int height, TPixelFormat format)
{
    if (width <= 0 || height <= 0)
        return;
    if (bytesPerLine(width, format) * height > maxBitmapBytes)
        throw EOutOfResources::ForPicture(width, height);
}

void TBitmap::SetSize(int width, int height, TPixelFormat format)
{
    CheckSize(width, height, format);
    if (width <= 0 || height <= 0) {
        m_image = QImage();
        m_pixelFormat = format;
        return;
    }
    const auto stride = static_cast<qsizetype>(bytesPerLine(width, format));
    const auto size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    std::unique_ptr<std::byte[]> storage;
    try {
        // Not zeroed: the decoder writes every row, and FillRowsFrom the rest.
        storage = std::make_unique_for_overwrite<std::byte[]>(size + cacheLine + rowPlacement);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources::ForPicture(width, height);
    }
    const auto address = reinterpret_cast<std::uintptr_t>(storage.get());
    std::byte* firstRow = storage.get() + (cacheLine + rowPlacement - address % cacheLine) % cacheLine;
    // The image owns the memory from here on, so copies of it stay valid for
    // as long as they live, as with any QImage.
    QImage image(reinterpret_cast<uchar*>(firstRow), width, height, stride, imageFormat(format), releaseStorage,
        storage.get());
    if (image.isNull())
        throw EOutOfResources::ForPicture(width, height);
    (void)storage.release(); // released by releaseStorage
    m_image = std::move(image);
    m_pixelFormat = format;
}

void TBitmap::FillRowsFrom(int firstRow)
{
    if (Empty() || firstRow >= Height())
        return;
    firstRow = std::max(firstRow, 0);
    const qsizetype offset = BytesPerLine() * firstRow;
    std::memset(m_image.bits() + offset, m_pixelFormat == TPixelFormat::pf24Bit ? 0xFF : 0,
        static_cast<std::size_t>(m_image.sizeInBytes() - offset));
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    Q_ASSERT(row >= 0 && row < Height());
    return m_image.scanLine(row);
}

const std::uint8_t* TBitmap::ScanLine(int row) const
{
    Q_ASSERT(row >= 0 && row < Height());
    return m_image.constScanLine(row);
}

void TBitmap::SetPalette(const QList<QRgb>& colours)
{
    Q_ASSERT(m_pixelFormat == TPixelFormat::pf8Bit && colours.size() <= 256);
    m_image.setColorTable(colours);
}
