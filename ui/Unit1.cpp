#include "ui/Unit1.h"

#include "core/Exceptions.h"
#include "resources/TResourceStream.h"
#include "ui/graphics/TJPEGImage.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm(QStringLiteral("TForm1"))
{
}

TForm1::~TForm1()
{
    // Whoever owns the window, nothing may reach it through Form1 once it is
    // gone; another window of this class going leaves Form1 as it is.
    if (Form1 == this)
        Form1 = nullptr;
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
