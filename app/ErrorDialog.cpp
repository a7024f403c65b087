#include "app/ErrorDialog.h"

#include "core/Failure.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

QString WithFullStop(QString message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        message += QLatin1Char('.');
    return message;
}

std::optional<QString> ErrorDialogText(const Failure& failure)
{
    if (!failure.IsShown())
        return std::nullopt;
    return WithFullStop(failure.message);
}

int CaptionRoom(const QString& caption)
{
    // Room in the title bar, where the window manager draws the caption.
    //
    // Serves: every Qt release, whose message box allows its caption the
    // width of Qt's title font and 50 pixels, under X11 window managers that
    // draw titles in a bold font of about 12 points and tell no client
    // which: icewm (3.3 on Debian 12, as the suite runs it), xfwm4 and
    // metacity by default. Wayland compositors that draw title bars (sway)
    // use fonts of that size or smaller, and Qt's own decorations, where a
    // compositor draws none (mutter), a smaller one.
    // Without it: a short box's caption is cut under icewm, "Pictured…" for
    // "Picturedemo".
    // Tests: window.scaled and wayland.scaled (the caption whole in the
    // dialog's title bar, against the same caption drawn where there is
    // room); ApplicationWindow.ErrorDialogIsModalAndGivesFocusBack (the box
    // at least this wide).
    // Can go: when window managers tell their clients the title font, or
    // Qt's allowance takes in a bold 12-point title and its buttons.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    if (font.pointSizeF() < 12)
        font.setPointSizeF(12);
    const QFontMetrics metrics(font);
    // Up to four buttons share the title bar (menu, minimise, maximise,
    // close), each about as wide as the bar is high, plus the frame's edges.
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 16;
}

std::unique_ptr<QMessageBox> MakeErrorDialog(const QString& caption, const QString& text, QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // The box sizes itself to its layout whenever it is shown, so the width
    // the caption needs goes into the layout, as a row of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const int row = grid->rowCount();
        grid->addItem(new QSpacerItem(CaptionRoom(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), // owned by the layout
            row, 0, 1, grid->columnCount());
    }
    return box;
}
