#include "ui/Unit1.h"

#include "core/Exceptions.h"
#include "resources/TResourceStream.h"
#include "ui/TJPEGImage.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm(QStringLiteral("TForm1"))
{
}

void TForm1::BindComponent(const QString& name, QWidget& component)
{
    auto bind = [&](auto*& field) {
        using Control = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = qobject_cast<Control*>(&component);
        if (!field)
            throw EReadError(QStringLiteral("Error reading the window layout: %1 has the wrong class").arg(name));
    };
    if (name == QLatin1String("Image1"))
        bind(Image1);
    else if (name == QLatin1String("Button1"))
        bind(Button1);
    else
        throw EReadError(QStringLiteral("Error reading the window layout: TForm1 has no field %1").arg(name));
}

TNotifyEvent TForm1::FindMethod(const QString& name)
{
    if (name == QLatin1String("Button1Click"))
        return [this](QObject* sender) { Button1Click(sender); };
    return {};
}

void TForm1::Button1Click(QObject*)
{
    TResourceStream stream(Resources(), QStringLiteral("JpgImage_1"), ResourceType::RCData);
    // The stream is released on leaving this scope, whether loading succeeds
    // or throws.
    const TJPEGImage fresh;
    Image1->Picture().SetGraphic(&fresh);
    Image1->Picture().Graphic()->LoadFromStream(stream);
}
