#include "ui/TForm.h"

#include "core/Exceptions.h"
#include "resources/TResourceStream.h"
#include "ui/FormLayout.h"
#include "ui/LayoutScaling.h"
#include "ui/TButton.h"
#include "ui/TImage.h"
#include "ui/TPropertyTable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

ScreenMetrics ScreenMetrics::Primary()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {
        screen ? qRound(screen->logicalDotsPerInch()) : 96,
        [](const QFont& font) { return QFontMetrics(font).height(); },
        screen ? screen->depth() : 24,
    };
}

namespace {

// Qt 6 has an image format for a screen's pixels only from 15 bits per pixel
// (5-5-5) on: on an 8-bit screen every window it paints stays black.
constexpr int minimumBitsPerPixel = 15;

// The window's settings as the layout gives them, gathered first and applied
// once all are read: the font and the sizes are scaled together.
struct FormDesign {
    QFont font { QStringLiteral("Tahoma") };
    int fontHeight { -11 };
    int pixelsPerInch { 96 };
    int textHeight { 13 };
    int clientWidth { 0 };
    int clientHeight { 0 };
    std::vector<std::pair<QWidget*, const TControl*>> controls;
};

// Only the system colours the program's windows use.
QColor systemColour(const LayoutProperty& property)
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

void setColour(TForm& form, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = form.palette();
    palette.setColor(role, colour);
    form.setPalette(palette);
}

// As for controls, X11's 16-bit sizes bound the window's.
constexpr int sizeLimit = 32767;

const TPropertyTable<TForm, FormDesign> formProperties {
    { "Caption", [](TForm& form, const LayoutProperty& property, FormDesign&) {
         form.setWindowTitle(property.Text());
     } },
    { "ClientWidth", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         design.clientWidth = property.IntegerIn(0, sizeLimit);
     } },
    { "ClientHeight", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         design.clientHeight = property.IntegerIn(0, sizeLimit);
     } },
    // Kept in the layout, but the window system places the window.
    { "Left", [](TForm&, const LayoutProperty& property, FormDesign&) { (void)property.Integer(); } },
    { "Top", [](TForm&, const LayoutProperty& property, FormDesign&) { (void)property.Integer(); } },
    { "Color", [](TForm& form, const LayoutProperty& property, FormDesign&) {
         setColour(form, QPalette::Window, systemColour(property));
     } },
    { "Font.Name", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         design.font.setFamily(property.Text());
     } },
    { "Font.Height", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         design.fontHeight = property.IntegerIn(-sizeLimit, sizeLimit);
         if (design.fontHeight > 0)
             design.font.setPixelSize(design.fontHeight);
     } },
    { "Font.Color", [](TForm& form, const LayoutProperty& property, FormDesign&) {
         const QColor colour = systemColour(property);
         setColour(form, QPalette::WindowText, colour);
         setColour(form, QPalette::ButtonText, colour);
     } },
    // Qt picks glyphs per character from fontconfig's fallbacks, so the
    // character set needs no mapping.
    { "Font.Charset", [](TForm&, const LayoutProperty& property, FormDesign&) { (void)property.Identifier(); } },
    { "Font.Style", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         const LayoutSet styles = property.Set();
         design.font.setBold(styles.contains(QLatin1String("fsBold")));
         design.font.setItalic(styles.contains(QLatin1String("fsItalic")));
         design.font.setUnderline(styles.contains(QLatin1String("fsUnderline")));
         design.font.setStrikeOut(styles.contains(QLatin1String("fsStrikeOut")));
     } },
    // The window handles neither its creation nor its destruction event, so
    // their order changes nothing.
    { "OldCreateOrder", [](TForm&, const LayoutProperty& property, FormDesign&) { (void)property.Boolean(); } },
    { "PixelsPerInch", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         design.pixelsPerInch = property.IntegerIn(1, sizeLimit);
     } },
    { "TextHeight", [](TForm&, const LayoutProperty& property, FormDesign& design) {
         design.textHeight = property.IntegerIn(1, sizeLimit);
     } },
};

using ControlFactory = std::pair<QWidget*, TControl*> (*)(QWidget* parent);

template<typename Control>
std::pair<QWidget*, TControl*> makeControl(QWidget* parent)
{
    auto* control = new Control(parent); // owned by the window, as Qt parents own children
    return { control, control };
}

// The control classes a layout may name.
const std::pair<const char*, ControlFactory> controlClasses[] = {
    { "TButton", makeControl<TButton> },
    { "TImage", makeControl<TImage> },
};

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
    if (screen.bitsPerPixel < minimumBitsPerPixel)
        throw EInvalidOperation(QStringLiteral("Cannot show a window on a screen of %1 bits per pixel: %2 or more are needed")
                                    .arg(screen.bitsPerPixel)
                                    .arg(minimumBitsPerPixel));
    m_resources = &resources;
    const TResourceStream layoutStream(resources, m_className, ResourceType::RCData);
    const LayoutObject layout = ParseFormLayout({ layoutStream.Memory(), static_cast<std::size_t>(layoutStream.Size()) });
    if (layout.className != m_className)
        throw EReadError(QStringLiteral("Error reading the window layout: it describes %1, not %2").arg(layout.className, m_className));
    setObjectName(layout.name);

    FormDesign design;
    for (const LayoutProperty& property : layout.properties) {
        if (!formProperties.Set(*this, property, design))
            property.RefuseName();
    }

    const TControl::MethodFinder findMethod = [this](const QString& name) { return FindMethod(name); };
    for (const LayoutObject& child : layout.children) {
        const auto found = std::find_if(std::begin(controlClasses), std::end(controlClasses),
            [&](const auto& controlClass) { return child.className == QLatin1String(controlClass.first); });
        if (found == std::end(controlClasses))
            throw EReadError(QStringLiteral("Error reading the window layout, line %1: class %2 not found").arg(child.line).arg(child.className));
        if (!child.children.empty())
            throw EReadError(QStringLiteral("Error reading the window layout, line %1: %2 cannot hold controls").arg(child.line).arg(child.name));
        const auto [widget, control] = found->second(this);
        widget->setObjectName(child.name);
        for (const LayoutProperty& property : child.properties)
            control->ReadProperty(property, findMethod);
        design.controls.emplace_back(widget, control);
        BindComponent(child.name, *widget);
    }

    // Scaled once, here, for the screen the window opens on; never later.
    design.fontHeight = ScaledFontHeight(design.fontHeight, design.pixelsPerInch, screen.pixelsPerInch);
    if (design.fontHeight < 0)
        design.font.setPixelSize(-design.fontHeight);
    setFont(design.font);
    const int measured = screen.textHeight ? screen.textHeight(design.font) : design.textHeight;
    for (const auto& [widget, control] : design.controls) {
        ControlBounds bounds = control->DesignBounds();
        if (measured != design.textHeight)
            bounds = ScaleBounds(bounds, measured, design.textHeight);
        widget->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    }
    if (measured != design.textHeight) {
        design.clientWidth = MulDiv(design.clientWidth, measured, design.textHeight);
        design.clientHeight = MulDiv(design.clientHeight, measured, design.textHeight);
    }
    resize(design.clientWidth, design.clientHeight);
}
