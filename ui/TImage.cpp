#include "ui/TImage.h"

#include "core/EventGuard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPainter>

namespace {

// Qt would present a plain widget as a client area; a screen reader should
// announce the picture area as an image, as it does a label showing a pixmap.
QAccessibleInterface* pictureAreaAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TImage") && object && object->isWidgetType())
        // Qt's accessibility cache owns and deletes the interface.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

const TControl::Registration<TImage> registration { "TImage" };

}

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The parent's background shows wherever the picture does not cover.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pictureAreaAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(QStringLiteral("Picture"));
    m_picture.SetOnChange([this] { pictureChanged(); });
}

bool TImage::ReadOwnProperty(const LayoutProperty&, QObject&)
{
    return false;
}

void TImage::pictureChanged()
{
    describePicture();
    update();
}

void TImage::describePicture()
{
    // Only a picture whose header was read has a size to tell; an empty area
    // has no description at all.
    const int width = m_picture.Width();
    const int height = m_picture.Height();
    const QString description = width > 0 && height > 0
        ? QStringLiteral("%1 × %2 pixels").arg(width).arg(height)
        : QString();
    // Qt tells assistive technology of every change, so only real ones are
    // made.
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

void TImage::paintEvent(QPaintEvent*)
{
    TGraphic* graphic = m_picture.Graphic();
    if (!graphic)
        return;
    QPainter painter(this);
    try {
        graphic->Draw(painter, QRect(0, 0, graphic->Width(), graphic->Height()));
    } catch (...) {
        // A modal dialog inside a paint event would repaint recursively and
        // lose paints, so the failure is shown once this paint has returned.
        QMetaObject::invokeMethod(
            this, [failure = std::current_exception()] { ReportException(failure); }, Qt::QueuedConnection);
    }
}
