// The main window in-process on Qt's offscreen platform: how long a repaint
// of the picture takes once it has been decoded (beside plain widgets
// drawing the same pixels), with the count of decodes that shows a repaint
// does none; and, with --soak N, resident memory over N presses.

#include "app/TApplication.h"
#include "resources/ResourceSet.h"
#include "ui/TJPEGImage.h"
#include "ui/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// VmRSS of this process, in KiB.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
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

// The main window with the program's own application object, as the
// widget tests make it.
class Program {
public:
    Program()
        : m_application(ResourceSet::Executable(), QStringLiteral("/usr/bin/PictureDemo"))
    {
        Application = &m_application;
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
        Form1 = nullptr;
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
    TJPEGImage* Graphic() const { return dynamic_cast<TJPEGImage*>(Form1->Image1->Picture().Graphic()); }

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

int soak(long presses)
{
    Program program;
    QApplication::processEvents();
    const long started = residentKiB();
    program.PressAndPaint();
    const long afterFirst = residentKiB();
    const int instancesAfterFirst = TJPEGImage::InstanceCount();
    // What the press is allowed to keep: the decoded bitmap and one copy of
    // the compressed bytes.
    const qsizetype bitmapBytes = program.Graphic() ? program.Graphic()->Bitmap().Image().sizeInBytes() : 0;
    const ResourceEntry* picture = ResourceSet::Executable().Find(ResourceType::RCData, "JPGIMAGE_1");
    const std::size_t compressedBytes = picture ? picture->size : 0;
    for (long i = 1; i < presses; ++i)
        program.PressAndPaint();
    const long afterAll = residentKiB();
    std::printf("{\"rss_started_kib\": %ld, \"rss_after_first_press_kib\": %ld, \"rss_after_soak_kib\": %ld, "
                "\"presses\": %ld, \"decodes\": %ld, \"paints\": %ld, \"errors\": %ld, "
                "\"graphics_alive_after_first\": %d, \"graphics_alive_after_soak\": %d, "
                "\"bitmap_bytes\": %lld, \"compressed_bytes\": %zu}\n",
        started, afterFirst, afterAll, presses, program.Decodes(), program.Paints(), program.Errors(),
        instancesAfterFirst, TJPEGImage::InstanceCount(), static_cast<long long>(bitmapBytes), compressedBytes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    long soakPresses = 0;
    if (argc == 3 && std::string_view(argv[1]) == "--soak")
        soakPresses = std::strtol(argv[2], nullptr, 10);
    if (soakPresses <= 0)
        benchmark::Initialize(&argc, argv);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    if (soakPresses > 0)
        return soak(soakPresses);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Program program;
    program.PressAndPaint();
    TJPEGImage* graphic = program.Graphic();
    if (!graphic || program.Decodes() != 1 || program.Errors() != 0) {
        std::fprintf(stderr, "the press did not leave one decoded picture (%ld decodes, %ld errors)\n", program.Decodes(),
            program.Errors());
        return 1;
    }
    const QImage kept = graphic->Bitmap().Image();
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
