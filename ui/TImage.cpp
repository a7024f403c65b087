#include "ui/TImage.h"

#include "core/EventGuard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPainter>

#include <utility>

namespace {

// Qt would present a plain widget as a client area; a screen reader should
// announce the picture area as an image, as it does a label showing a pixmap,
// described by the size of the picture it holds at the moment it is asked.
class PictureAreaAccessible : public QAccessibleWidget {
public:
    explicit PictureAreaAccessible(TImage& image)
        : QAccessibleWidget(&image, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return static_cast<const TImage*>(widget())->Description();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* pictureAreaAccessible(const QString& className, QObject* object)
{
    if (auto* image = qobject_cast<TImage*>(object); image && className == QLatin1String("TImage"))
        // Qt's accessibility cache owns and deletes the interface.
        return new PictureAreaAccessible(*image);
    return nullptr;
}

// Of the stored properties it takes only the bounds, which every control has.
const TControl::Registration<TImage> registration { "TImage", {} };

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
    m_picture.SetOnChange([this] {
        m_pictureChanged = true;
        update();
    });
}

QString TImage::Description() const
{
    // Only a picture whose header was read has a size to tell.
    const int width = m_picture.Width();
    const int height = m_picture.Height();
    return width > 0 && height > 0 ? QStringLiteral("%1 × %2 pixels").arg(width).arg(height) : QString();
}

void TImage::announceDescription()
{
    // Qt tells assistive technology of every event, so only real changes are
    // announced.
    const QString description = Description();
    if (description == m_announcedDescription)
        return;
    m_announcedDescription = description;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TImage::paintEvent(QPaintEvent*)
{
    // Every change of picture is followed by a paint: the place to tell
    // assistive technology what it now shows, once its header is read.
    // Repaints of the same picture leave it alone.
    if (std::exchange(m_pictureChanged, false))
        announceDescription();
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
