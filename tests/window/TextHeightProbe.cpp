// What the window's layout is scaled by on the display and in the
// environment it is started in, measured as the program measures it, for the
// window tests to compute the layout they expect:
//
//   TextHeightProbe                 the primary screen's logical dots per inch
//   TextHeightProbe FAMILY PIXELS   the height of a line of FAMILY at PIXELS
//                                   pixels, which the layout calls the
//                                   height of "0"

#include "core/QtScaling.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: %s [FAMILY PIXELS]\n", argv[0]);
        return 2;
    }
    LeaveScalingToTheLayout();
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    if (argc == 1) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        std::printf("%d\n", screen ? qRound(screen->logicalDotsPerInch()) : 96);
        return 0;
    }
    QFont font(QString::fromLocal8Bit(argv[1]));
    font.setPixelSize(std::atoi(argv[2]));
    std::printf("%d\n", QFontMetrics(font).height());
    return 0;
}
