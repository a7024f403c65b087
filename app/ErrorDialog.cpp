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
    // X11 window managers draw titles in a bold font of about 12 points
    // (icewm, xfwm4 and metacity do by default) and none tells its clients
    // which; Qt's own allowance, its title font plus 50 pixels, leaves a
    // short box's caption cut ("Pictured…"). Wayland compositors that draw
    // title bars (sway) use fonts of that size or smaller, and Qt's own
    // decorations, where a compositor draws none, a smaller one.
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
