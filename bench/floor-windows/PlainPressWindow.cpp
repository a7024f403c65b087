// The floor for a press: Qt alone, a window of the program's client size
// with a button of the same caption and font where the program has its
// button, which shows the shipped picture where the program shows it when
// the button is clicked.
//
//   plain_press_window               the picture decoded before the window
//                                    shows and held as a QPixmap: a click
//                                    costs Qt's own road to the screen only
//   plain_press_window --decode      decoded by libjpeg-turbo (the program's
//                                    settings, fed the same pieces) when the
//                                    picture is first drawn, straight into
//                                    the screen's 32-bit format: the same
//                                    work as the program's press, with no
//                                    conversion after the decode

#include "FloorWindow.h"
#include "core/QtScaling.h"
#include "testkit/ReferenceDecoder.h"
#include "testkit/ShippedPicture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

namespace {

QImage decodeForTheScreen()
{
    const std::span<const std::uint8_t> jpeg = ShippedPicture();
    const auto [width, height] = reference::ReadHeader(jpeg, reference::Source::Pieces);
    QImage image(width, height, QImage::Format_RGB32);
    reference::Decode32Into(jpeg, image.bits(), static_cast<std::size_t>(image.bytesPerLine()), reference::Source::Pieces);
    return image;
}

// Empty until shown; then the picture at its top-left corner, one picture
// pixel to one device pixel.
class PictureArea : public QWidget {
public:
    PictureArea(QWidget* parent, bool decodeOnShow)
        : QWidget(parent)
        , m_decodeOnShow(decodeOnShow)
    {
        if (!m_decodeOnShow)
            m_pixmap = QPixmap::fromImage(ShippedPixels());
    }

    void Show()
    {
        m_shown = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_shown)
            return;
        QPainter painter(this);
        if (m_decodeOnShow) {
            if (m_image.isNull())
                m_image = decodeForTheScreen();
            m_image.setDevicePixelRatio(devicePixelRatioF());
            painter.drawImage(0, 0, m_image);
        } else {
            m_pixmap.setDevicePixelRatio(devicePixelRatioF());
            painter.drawPixmap(0, 0, m_pixmap);
        }
    }

private:
    bool m_decodeOnShow { false };
    bool m_shown { false };
    QPixmap m_pixmap;
    QImage m_image;
};

} // namespace

int main(int argc, char* argv[])
{
    const bool decodeOnShow = argc == 2 && std::string_view(argv[1]) == "--decode";
    if (argc > 2 || (argc == 2 && !decodeOnShow)) {
        std::fprintf(stderr, "usage: plain_press_window [--decode]\n");
        return 2;
    }
    if (ShippedPicture().empty()) {
        std::fprintf(stderr, "plain_press_window: the shipped picture is missing\n");
        return 1;
    }
    // As the program runs: the layout scaled by the window alone, and no arguments for Qt to read.
    LeaveScalingToTheLayout();
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);

    QWidget window;
    QPushButton* button = MakeFloorWindow(window);
    // Owned by the window, as Qt parents own their children.
    auto* picture = new PictureArea(&window, decodeOnShow);
    picture->setGeometry(32, 64, 433, 265);
    QObject::connect(button, &QPushButton::clicked, picture, &PictureArea::Show);
    window.show();
    return QApplication::exec();
}
