#include "ui/Unit1.h"

#include "core/Exceptions.h"
#include "resources/TResourceStream.h"
#include "ui/graphics/TJPEGImage.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm(QStringLiteral("TForm1"))
{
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
