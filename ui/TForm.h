#pragma once

#include "ui/TNotifyEvent.h"

#include <QWidget>

#include <functional>

class ResourceSet;

// What the window needs to know of the screen to scale its layout, and
// whether it can be painted there at all.
struct ScreenMetrics {
    int pixelsPerInch { 96 };
    // Height of the text "0" in a font, as the window system lays it out.
    std::function<int(const QFont&)> textHeight;
    int bitsPerPixel { 24 };

    static ScreenMetrics Primary();
};

// A top-level window built from a stored layout: the resource of type
// RCDATA named after the window's class holds its settings and controls.
class TForm : public QWidget {
    Q_OBJECT

public:
    // Reads the stored layout, creating the controls it names and scaling
    // them once for the screen. Throws EResNotFound ("Resource TForm1 not
    // found") when there is no layout, EReadError when it is malformed and
    // EInvalidOperation on a screen that cannot show the window.
    void CreateFromLayout(const ResourceSet& resources, const ScreenMetrics& screen);

    const QString& ClassName() const noexcept { return m_className; }
    const ResourceSet& Resources() const noexcept { return *m_resources; }

    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }

protected:
    explicit TForm(QString className);

    // Hands a control named in the layout to the field of that name.
    virtual void BindComponent(const QString& name, QWidget& component) = 0;
    // The handler the layout names for an event, or an empty function.
    virtual TNotifyEvent FindMethod(const QString& name) = 0;

private:
    QString m_className;
    const ResourceSet* m_resources { nullptr };
};
