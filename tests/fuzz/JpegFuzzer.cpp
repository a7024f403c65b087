// libFuzzer target: whatever bytes stand where the picture should be, loading
// and decoding them as the program does either shows a picture or ends in one
// of the program's own failures, and never reads or writes outside a buffer.
//
// Input: one byte choosing the pixel format (its low bit: 0 for 24 bits, 1 for
// 8 bits with a palette), then the bytes of the picture.

#include "core/Exceptions.h"
#include "resources/TStream.h"
#include "ui/graphics/TJPEGImage.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace {

// The picture's bytes as the program's resource stream hands them over:
// read-only, read in place.
class FuzzInput final : public TStream {
public:
    FuzzInput(const std::uint8_t* data, std::int32_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        const std::int32_t copied = std::clamp(m_size - m_position, 0, std::max(count, 0));
        if (copied > 0)
            std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(copied));
        m_position += copied;
        return copied;
    }
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int32_t Seek(std::int32_t offset, TSeekOrigin origin) override
    {
        const std::int32_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? m_position : m_size;
        m_position = base + offset;
        return m_position;
    }
    std::int32_t Size() const override { return m_size; }
    void SetSize(std::int32_t) override { }

private:
    const std::uint8_t* m_data;
    std::int32_t m_size;
    std::int32_t m_position { 0 };
};

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "JpegFuzzer: %s\n", what);
    std::abort();
}

// Draws the graphic as the picture area does and checks that the bitmap it
// kept agrees with what its header said.
void drawAndCheck(TJPEGImage& graphic)
{
    const TBitmap& bitmap = graphic.Bitmap();
    if (&graphic.Bitmap() != &bitmap)
        broken("a second Bitmap() decoded again");
    if (!bitmap.Empty()) {
        if (bitmap.Width() != graphic.Width() || bitmap.Height() != graphic.Height())
            broken("the bitmap's size differs from the header's");
        if (bitmap.PixelFormat() == TPixelFormat::pf8Bit && bitmap.Palette().size() > 256)
            broken("a palette of more than 256 colours");
    }
    QImage target(24, 24, QImage::Format_RGB32);
    QPainter painter(&target);
    graphic.Draw(painter, QRect(-3, -5, 24, 24));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return -1; // nothing to choose the pixel format with: keep it out of the corpus
    const TJPEGPixelFormat format = (data[0] & 1) != 0 ? TJPEGPixelFormat::jf8Bit : TJPEGPixelFormat::jf24Bit;
    FuzzInput stream(data + 1, static_cast<std::int32_t>(std::min<std::size_t>(size - 1, INT32_MAX)));

    TJPEGImage graphic;
    graphic.SetPixelFormat(format);
    // The program goes on to paint after a failed load, and painting decodes:
    // follow it, whatever the load did.
    try {
        graphic.LoadFromStream(stream);
    } catch (const EJPEG&) {
    } catch (const EOutOfResources&) {
    }
    try {
        drawAndCheck(graphic);
    } catch (const EJPEG&) {
    } catch (const EOutOfResources&) {
    }
    // After a failure the bitmap kept is drawn without decoding again, and
    // without failing again.
    drawAndCheck(graphic);
    return 0;
}
