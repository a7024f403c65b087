#pragma once

#include <QPushButton>

#include <functional>

class QObject;

// A push button that clicks on Enter as well as Space while it has the focus,
// and hands its click to a handler inside the program's event guard.
// Assistive technology knows it by its caption, and its press action is an
// animated click that reaches the handler as a mouse click does.
class TButton : public QPushButton {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject* sender)>;

    explicit TButton(QWidget* parent);

    void SetOnClick(NotifyEvent handler) { m_onClick = std::move(handler); }
    // Raises the click event as a mouse click, Enter or Space does.
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    NotifyEvent m_onClick;
};
