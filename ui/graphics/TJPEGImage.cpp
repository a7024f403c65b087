#include "ui/graphics/TJPEGImage.h"

#include "core/Exceptions.h"
#include "core/Failure.h"
#include "resources/TStream.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(500);

} // namespace

void TJPEGImage::LoadFromStream(TStream& stream)
{
    // What an earlier load left goes first, so that its memory is free for
    // this one's.
    forgetPicture();
    try {
        readBytes(stream);
        if (!m_data.empty())
            m_header = JpegDecompressor(m_data).ReadHeader();
    } catch (...) {
        // With the bytes or libjpeg's memory missing, a decode at the repaint
        // would only fail again, so this load counts as decoded, and failed.
        // Any other failure (a bad header) leaves as it came: the repaint
        // decodes the same bytes and says so again.
        const std::exception_ptr failure = std::current_exception();
        if (Failure::Of(failure).kind == Failure::Kind::OutOfMemory)
            m_bitmap = std::make_unique<TBitmap>();
        std::rethrow_exception(InOwnTerms(failure, Width(), Height()));
    }
    // The picture that holds this graphic asked for a repaint when it took
    // it, before this load: there is nobody to tell.
    SetPaletteModified(true);
}

void TJPEGImage::forgetPicture() noexcept
{
    m_data = {};
    m_header = {};
    m_screenCopy.reset();
    m_bitmap.reset();
}

void TJPEGImage::readBytes(TStream& stream)
{
    const std::int64_t remaining = std::int64_t { stream.Size() } - stream.Position();
    const auto count = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(remaining, 0, std::numeric_limits<std::int32_t>::max()));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
    if (stream.Read(data.data(), count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
    m_data = std::move(data);
}

void TJPEGImage::Draw(QPainter& painter, const QRect& rect)
{
    // A decode that fails part-way still has rows to show, and this paint
    // is the one that puts them on the screen: a backing store may never ask
    // for them again. So they are drawn first and the failure told after.
    std::exception_ptr decodeFailure;
    try {
        (void)Bitmap();
    } catch (...) {
        decodeFailure = std::current_exception();
    }
    try {
        if (m_screenCopy)
            m_screenCopy->Draw(painter, rect.topLeft());
    } catch (...) {
        // One dialog for one press: after a failed decode, the decode's
        // failure is the one to tell.
        if (!decodeFailure)
            throw;
    }
    if (decodeFailure)
        std::rethrow_exception(decodeFailure);
}

const TBitmap& TJPEGImage::Bitmap()
{
    if (!m_bitmap)
        decode();
    return *m_bitmap;
}

void TJPEGImage::decode()
{
    // Stored at once and kept whatever happens below, so that each load is
    // decoded at most once: after a failure this bitmap, partly decoded or
    // empty, is what is drawn.
    m_screenCopy.reset();
    m_bitmap = std::make_unique<TBitmap>();
    m_screenCopy = std::make_unique<ScreenCopy>(*m_bitmap);

    const auto started = Clock::now();
    Progress(TProgressStage::psStarting, 0);
    std::exception_ptr failure;
    bool finished = false;
    try {
        JpegDecompressor jpeg(m_data);
        jpeg.Decode(*m_bitmap, m_pixelFormat == TJPEGPixelFormat::jf8Bit ? TPixelFormat::pf8Bit : TPixelFormat::pf24Bit,
            runningReports(started));
        finished = true;
    } catch (...) {
        // A silent failure abandons the decode on purpose: what was decoded
        // is kept and nothing said.
        if (Failure::Of(std::current_exception()).kind != Failure::Kind::Silent)
            failure = InOwnTerms(std::current_exception(), Width(), Height());
    }
    Progress(TProgressStage::psEnding, finished ? 100 : 0);
    if (failure)
        std::rethrow_exception(failure);

    // The palette is taken into the screen copy at the draw this decode is
    // part of: nobody else needs telling.
    SetPaletteModified(false);
}

JpegDecompressor::ProgressHandler TJPEGImage::runningReports(std::chrono::steady_clock::time_point started)
{
    // The start report counts as a report: running ones follow at least one
    // interval after it. libjpeg reports every row; the clock is read only
    // when the percentage has moved.
    return [this, lastReport = started, lastPercent = 0](int percentDone) mutable {
        if (percentDone == lastPercent)
            return;
        const auto now = Clock::now();
        if (now - lastReport < progressInterval)
            return;
        lastReport = now;
        lastPercent = percentDone;
        Progress(TProgressStage::psRunning, percentDone);
    };
}

std::unique_ptr<TGraphic> TJPEGImage::NewOfSameClass() const
{
    return std::make_unique<TJPEGImage>();
}

void TJPEGImage::AssignData(const TGraphic& source)
{
    const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source);
    if (!jpeg)
        throw Exception(QStringLiteral("Cannot assign a graphic of another kind to a JPEG image"));
    if (jpeg == this)
        return;
    forgetPicture();
    m_data = jpeg->m_data;
    m_header = jpeg->m_header;
    SetPaletteModified(jpeg->PaletteModified());
}
