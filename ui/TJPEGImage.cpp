#include "ui/TJPEGImage.h"

#include "core/Exceptions.h"
#include "resources/TStream.h"
#include "ui/TJpegDecompressor.h"

#include <jerror.h>

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's extended colour spaces are needed to decode straight into blue-green-red rows"
#endif

namespace {

// Leaves room in an 8-bit palette for the colours the system reserves for
// itself, as a palette-based screen needs.
constexpr int paletteColours = 236;
constexpr auto progressInterval = std::chrono::milliseconds(500);

// How libjpeg's output lands in the bitmap.
enum class Output {
    Bgr, // 24 bits, libjpeg writing blue, green, red straight into the rows
    Indexed, // 8 bits, libjpeg quantising to our palette
    Cmyk, // 24 bits, converted from CMYK rows here
};

QList<QRgb> paletteOf(const jpeg_decompress_struct& info)
{
    QList<QRgb> colours;
    colours.reserve(info.actual_number_of_colors);
    const bool grey = info.out_color_components == 1;
    for (int i = 0; i < info.actual_number_of_colors; ++i) {
        const int red = info.colormap[0][i];
        colours.append(grey ? qRgb(red, red, red) : qRgb(red, info.colormap[1][i], info.colormap[2][i]));
    }
    return colours;
}

// CMYK JPEGs are in practice Adobe's inverted CMYK (Photoshop writes them so):
// each stored sample is 255 minus the ink. Browsers read every CMYK JPEG that
// way, Adobe marker or not, and so do we, with their arithmetic: each colour
// is its sample scaled by the black sample.
void convertInvertedCmyk(const JSAMPLE* cmyk, std::uint8_t* bgr, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned black = cmyk[3];
        bgr[0] = static_cast<std::uint8_t>(cmyk[2] * black / 255);
        bgr[1] = static_cast<std::uint8_t>(cmyk[1] * black / 255);
        bgr[2] = static_cast<std::uint8_t>(cmyk[0] * black / 255);
    }
}

} // namespace

TJPEGImage::TJPEGImage()
{
    ++s_instanceCount;
}

TJPEGImage::~TJPEGImage()
{
    --s_instanceCount;
}

void TJPEGImage::LoadFromStream(TStream& stream)
{
    const std::int64_t remaining = std::int64_t { stream.Size() } - stream.Position();
    const auto count = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(remaining, 0, std::numeric_limits<std::int32_t>::max()));

    m_data = {};
    m_bitmap.reset();
    m_screenCopy = QImage();
    m_width = 0;
    m_height = 0;
    m_grayscale = false;
    m_progressiveEncoding = false;

    std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
    if (stream.Read(data.data(), count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
    m_data = std::move(data);

    if (!m_data.empty())
        readHeader();
    SetPaletteModified(true);
    Changed();
}

void TJPEGImage::readHeader()
{
    TJpegDecompressor jpeg(m_data);
    jpeg.ReadHeader();
    const bool multipleScans = jpeg.HasMultipleScans();
    const jpeg_decompress_struct& info = jpeg.Info();
    m_width = static_cast<int>(info.image_width);
    m_height = static_cast<int>(info.image_height);
    m_grayscale = info.jpeg_color_space == JCS_GRAYSCALE;
    m_progressiveEncoding = multipleScans;
}

void TJPEGImage::Draw(QPainter& painter, const QRect& rect)
{
    const TBitmap& bitmap = Bitmap();
    if (bitmap.Empty())
        return;
    // Blue-green-red rows would be converted for the screen at every repaint;
    // converted once, a repaint is a plain copy.
    if (m_screenCopy.isNull())
        m_screenCopy = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    painter.drawImage(rect.topLeft(), m_screenCopy);
}

const TBitmap& TJPEGImage::Bitmap()
{
    if (!m_bitmap)
        decode();
    return *m_bitmap;
}

void TJPEGImage::decode()
{
    // Kept whatever happens below, so that each load is decoded at most once:
    // after a failure this bitmap, partly decoded or empty, is what is drawn.
    m_bitmap = std::make_unique<TBitmap>();
    m_screenCopy = QImage();

    std::exception_ptr failure;
    bool finished = false;
    int rowsDecoded = 0;
    try {
        // The start report counts as a report: running ones follow at least
        // one interval after it.
        const auto started = std::chrono::steady_clock::now();
        Progress(TProgressStage::psStarting, 0);
        decodeInto(*m_bitmap, started, rowsDecoded);
        finished = true;
    } catch (const EAbort&) {
        // Abandoned on purpose: keep what was decoded and say nothing.
    } catch (...) {
        failure = std::current_exception();
    }
    // Rows a failed or abandoned decode never reached show white, as in a
    // fresh 24-bit bitmap; a complete decode is spared filling them twice.
    m_bitmap->FillRowsFrom(rowsDecoded);
    Progress(TProgressStage::psEnding, finished ? 100 : 0);
    if (failure)
        std::rethrow_exception(failure);

    if (PaletteModified()) {
        SetPaletteModified(false);
        Changed();
    }
}

void TJPEGImage::decodeInto(TBitmap& bitmap, std::chrono::steady_clock::time_point started, int& rowsDecoded)
{
    auto lastReport = started;
    int lastPercent = 0;
    TJpegDecompressor jpeg(m_data);
    jpeg.SetOnProgress([&](int percentDone) {
        // libjpeg reports every row; the clock is read only when the
        // percentage has moved.
        if (percentDone == lastPercent)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastReport < progressInterval)
            return;
        lastReport = now;
        lastPercent = percentDone;
        Progress(TProgressStage::psRunning, percentDone);
    });

    jpeg.ReadHeader();
    jpeg_decompress_struct& info = jpeg.Info();
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.buffered_image = FALSE;
    info.output_gamma = 1.0;
    info.quantize_colors = FALSE;
    info.dither_mode = JDITHER_FS;
    info.two_pass_quantize = TRUE; // libjpeg quantises grayscale in one pass regardless

    Output output;
    switch (info.out_color_space) {
    case JCS_GRAYSCALE:
        output = Output::Indexed;
        break;
    case JCS_RGB:
        output = m_pixelFormat == TJPEGPixelFormat::jf8Bit ? Output::Indexed : Output::Bgr;
        break;
    case JCS_CMYK:
        // CMYK and YCCK pictures: the palette is made from three colour-map
        // components, so they take 24 bits in either pixel format.
        output = Output::Cmyk;
        break;
    default:
        // Two components, or more than four: no colour model to show them in.
        throw TJpegDecompressor::Error(JERR_CONVERSION_NOTIMPL);
    }
    if (output == Output::Indexed) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = paletteColours;
    } else if (output == Output::Bgr) {
        info.out_color_space = JCS_EXT_BGR;
    }
    const TPixelFormat format = output == Output::Indexed ? TPixelFormat::pf8bit : TPixelFormat::pf24bit;

    // Refuse a picture too big to hold before libjpeg sets out to decode it:
    // with two-pass quantisation jpeg_start_decompress alone reads it all,
    // into a buffer of three samples per pixel, as big as a 24-bit bitmap.
    jpeg.CalcOutputDimensions();
    const bool twoPass = output == Output::Indexed && info.out_color_components == 3;
    TBitmap::CheckSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
        twoPass ? TPixelFormat::pf24bit : format);

    jpeg.StartDecompress();
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    // libjpeg writes output_components samples per pixel; make sure that is
    // what a row of the bitmap (or of the CMYK buffer) holds.
    const int samplesPerPixel = output == Output::Bgr ? 3 : output == Output::Cmyk ? 4 : 1;
    if (info.output_components != samplesPerPixel)
        throw TJpegDecompressor::Error(JERR_CONVERSION_NOTIMPL);

    bitmap.SetSize(width, height, format);
    if (output == Output::Indexed) {
        bitmap.SetPalette(paletteOf(info));
        SetPaletteModified(true);
    }

    std::vector<JSAMPLE> cmykRow(output == Output::Cmyk ? static_cast<std::size_t>(width) * 4 : 0);
    while (info.output_scanline < info.output_height) {
        const int row = static_cast<int>(info.output_scanline);
        if (output == Output::Cmyk) {
            if (jpeg.ReadScanline(cmykRow.data()) == 0)
                break;
            convertInvertedCmyk(cmykRow.data(), bitmap.ScanLine(row), width);
        } else if (jpeg.ReadScanline(bitmap.ScanLine(row)) == 0) {
            break;
        }
        rowsDecoded = row + 1;
    }
    jpeg.FinishDecompress();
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
    m_data = jpeg->m_data;
    m_bitmap.reset();
    m_screenCopy = QImage();
    m_width = jpeg->m_width;
    m_height = jpeg->m_height;
    m_grayscale = jpeg->m_grayscale;
    m_progressiveEncoding = jpeg->m_progressiveEncoding;
    SetPaletteModified(jpeg->PaletteModified());
}
