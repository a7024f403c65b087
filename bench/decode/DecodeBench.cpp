// Decoding as a press does it (TResourceStream → TJPEGImage::LoadFromStream
// → Bitmap()) beside libjpeg-turbo decoding the same bytes with the same
// settings, in one binary and one run, so the ratio between them is the cost
// of the program's own layer. libjpeg-turbo runs twice: fed the same
// 4,096-byte pieces as the program's source feeds it, which is the same work
// and the floor the program is held to, and given the whole buffer at once,
// the limit of any reader.

#include "bench/decode/SyntheticJpeg.h"
#include "resources/ResourceSet.h"
#include "resources/TResourceStream.h"
#include "testkit/ReferenceDecoder.h"
#include "testkit/ShippedPicture.h"
#include "ui/graphics/ScreenCopy.h"
#include "ui/graphics/TJPEGImage.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Picture {
    std::string label; // how it is named in the benchmark and its resource
    std::span<const std::uint8_t> bytes;
    int width { 0 };
    int height { 0 };
};

// The generated pictures as resources of their own, so that the program's
// side reads them exactly as a press reads the shipped one.
class GeneratedPictures {
public:
    void Add(std::string label, int width, int height)
    {
        std::fprintf(stderr, "generating %s (%d × %d)...\n", label.c_str(), width, height);
        m_store.push_back(std::make_unique<Stored>(Stored { std::move(label), SyntheticJpeg(width, height), width, height }));
    }

    // Made once every picture is added; adding more afterwards leaves it stale.
    const ResourceSet& Set()
    {
        m_entries.clear();
        for (const auto& stored : m_store)
            m_entries.push_back({ ResourceType::RCData, stored->label, 0,
                reinterpret_cast<const std::byte*>(stored->bytes.data()), stored->bytes.size() });
        m_set = std::make_unique<ResourceSet>(m_entries);
        return *m_set;
    }

    std::vector<Picture> Pictures() const
    {
        std::vector<Picture> out;
        for (const auto& stored : m_store)
            out.push_back({ stored->label, stored->bytes, stored->width, stored->height });
        return out;
    }

private:
    struct Stored {
        std::string label;
        std::vector<std::uint8_t> bytes;
        int width;
        int height;
    };
    std::vector<std::unique_ptr<Stored>> m_store;
    std::vector<ResourceEntry> m_entries;
    std::unique_ptr<ResourceSet> m_set;
};

TJPEGPixelFormat formatOf(int bits)
{
    return bits == 8 ? TJPEGPixelFormat::jf8Bit : TJPEGPixelFormat::jf24Bit;
}

void describe(benchmark::State& state, const Picture& picture)
{
    const double pixels = static_cast<double>(picture.width) * picture.height;
    state.counters["megapixels"] = pixels / 1e6;
    state.counters["compressed_bytes"] = static_cast<double>(picture.bytes.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pixels));
}

void programHeader(benchmark::State& state, const ResourceSet* set, Picture picture)
{
    const QString name = QString::fromStdString(picture.label);
    for (auto _ : state) {
        TResourceStream stream(*set, name, ResourceType::RCData);
        TJPEGImage image;
        image.LoadFromStream(stream);
        benchmark::DoNotOptimize(image.Width());
    }
    describe(state, picture);
}

void plainHeader(benchmark::State& state, Picture picture, reference::Source source)
{
    for (auto _ : state) {
        const auto size = reference::ReadHeader(picture.bytes, source);
        benchmark::DoNotOptimize(size);
    }
    describe(state, picture);
}

// A fresh graphic per iteration, as each press makes one: load, decode, and
// release the bitmap again.
void programDecode(benchmark::State& state, const ResourceSet* set, Picture picture, int bits)
{
    const QString name = QString::fromStdString(picture.label);
    std::uintptr_t address = 0;
    qsizetype bytesPerLine = 0;
    for (auto _ : state) {
        TResourceStream stream(*set, name, ResourceType::RCData);
        TJPEGImage image;
        image.SetPixelFormat(formatOf(bits));
        image.LoadFromStream(stream);
        const TBitmap& bitmap = image.Bitmap();
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
        benchmark::ClobberMemory();
        address = reinterpret_cast<std::uintptr_t>(bitmap.ScanLine(0));
        bytesPerLine = bitmap.BytesPerLine();
    }
    describe(state, picture);
    // Where the heap put the bitmap matters to libjpeg-turbo's SIMD code
    // for some row lengths; shown so that a slow run can be told from a
    // slow decoder.
    state.counters["bitmap_address_mod_64"] = static_cast<double>(address % 64);
    state.counters["bitmap_bytes_per_line"] = static_cast<double>(bytesPerLine);
}

reference::Decoded plainDecoded(const Picture& picture, int bits, reference::Source source)
{
    return bits == 8 ? reference::Decode8(picture.bytes, source) : reference::Decode24(picture.bytes, source);
}

// Allocates its output per iteration too, and frees it again.
void plainDecode(benchmark::State& state, Picture picture, int bits, reference::Source source)
{
    std::uintptr_t address = 0;
    for (auto _ : state) {
        const reference::Decoded decoded = plainDecoded(picture, bits, source);
        benchmark::DoNotOptimize(decoded.pixels.get());
        benchmark::ClobberMemory();
        address = reinterpret_cast<std::uintptr_t>(decoded.pixels.get());
    }
    describe(state, picture);
    state.counters["bitmap_address_mod_64"] = static_cast<double>(address % 64);
    state.counters["bitmap_bytes_per_line"] = static_cast<double>(picture.width * (bits == 8 ? 1 : 3));
}

// libjpeg-turbo alone, fed pieces as the program feeds it and writing rows
// laid out as the program's bitmap lays them out (padded to whole 32-bit
// words), with the first row `offset`
// bytes past a 64-byte boundary: shows how much the decode depends on where
// the heap happens to put the bitmap.
void plainIntoPlacedRows(benchmark::State& state, Picture picture, std::size_t offset)
{
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(picture.height) + 64;
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    const std::unique_ptr<std::uint8_t, Free> buffer(static_cast<std::uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
    for (auto _ : state) {
        reference::Decode24Into(picture.bytes, buffer.get() + offset, stride, reference::Source::Pieces);
        benchmark::ClobberMemory();
    }
    describe(state, picture);
    state.counters["bitmap_address_mod_64"] = static_cast<double>(offset);
    state.counters["bitmap_bytes_per_line"] = static_cast<double>(stride);
}

// The decoded bitmap drawn onto a device of the screen's 32-bit format as
// large as the part shown. A first draw converts it on the way; the second
// keeps a copy in the screen's format; later ones draw that copy. A fresh
// ScreenCopy per iteration, drawn once or twice, times the first draw or the
// first two; a kept one only draws its copy. The report takes their
// differences per pixel converted.
void screenCopyDraw(benchmark::State& state, const ResourceSet* set, Picture picture, QSize device, int freshDraws)
{
    TResourceStream stream(*set, QString::fromStdString(picture.label), ResourceType::RCData);
    TJPEGImage image;
    image.LoadFromStream(stream);
    const TBitmap& bitmap = image.Bitmap();
    QImage screen(device, QImage::Format_RGB32);
    QPainter painter(&screen);
    ScreenCopy kept(bitmap);
    kept.Draw(painter, QPoint(0, 0));
    kept.Draw(painter, QPoint(0, 0));
    for (auto _ : state) {
        if (freshDraws > 0) {
            ScreenCopy copy(bitmap);
            for (int draw = 0; draw < freshDraws; ++draw)
                copy.Draw(painter, QPoint(0, 0));
        } else {
            kept.Draw(painter, QPoint(0, 0));
        }
        benchmark::ClobberMemory();
    }
    const QSize shown = kept.Part().size();
    state.counters["pixels_converted"] = static_cast<double>(shown.width()) * shown.height();
}

bool samePixels(const reference::Decoded& a, const reference::Decoded& b)
{
    if (a.width != b.width || a.height != b.height || a.components != b.components || a.palette != b.palette)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(a.width) * a.components;
    for (int y = 0; y < a.height; ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0)
            return false;
    }
    return true;
}

bool samePixels(const TBitmap& bitmap, const reference::Decoded& plain)
{
    if (bitmap.Width() != plain.width || bitmap.Height() != plain.height)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(plain.width) * plain.components;
    for (int y = 0; y < plain.height; ++y) {
        if (std::memcmp(bitmap.ScanLine(y), plain.Row(y), rowBytes) != 0)
            return false;
    }
    if (!plain.palette.empty()) {
        const QList<QRgb> palette = bitmap.Palette();
        if (static_cast<std::size_t>(palette.size()) != plain.palette.size())
            return false;
        for (std::size_t i = 0; i < plain.palette.size(); ++i) {
            if ((palette[static_cast<qsizetype>(i)] & 0xFFFFFF) != plain.palette[i])
                return false;
        }
    }
    return true;
}

// The three sides are only comparable if they make the same pixels: anything
// else would mean different settings or a source that reads other bytes,
// and the ratios would mean nothing.
bool samePixels(const ResourceSet& set, const Picture& picture, int bits)
{
    TResourceStream stream(set, QString::fromStdString(picture.label), ResourceType::RCData);
    TJPEGImage image;
    image.SetPixelFormat(formatOf(bits));
    image.LoadFromStream(stream);
    const reference::Decoded pieces = plainDecoded(picture, bits, reference::Source::Pieces);
    return samePixels(image.Bitmap(), pieces) && samePixels(pieces, plainDecoded(picture, bits, reference::Source::WholeBuffer));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const ResourceSet& shipped = ResourceSet::Executable();
    if (ShippedPicture().empty()) {
        std::fprintf(stderr, "the shipped picture JPGIMAGE_1 is missing\n");
        return 1;
    }
    const auto [shippedWidth, shippedHeight] = reference::ReadHeader(ShippedPicture());
    const Picture embedded { "JPGIMAGE_1", ShippedPicture(), shippedWidth, shippedHeight };

    GeneratedPictures generated;
    for (const int side : { 1024, 2048, 4096, 8192 })
        generated.Add(std::to_string(side / 1024 * side / 1024) + "MP", side, side);
    const ResourceSet& generatedSet = generated.Set();
    const std::vector<Picture> large = generated.Pictures();

    bool same = samePixels(shipped, embedded, 24) && samePixels(shipped, embedded, 8);
    for (const Picture& picture : large)
        same = same && samePixels(generatedSet, picture, 24);
    std::fprintf(stderr, "program and libjpeg-turbo (in pieces and whole) decode to identical pixels: %s\n", same ? "yes" : "NO");
    if (!same)
        return 2;

    auto add = [](const std::string& name, auto&&... arguments) {
        benchmark::RegisterBenchmark(name.c_str(), arguments...)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
    };
    add("header/embedded/program", programHeader, &shipped, embedded);
    add("header/embedded/libjpeg-pieces", plainHeader, embedded, reference::Source::Pieces);
    add("header/embedded/libjpeg-whole", plainHeader, embedded, reference::Source::WholeBuffer);
    for (const int bits : { 24, 8 }) {
        const std::string kind = "decode" + std::to_string(bits) + "/embedded/";
        add(kind + "program", programDecode, &shipped, embedded, bits);
        add(kind + "libjpeg-pieces", plainDecode, embedded, bits, reference::Source::Pieces);
        add(kind + "libjpeg-whole", plainDecode, embedded, bits, reference::Source::WholeBuffer);
    }
    for (const auto& [label, picture] : { std::pair { std::string("embedded"), embedded }, std::pair { large.front().label, large.front() } }) {
        add("placement/" + label + "/libjpeg-at-0", plainIntoPlacedRows, picture, std::size_t { 0 });
        add("placement/" + label + "/libjpeg-at-16", plainIntoPlacedRows, picture, std::size_t { 16 });
    }
    // The shipped picture whole, and the part of a larger one that the
    // window's picture area (433 × 265) can show.
    for (const auto& [label, set, picture, device] : { std::tuple { std::string("embedded"), &shipped, embedded, QSize(shippedWidth, shippedHeight) },
             std::tuple { large.front().label, &generatedSet, large.front(), QSize(433, 265) } }) {
        add("screen-copy/" + label + "/first-draw", screenCopyDraw, set, picture, device, 1);
        add("screen-copy/" + label + "/first-two-draws", screenCopyDraw, set, picture, device, 2);
        add("screen-copy/" + label + "/later-draw", screenCopyDraw, set, picture, device, 0);
    }
    for (const Picture& picture : large) {
        add("decode24/" + picture.label + "/program", programDecode, &generatedSet, picture, 24);
        add("decode24/" + picture.label + "/libjpeg-pieces", plainDecode, picture, 24, reference::Source::Pieces);
        add("decode24/" + picture.label + "/libjpeg-whole", plainDecode, picture, 24, reference::Source::WholeBuffer);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
