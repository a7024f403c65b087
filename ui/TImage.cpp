#include "ui/TImage.h"

#include "core/EventGuard.h"

#include <QMetaObject>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The parent's background shows wherever the picture does not cover.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_picture.SetOnChange([this] { PictureChanged(); });
    // With incremental display off, progress reports change nothing on screen:
    // the picture appears whole once decoded.
    m_picture.SetOnProgress([](TProgressStage, int) { });
}

void TImage::PictureChanged()
{
    // A graphic that reports a change while we draw it (its palette, once
    // decoded) is already being shown; asking again would loop.
    if (!m_drawing)
        update();
}

void TImage::paintEvent(QPaintEvent*)
{
    TGraphic* graphic = m_picture.Graphic();
    if (!graphic)
        return;
    QPainter painter(this);
    m_drawing = true;
    std::exception_ptr failure;
    try {
        graphic->Draw(painter, QRect(0, 0, graphic->Width(), graphic->Height()));
    } catch (...) {
        failure = std::current_exception();
    }
    m_drawing = false;
    if (failure) {
        // A modal dialog inside a paint event would repaint recursively and
        // lose paints, so the failure is shown once this paint has returned.
        QMetaObject::invokeMethod(
            this, [failure] { ReportException(failure); }, Qt::QueuedConnection);
    }
}
