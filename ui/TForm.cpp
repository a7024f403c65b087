#include "ui/TForm.h"

#include "core/Exceptions.h"
#include "resources/TResourceStream.h"
#include "ui/LayoutScaling.h"
#include "ui/TImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <vector>

ScreenMetrics ScreenMetrics::Primary()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {
        screen ? qRound(screen->logicalDotsPerInch()) : 96,
        [](const QFont& font) { return QFontMetrics(font).height(); },
    };
}

struct TForm::Design {
    QFont font { QStringLiteral("Tahoma") };
    int fontHeight { -11 };
    int pixelsPerInch { 96 };
    int textHeight { 13 };
    int clientWidth { 0 };
    int clientHeight { 0 };
    std::vector<std::pair<QWidget*, ControlBounds>> controls;
};

namespace {

[[noreturn]] void badValue(const LayoutProperty& property, const char* expected)
{
    throw EReadError(QStringLiteral("Error reading the window layout, line %1: %2 must be %3")
                         .arg(property.line)
                         .arg(property.name, QLatin1String(expected)));
}

int integerOf(const LayoutProperty& property)
{
    if (const int* value = std::get_if<int>(&property.value))
        return *value;
    badValue(property, "a number");
}

QString textOf(const LayoutProperty& property)
{
    if (const QString* value = std::get_if<QString>(&property.value))
        return *value;
    badValue(property, "a quoted text");
}

QString identifierOf(const LayoutProperty& property)
{
    if (const LayoutIdentifier* value = std::get_if<LayoutIdentifier>(&property.value))
        return value->name;
    badValue(property, "a name");
}

bool booleanOf(const LayoutProperty& property)
{
    const QString name = identifierOf(property);
    if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    badValue(property, "True or False");
}

// Only the system colours the program's windows use.
QColor systemColour(const LayoutProperty& property)
{
    const QString name = identifierOf(property);
    const QPalette palette = QApplication::palette();
    if (name == QLatin1String("clBtnFace"))
        return palette.color(QPalette::Button);
    if (name == QLatin1String("clWindowText"))
        return palette.color(QPalette::WindowText);
    if (name == QLatin1String("clWindow"))
        return palette.color(QPalette::Base);
    badValue(property, "a known system colour");
}

}

TForm::TForm(QString className)
    : QWidget(nullptr)
    , m_className(std::move(className))
{
    // Controls that no longer fit are cut off at the right and bottom edges.
    setAutoFillBackground(true);
}

void TForm::CreateFromLayout(const ResourceSet& resources, const ScreenMetrics& screen)
{
    m_resources = &resources;
    const TResourceStream layoutStream(resources, m_className, ResourceType::RCData);
    const LayoutObject layout = ParseFormLayout({ layoutStream.Memory(), static_cast<std::size_t>(layoutStream.Size()) });
    if (layout.className != m_className)
        throw EReadError(QStringLiteral("Error reading the window layout: it describes %1, not %2").arg(layout.className, m_className));
    setObjectName(layout.name);

    Design design;
    for (const LayoutProperty& property : layout.properties)
        ApplyFormProperty(property, design);
    for (const LayoutObject& child : layout.children)
        BindComponent(child.name, CreateControl(child, design));

    // Scaled once, here, for the screen the window opens on; never later.
    design.fontHeight = ScaledFontHeight(design.fontHeight, design.pixelsPerInch, screen.pixelsPerInch);
    if (design.fontHeight < 0)
        design.font.setPixelSize(-design.fontHeight);
    setFont(design.font);
    const int measured = screen.textHeight ? screen.textHeight(design.font) : design.textHeight;
    for (auto& [control, bounds] : design.controls) {
        if (measured != design.textHeight)
            bounds = ScaleBounds(bounds, measured, design.textHeight);
        control->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    }
    if (measured != design.textHeight) {
        design.clientWidth = MulDiv(design.clientWidth, measured, design.textHeight);
        design.clientHeight = MulDiv(design.clientHeight, measured, design.textHeight);
    }
    resize(design.clientWidth, design.clientHeight);
}

void TForm::ApplyFormProperty(const LayoutProperty& property, Design& design)
{
    const QString& name = property.name;
    if (name == QLatin1String("Caption")) {
        setWindowTitle(textOf(property));
    } else if (name == QLatin1String("ClientWidth")) {
        design.clientWidth = integerOf(property);
    } else if (name == QLatin1String("ClientHeight")) {
        design.clientHeight = integerOf(property);
    } else if (name == QLatin1String("Left") || name == QLatin1String("Top")) {
        // Kept in the layout, but the window system places the window.
        (void)integerOf(property);
    } else if (name == QLatin1String("Color")) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, systemColour(property));
        setPalette(palette);
    } else if (name == QLatin1String("Font.Name")) {
        design.font.setFamily(textOf(property));
    } else if (name == QLatin1String("Font.Height")) {
        design.fontHeight = integerOf(property);
        if (design.fontHeight > 0)
            design.font.setPixelSize(design.fontHeight);
    } else if (name == QLatin1String("Font.Color")) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, systemColour(property));
        palette.setColor(QPalette::ButtonText, systemColour(property));
        setPalette(palette);
    } else if (name == QLatin1String("Font.Charset")) {
        // Qt picks glyphs per character from fontconfig's fallbacks, so the
        // character set needs no mapping.
        (void)identifierOf(property);
    } else if (name == QLatin1String("Font.Style")) {
        const auto* styles = std::get_if<LayoutSet>(&property.value);
        if (!styles)
            badValue(property, "a set");
        design.font.setBold(styles->contains(QLatin1String("fsBold")));
        design.font.setItalic(styles->contains(QLatin1String("fsItalic")));
        design.font.setUnderline(styles->contains(QLatin1String("fsUnderline")));
        design.font.setStrikeOut(styles->contains(QLatin1String("fsStrikeOut")));
    } else if (name == QLatin1String("OldCreateOrder")) {
        (void)booleanOf(property);
    } else if (name == QLatin1String("PixelsPerInch")) {
        design.pixelsPerInch = integerOf(property);
        if (design.pixelsPerInch <= 0)
            badValue(property, "positive");
    } else if (name == QLatin1String("TextHeight")) {
        design.textHeight = integerOf(property);
        if (design.textHeight <= 0)
            badValue(property, "positive");
    } else {
        Unsupported(property);
    }
}

QWidget& TForm::CreateControl(const LayoutObject& object, Design& design)
{
    QWidget* control = nullptr;
    if (object.className == QLatin1String("TButton"))
        control = new TButton(this); // owned by the window, as Qt parents own children
    else if (object.className == QLatin1String("TImage"))
        control = new TImage(this);
    else
        throw EReadError(QStringLiteral("Error reading the window layout, line %1: class %2 not found").arg(object.line).arg(object.className));
    control->setObjectName(object.name);
    if (!object.children.empty())
        throw EReadError(QStringLiteral("Error reading the window layout, line %1: %2 cannot hold controls").arg(object.line).arg(object.name));

    ControlBounds bounds;
    for (const LayoutProperty& property : object.properties)
        ApplyControlProperty(*control, property, bounds);
    design.controls.emplace_back(control, bounds);
    return *control;
}

void TForm::ApplyControlProperty(QWidget& control, const LayoutProperty& property, ControlBounds& bounds)
{
    const QString& name = property.name;
    auto* button = qobject_cast<TButton*>(&control);
    if (name == QLatin1String("Left")) {
        bounds.left = integerOf(property);
    } else if (name == QLatin1String("Top")) {
        bounds.top = integerOf(property);
    } else if (name == QLatin1String("Width")) {
        bounds.width = integerOf(property);
    } else if (name == QLatin1String("Height")) {
        bounds.height = integerOf(property);
    } else if (button && name == QLatin1String("Caption")) {
        button->setText(textOf(property));
    } else if (button && name == QLatin1String("TabOrder")) {
        // The controls are created in tab order; a lone button needs nothing more.
        (void)integerOf(property);
    } else if (button && name == QLatin1String("OnClick")) {
        const QString method = identifierOf(property);
        TButton::NotifyEvent handler = FindMethod(method);
        if (!handler)
            throw EReadError(QStringLiteral("Error reading the window layout, line %1: method %2 not found").arg(property.line).arg(method));
        button->SetOnClick(std::move(handler));
    } else {
        Unsupported(property);
    }
}

void TForm::Unsupported(const LayoutProperty& property) const
{
    throw EReadError(QStringLiteral("Error reading the window layout, line %1: property %2 does not exist").arg(property.line).arg(property.name));
}
