#pragma once

#include "ui/TButton.h"
#include "ui/TForm.h"
#include "ui/TImage.h"

// The program's one window: a button that loads the picture stored in the
// executable into the picture area below it.
class TForm1 : public TForm {
    Q_OBJECT
    // Published to the stored layout, which binds its controls to these
    // fields by name.
    Q_PROPERTY(TImage* Image1 MEMBER Image1)
    Q_PROPERTY(TButton* Button1 MEMBER Button1)

public:
    TForm1();
    // Clears Form1 where it names this window.
    ~TForm1() override;

    TImage* Image1 { nullptr };
    TButton* Button1 { nullptr };

    // Published to the stored layout, which names it as Button1's OnClick.
    Q_INVOKABLE void Button1Click(QObject* sender);
};

// The window while it exists: set as soon as it is allocated, before its
// layout is read, and cleared again if building it fails or when the window
// is destroyed.
extern TForm1* Form1;
