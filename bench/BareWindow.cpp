// The floor for start-up and memory: Qt alone showing a window of the
// program's client size with one button of the same caption and font.

#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    // As the program runs: no scaling by Qt, and no arguments for Qt to read.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);
    window.resize(514, 348);
    // Owned by the window, as Qt parents own their children.
    auto* button = new QPushButton(QStringLiteral("리소스에서 이미지 읽기"), &window);
    button->setGeometry(32, 8, 169, 25);
    window.show();
    return QApplication::exec();
}
