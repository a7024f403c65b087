// The main window in-process on Qt's offscreen platform: how long a repaint
// of the picture takes once it has been decoded (beside plain widgets
// drawing the same pixels), with the count of decodes that shows a repaint
// does none. Other modes, each meant for a process of its own:
//
//   --soak N                  resident memory and heap over N presses
//   --make-picture W H FILE   writes a generated W × H JPEG to FILE
//   --peak FILE               peak resident memory of one press and paint
//                             with FILE in place of the shipped picture
//
// Decodes are seen the way any user of the picture sees them: each one
// begins with a psStarting progress report.

#include "app/TApplication.h"
#include "bench/decode/SyntheticJpeg.h"
#include "core/QtScaling.h"
#include "resources/ResourceSet.h"
#include "testkit/EditedResources.h"
#include "testkit/ProcessMemory.h"
#include "testkit/ReferenceDecoder.h"
#include "testkit/ShippedPicture.h"
#include "ui/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// Bytes the C heap has handed out and not had back, mmapped blocks included:
// unlike resident memory, it cannot stay flat while something is leaked.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A 24-bit bitmap of that size, its rows padded to whole 32-bit words as
// the program's bitmap pads them.
std::size_t bitmap24Bytes(int width, int height)
{
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4 * static_cast<std::size_t>(height);
}

// Counts paint events reaching a widget, so that a timed repaint is known to
// have painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget)
    {
        widget.installEventFilter(this);
    }
    long Paints() const noexcept { return m_paints; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    long m_paints { 0 };
};

// The main window with the program's own application object, reading its
// layout and picture from `resources`.
class Program {
public:
    explicit Program(const ResourceSet& resources)
        : m_application(resources, QStringLiteral("/usr/bin/PictureDemo"))
    {
        m_application.SetErrorPresenter([this](const QString&, const QString& text) {
            ++m_errors;
            std::fprintf(stderr, "error dialog: %s\n", qPrintable(text));
        });
        m_application.CreateForm(Form1);
        // The window's own handler does nothing with progress; counting the
        // starts instead is how a decode shows itself.
        Form1->Image1->Picture().SetOnProgress([this](TProgressStage stage, int) {
            if (stage == TProgressStage::psStarting)
                ++m_decodes;
        });
        m_paints = std::make_unique<PaintCounter>(*Form1->Image1);
        Form1->show();
        if (!QTest::qWaitForWindowExposed(Form1))
            std::fprintf(stderr, "the window was never exposed\n");
    }
    ~Program()
    {
        m_paints.reset();
    }

    void PressAndPaint()
    {
        Form1->Button1->click();
        Form1->Image1->repaint();
        QApplication::processEvents();
    }

    long Decodes() const noexcept { return m_decodes; }
    long Paints() const noexcept { return m_paints->Paints(); }
    long Errors() const noexcept { return m_errors; }

    // The window's pixel where the picture's top-left corner is drawn.
    QRgb PictureCorner() const
    {
        return Form1->grab(QRect(Form1->Image1->pos(), QSize(1, 1))).toImage().pixel(0, 0);
    }

private:
    TApplication m_application;
    std::unique_ptr<PaintCounter> m_paints;
    long m_decodes { 0 };
    long m_errors { 0 };
};

// A plain widget where Image1 is, in a window like the program's (a parent
// that fills its background, so the same area is painted twice), drawing
// pixels it already holds.
template<typename Pixels>
class PlainPicture : public QWidget {
public:
    PlainPicture(QWidget* parent, Pixels pixels)
        : QWidget(parent)
        , m_pixels(std::move(pixels))
    {
        setGeometry(Form1->Image1->geometry());
        // One pixel to one device pixel, as Image1 draws its picture.
        m_pixels.setDevicePixelRatio(devicePixelRatioF());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if constexpr (std::is_same_v<Pixels, QPixmap>)
            painter.drawPixmap(0, 0, m_pixels);
        else
            painter.drawImage(0, 0, m_pixels);
    }

private:
    Pixels m_pixels;
};

template<typename Pixels>
class PlainWindow {
public:
    explicit PlainWindow(Pixels pixels)
    {
        m_window.setAutoFillBackground(true);
        m_window.resize(Form1->size());
        // Owned by m_window, as Qt parents own their children.
        m_picture = new PlainPicture<Pixels>(&m_window, std::move(pixels));
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            std::fprintf(stderr, "a plain window was never exposed\n");
    }
    QWidget& Picture() { return *m_picture; }

private:
    QWidget m_window;
    PlainPicture<Pixels>* m_picture { nullptr };
};

void timeRepaints(benchmark::State& state, QWidget& widget, PaintCounter& paints, const Program* program)
{
    const long paintsBefore = paints.Paints();
    const long decodesBefore = program ? program->Decodes() : 0;
    for (auto _ : state)
        widget.repaint();
    state.counters["paints_per_repaint"] = static_cast<double>(paints.Paints() - paintsBefore) / static_cast<double>(state.iterations());
    if (program)
        state.counters["decodes_during_repaints"] = static_cast<double>(program->Decodes() - decodesBefore);
}

// A graphic left alive by each press would hold at least the picture's
// compressed bytes: over thousands of presses the heap in use would grow by
// megabytes, and so the soak shows that every replaced graphic was freed.
int soak(long presses)
{
    Program program(ResourceSet::Executable());
    QApplication::processEvents();
    const long started = ResidentKiB();
    program.PressAndPaint();
    const long afterFirst = ResidentKiB();
    const std::size_t heapAfterFirst = heapInUse();
    const auto [width, height] = reference::ReadHeader(ShippedPicture());
    for (long i = 1; i < presses; ++i)
        program.PressAndPaint();
    const long afterAll = ResidentKiB();
    const std::size_t heapAfterAll = heapInUse();
    // bitmap_bytes and compressed_bytes: what a press is allowed to keep,
    // the decoded bitmap and one copy of the compressed bytes.
    std::printf("{\"rss_started_kib\": %ld, \"rss_after_first_press_kib\": %ld, \"rss_after_soak_kib\": %ld, "
                "\"heap_after_first_press_bytes\": %zu, \"heap_after_soak_bytes\": %zu, "
                "\"presses\": %ld, \"decodes\": %ld, \"paints\": %ld, \"errors\": %ld, "
                "\"bitmap_bytes\": %zu, \"compressed_bytes\": %zu}\n",
        started, afterFirst, afterAll, heapAfterFirst, heapAfterAll, presses, program.Decodes(), program.Paints(),
        program.Errors(), bitmap24Bytes(width, height), ShippedPicture().size());
    return 0;
}

int makePicture(int width, int height, const char* path)
{
    const std::vector<std::uint8_t> jpeg = SyntheticJpeg(width, height);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", path);
        return 1;
    }
    return 0;
}

std::vector<std::byte> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::byte> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : std::vector<std::byte> {};
}

// One press and paint with the picture in `path` as the program's own, in a
// process that has done nothing else, so that its high-water mark of
// resident memory (VmHWM) is this scenario's alone. The bytes are in memory
// before the baseline is read, as the shipped picture is part of the
// executable.
int peak(const char* path)
{
    std::vector<std::byte> bytes = readFile(path);
    if (bytes.empty()) {
        std::fprintf(stderr, "could not read %s\n", path);
        return 1;
    }
    const auto [width, height] = reference::ReadHeader(reference::AsJpegBytes(bytes));
    const std::size_t compressedBytes = bytes.size();
    // Moved, not copied: the bytes stay where they are.
    const EditedResources resources("JPGIMAGE_1", std::move(bytes));
    Program program(resources.Set());
    QApplication::processEvents();
    const QRgb cornerBefore = program.PictureCorner();
    const long baseline = ResidentKiB();
    const long peakBeforePress = StatusKiB("VmHWM");
    program.PressAndPaint();
    const long peakAfterPaint = StatusKiB("VmHWM");
    const long residentAfterPaint = ResidentKiB();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Only now, so that the check costs nothing the peak would count.
    const QRgb cornerAfter = program.PictureCorner();
    std::printf("{\"width\": %d, \"height\": %d, \"compressed_bytes\": %zu, \"bitmap_bytes\": %zu, "
                "\"rss_before_press_kib\": %ld, \"hwm_before_press_kib\": %ld, \"hwm_after_paint_kib\": %ld, "
                "\"rss_after_paint_kib\": %ld, \"ru_maxrss_kib\": %ld, \"decodes\": %ld, \"paints\": %ld, "
                "\"errors\": %ld, \"painted\": %s}\n",
        width, height, compressedBytes, bitmap24Bytes(width, height), baseline, peakBeforePress, peakAfterPaint,
        residentAfterPaint, usage.ru_maxrss, program.Decodes(), program.Paints(), program.Errors(),
        cornerBefore != cornerAfter ? "true" : "false");
    return 0;
}

int benchmarks(int& argc, char** argv)
{
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Program program(ResourceSet::Executable());
    program.PressAndPaint();
    if (program.Decodes() != 1 || program.Errors() != 0) {
        std::fprintf(stderr, "the press did not leave one decoded picture (%ld decodes, %ld errors)\n", program.Decodes(),
            program.Errors());
        return 1;
    }
    const QImage kept = ShippedPixels();
    PaintCounter imagePaints(*Form1->Image1);

    PlainWindow<QPixmap> pixmapWindow(QPixmap::fromImage(kept));
    PaintCounter pixmapPaints(pixmapWindow.Picture());
    PlainWindow<QImage> imageWindow(kept);
    PaintCounter imageWindowPaints(imageWindow.Picture());

    auto add = [](const char* name, auto&&... arguments) {
        benchmark::RegisterBenchmark(name, arguments...)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
    };
    add("repaint/Image1/program", timeRepaints, std::ref(*Form1->Image1), std::ref(imagePaints), &program);
    add("repaint/pixmap/plain", timeRepaints, std::ref(pixmapWindow.Picture()), std::ref(pixmapPaints), nullptr);
    add("repaint/image/plain", timeRepaints, std::ref(imageWindow.Picture()), std::ref(imageWindowPaints), nullptr);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "decodes: %ld in all (1 from the press, the rest during repaints)\n", program.Decodes());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 4 && arguments[0] == "--make-picture")
        return makePicture(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LeaveScalingToTheLayout();
    const bool soaking = arguments.size() == 2 && arguments[0] == "--soak";
    const bool peaking = arguments.size() == 2 && arguments[0] == "--peak";
    if (!soaking && !peaking)
        benchmark::Initialize(&argc, argv);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    if (soaking)
        return soak(std::strtol(argv[2], nullptr, 10));
    if (peaking)
        return peak(argv[2]);
    return benchmarks(argc, argv);
}
