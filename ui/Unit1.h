#pragma once

#include "ui/TButton.h"
#include "ui/TForm.h"
#include "ui/TImage.h"

// The program's one window: a button that loads the picture stored in the
// executable into the picture area below it.
class TForm1 : public TForm {
    Q_OBJECT

public:
    TForm1();

    TImage* Image1 { nullptr };
    TButton* Button1 { nullptr };

    void Button1Click(QObject* sender);

protected:
    void BindComponent(const QString& name, QWidget& component) override;
    TNotifyEvent FindMethod(const QString& name) override;
};

// The window while it exists: set as soon as it is allocated, before its
// layout is read, and cleared again if building it fails.
extern TForm1* Form1;
