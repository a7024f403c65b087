#pragma once

#include "ui/TControl.h"
#include "ui/TNotifyEvent.h"

#include <QPushButton>

// A push button that clicks on Enter as well as Space while it has the focus,
// and hands its click to a handler inside the program's event guard.
// Assistive technology knows it by its caption, and its press action is an
// animated click that reaches the handler as a mouse click does.
// From the stored layout it takes its caption, its place in the tab order and
// its click handler.
class TButton : public QPushButton, public TControl {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent);

    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }
    // Raises the click event as a mouse click, Enter or Space does.
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TNotifyEvent m_onClick;
};
