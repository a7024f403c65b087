#include "app/ErrorDialog.h"

#include "core/Exceptions.h"

#include <QMessageBox>

namespace {

// Follows the chain of wrapped failures and keeps the innermost message
// that says something.
QString innermostMessage(const Exception& outer)
{
    QString message = outer.Message();
    std::exception_ptr inner = outer.InnerException();
    QString innermost;
    while (inner) {
        try {
            std::rethrow_exception(inner);
        } catch (const Exception& e) {
            innermost = e.Message();
            inner = e.InnerException();
        } catch (...) {
            break;
        }
    }
    return innermost.isEmpty() ? message : innermost;
}

}

QString WithFullStop(QString message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        message += QLatin1Char('.');
    return message;
}

std::optional<QString> ErrorDialogText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& e) {
        return WithFullStop(innermostMessage(e));
    } catch (...) {
        return std::nullopt;
    }
}

std::unique_ptr<QMessageBox> MakeErrorDialog(const QString& caption, const QString& text, QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}
