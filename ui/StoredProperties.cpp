#include "ui/StoredProperties.h"

#include "core/Exceptions.h"

#include <QApplication>
#include <QByteArray>
#include <QMetaObject>
#include <QPalette>

QColor stored::SystemColour(const LayoutProperty& property)
{
    const QString name = property.Identifier();
    const QPalette palette = QApplication::palette();
    if (name == QLatin1String("clBtnFace"))
        return palette.color(QPalette::Button);
    if (name == QLatin1String("clWindowText"))
        return palette.color(QPalette::WindowText);
    if (name == QLatin1String("clWindow"))
        return palette.color(QPalette::Base);
    property.RefuseValue("a known system colour");
}

TNotifyEvent stored::PublishedMethod(QObject& form, const LayoutProperty& property)
{
    const QString name = property.Identifier();
    const QByteArray signature = name.toUtf8() + "(QObject*)";
    const int index = form.metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        throw EReadError(QStringLiteral("Error reading the window layout, line %1: method %2 not found").arg(property.line).arg(name));
    // Called through the form's own moc-generated qt_metacall rather than
    // QMetaMethod::invoke: only the program's frames then lie between the
    // caller and the handler, so the handler's failure may unwind to the
    // caller's guard without crossing Qt's frames, which are built without
    // exception support.
    return [&form, index](QObject* sender) {
        void* arguments[] = { nullptr, &sender };
        form.qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments);
    };
}

void stored::CheckKind(const LayoutProperty& property, ValueKind kind)
{
    // The value itself is not used: reading it only checks its kind.
    switch (kind) {
    case ValueKind::Integer:
        (void)property.Integer();
        return;
    case ValueKind::Identifier:
        (void)property.Identifier();
        return;
    case ValueKind::Boolean:
        (void)property.Boolean();
        return;
    }
}
