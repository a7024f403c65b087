#pragma once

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
// The class publishes what the layout may name: a field for each control
// (a Q_PROPERTY of the control's class) and the methods its events call
// (Q_INVOKABLE, taking the sender).
class TForm : public QWidget {
    Q_OBJECT

public:
    // Reads the stored layout, creating the controls it names, binding each
    // to the published field of its name, scaling them once for the screen
    // and giving the first control in tab order the focus. Throws EResNotFound ("Resource TForm1 not found") when there is
    // no layout, EReadError when it is malformed or names a field or method
    // the class does not publish, and EInvalidOperation on a screen that
    // cannot show the window.
    void CreateFromLayout(const ResourceSet& resources, const ScreenMetrics& screen);

    const QString& ClassName() const noexcept { return m_className; }
    const ResourceSet& Resources() const noexcept { return *m_resources; }

    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }

protected:
    explicit TForm(QString className);

    // Called once the layout is read and every control bound to its field,
    // before the window is scaled.
    virtual void Loaded() { }

private:
    void bindField(const QString& name, QWidget& control);

    QString m_className;
    const ResourceSet* m_resources { nullptr };
};
