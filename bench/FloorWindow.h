#pragma once

// The program's window as Qt alone makes it, for the floors the benchmarks
// measure against: its client size, title, font and button.

#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Sets up `window` as the program's and returns its button, which the window
// owns, as Qt parents own their children.
inline QPushButton* MakeFloorWindow(QWidget& window)
{
    window.setWindowTitle(QStringLiteral("Form1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);
    window.resize(514, 348);
    auto* button = new QPushButton(QStringLiteral("리소스에서 이미지 읽기"), &window);
    button->setGeometry(32, 8, 169, 25);
    return button;
}
