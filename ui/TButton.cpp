#include "ui/TButton.h"

#include "core/EventGuard.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <limits>

namespace {

const TControl::Registration<TButton> registration { "TButton", {
    stored::Text("Caption", &TButton::setText),
    stored::IgnoredInteger("TabOrder", 0, std::numeric_limits<int>::max(),
        "the controls are created in tab order, and a lone button needs nothing more"),
    stored::Handler("OnClick", &TButton::SetOnClick),
} };

}

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt's own default-button handling would also click on Shift/Ctrl/Alt+Enter
    // and keep reacting to Enter after losing the focus; keys are ours here.
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    GuardEvent([this] {
        if (m_onClick)
            m_onClick(this);
    });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // Every key-down clicks, auto-repeated ones included.
        if (!held)
            Click();
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        // There is no cancel button: Escape does nothing at all.
        event->accept();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

void TButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The focused button is the one Enter presses, so it is drawn as the
    // window's default button.
    if (hasFocus())
        option.features |= QStyleOptionButton::DefaultButton;
    painter.drawControl(QStyle::CE_PushButton, option);
}
