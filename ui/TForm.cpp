#include "ui/TForm.h"

#include "core/Exceptions.h"
#include "resources/TResourceStream.h"
#include "ui/FormLayout.h"
#include "ui/LayoutScaling.h"
#include "ui/StoredProperties.h"
#include "ui/TControl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMetaProperty>
#include <QPalette>
#include <QScreen>
#include <QVariant>

#include <optional>
#include <vector>

// The screen as Qt reports it, whichever its platform: the depth that decides
// the refusal of a screen Qt cannot paint on comes from X11's visual there
// and is 32 on every Wayland compositor.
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
    QString caption;
    int clientWidth { 0 };
    int clientHeight { 0 };
    std::optional<QColor> colour;
    QString fontName { QStringLiteral("Tahoma") };
    int fontHeight { -11 };
    std::optional<QColor> fontColour;
    LayoutSet fontStyles;
    int pixelsPerInch { 96 };
    int textHeight { 13 };
};

// As for controls, X11's 16-bit sizes bound the window's, on every platform,
// so that a layout opens alike under X11 and Wayland.
constexpr int sizeLimit = 32767;

const StoredProperties<FormDesign> formProperties {
    stored::Text("Caption", &FormDesign::caption),
    stored::Integer("ClientWidth", &FormDesign::clientWidth, 0, sizeLimit),
    stored::Integer("ClientHeight", &FormDesign::clientHeight, 0, sizeLimit),
    stored::Ignored("Left", stored::ValueKind::Integer, "the window system places the window"),
    stored::Ignored("Top", stored::ValueKind::Integer, "the window system places the window"),
    stored::Colour("Color", &FormDesign::colour),
    stored::Text("Font.Name", &FormDesign::fontName),
    stored::Integer("Font.Height", &FormDesign::fontHeight, -sizeLimit, sizeLimit),
    stored::Colour("Font.Color", &FormDesign::fontColour),
    stored::Ignored("Font.Charset", stored::ValueKind::Identifier,
        "Qt picks glyphs per character from fontconfig's fallbacks, so the character set needs no mapping"),
    stored::IdentifierSet("Font.Style", &FormDesign::fontStyles),
    stored::Ignored("OldCreateOrder", stored::ValueKind::Boolean,
        "the window handles neither its creation nor its destruction event, so their order changes nothing"),
    stored::Integer("PixelsPerInch", &FormDesign::pixelsPerInch, 1, sizeLimit),
    stored::Integer("TextHeight", &FormDesign::textHeight, 1, sizeLimit),
};

// The window font at the height the screen's resolution asks for. A
// negative height is a character height, and scales; a positive one is
// taken as the font's pixel size as it stands.
QFont scaledFont(const FormDesign& design, int screenPixelsPerInch)
{
    QFont font(design.fontName);
    if (design.fontHeight > 0)
        font.setPixelSize(design.fontHeight);
    else if (design.fontHeight < 0)
        font.setPixelSize(-ScaledFontHeight(design.fontHeight, design.pixelsPerInch, screenPixelsPerInch));
    font.setBold(design.fontStyles.contains(QLatin1String("fsBold")));
    font.setItalic(design.fontStyles.contains(QLatin1String("fsItalic")));
    font.setUnderline(design.fontStyles.contains(QLatin1String("fsUnderline")));
    font.setStrikeOut(design.fontStyles.contains(QLatin1String("fsStrikeOut")));
    return font;
}

void applyColours(QWidget& form, const FormDesign& design)
{
    QPalette palette = form.palette();
    if (design.colour)
        palette.setColor(QPalette::Window, *design.colour);
    if (design.fontColour) {
        palette.setColor(QPalette::WindowText, *design.fontColour);
        palette.setColor(QPalette::ButtonText, *design.fontColour);
    }
    form.setPalette(palette);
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
        if (!formProperties.Read(design, property, *this))
            property.RefuseName();
    }

    std::vector<TControl*> controls;
    for (const LayoutObject& child : layout.children) {
        TControl* control = TControl::Create(child.className, this);
        if (!control)
            throw EReadError(QStringLiteral("Error reading the window layout, line %1: class %2 not found").arg(child.line).arg(child.className));
        if (!child.children.empty())
            throw EReadError(QStringLiteral("Error reading the window layout, line %1: %2 cannot hold controls").arg(child.line).arg(child.name));
        control->Widget().setObjectName(child.name);
        for (const LayoutProperty& property : child.properties)
            control->ReadProperty(property, *this);
        bindField(child.name, control->Widget());
        controls.push_back(control);
    }
    Loaded();

    // Scaled once, here, for the screen the window opens on; never later.
    setWindowTitle(design.caption);
    applyColours(*this, design);
    const QFont font = scaledFont(design, screen.pixelsPerInch);
    setFont(font);
    const int measured = screen.textHeight ? screen.textHeight(font) : design.textHeight;
    for (TControl* control : controls) {
        ControlBounds bounds = control->DesignBounds();
        if (measured != design.textHeight)
            bounds = ScaleBounds(bounds, measured, design.textHeight);
        control->Widget().setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    }
    if (measured != design.textHeight) {
        design.clientWidth = MulDiv(design.clientWidth, measured, design.textHeight);
        design.clientHeight = MulDiv(design.clientHeight, measured, design.textHeight);
    }
    resize(design.clientWidth, design.clientHeight);

    // The focus starts where activation would put it (the first control in
    // tab order that takes it), before the window is shown.
    //
    // Serves: Qt on Wayland, which makes a window active only once the
    // compositor has answered a round trip (wl_display.sync) after the
    // window is shown, while a key typed meanwhile already reaches the
    // window; seen with Qt 6.11.2 under sway 1.12 (Debian testing) on a
    // loaded machine.
    // Without it: such a key goes to no control, and an Enter typed as the
    // window appears presses nothing (wayland.scaled waited in vain for the
    // dialog its Enter should have brought).
    // Tests: MainWindow.KeyBeforeTheWindowIsActiveReachesTheButton (a Return
    // sent to a window not yet active clicks once; without this, never).
    // Can go: when Qt gives a window's first control the focus as the window
    // is shown, before the compositor activates it, on every supported
    // release.
    for (TControl* control : controls) {
        QWidget& widget = control->Widget();
        if (widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus)) {
            widget.setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}

void TForm::bindField(const QString& name, QWidget& control)
{
    const int index = metaObject()->indexOfProperty(name.toUtf8().constData());
    if (index < 0)
        throw EReadError(QStringLiteral("Error reading the window layout: %1 has no field %2").arg(m_className, name));
    const QMetaProperty field = metaObject()->property(index);
    const QMetaObject* fieldClass = field.metaType().metaObject();
    if (!fieldClass || !control.metaObject()->inherits(fieldClass) || !field.write(this, QVariant::fromValue(&control)))
        throw EReadError(QStringLiteral("Error reading the window layout: %1 has the wrong class").arg(name));
}
