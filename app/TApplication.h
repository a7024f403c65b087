#pragma once

#include "app/platform/ModalOnCompositor.h"
#include "ui/TForm.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class ResourceSet;
class EndSignals;

// The application object: the program's title and icon, its main window,
// its event loop and the one error dialog for failures that escape a handler.
// It stands on Qt's QApplication, which must exist first and outlive it: Qt's
// holds the display connection and runs the loop, this one the program's
// own.
class TApplication : public QObject {
    Q_OBJECT

public:
    // Shows the error dialog; tests replace it to see what would be shown.
    using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;

    explicit TApplication(const ResourceSet& resources, const QString& executablePath);
    ~TApplication() override;

    // Hands the requests to end, caught since before anything was built, to
    // the event loop.
    void Initialize(const EndSignals& endSignals);

    // Whether the main window, once created, is the program's task-bar
    // entry: an ordinary top-level window. Without it, the main window is a
    // tool window, which task bars leave out. Set before the main window is
    // created; it does not change one that exists.
    bool MainFormOnTaskBar() const noexcept { return m_mainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool onTaskBar) noexcept { m_mainFormOnTaskBar = onTaskBar; }

    // Creates a window from its stored layout; the first one becomes the main
    // window. `reference` points at it from allocation on, so code run while
    // it is built already finds it, and is cleared again if building fails.
    template<typename Form>
    void CreateForm(Form*& reference);

    // Shows the main window and runs the event loop until it is closed or the
    // program is told to end. Told to end before, it shows nothing.
    void Run();
    // Ends the program as closing its window does: the event loop, a modal
    // dialog's included, ends at its next turn; a loop not yet running never
    // starts.
    void Terminate();
    bool Terminated() const noexcept { return m_terminated; }

    const QString& Title() const noexcept { return m_title; }
    const QIcon& Icon() const noexcept { return m_icon; }
    TForm* MainForm() const noexcept { return m_mainForm.get(); }
    const ResourceSet& Resources() const noexcept { return m_resources; }

    void HandleException(const std::exception_ptr& failure);
    void SetErrorPresenter(ErrorPresenter presenter) { m_presenter = std::move(presenter); }

private:
    void showErrorDialog(const QString& caption, const QString& text);
    void adoptMainForm(std::unique_ptr<TForm> form);

    const ResourceSet& m_resources;
    QString m_title;
    QIcon m_icon;
    bool m_mainFormOnTaskBar { false };
    bool m_terminated { false };
    std::unique_ptr<TForm> m_mainForm;
    const EndSignals* m_endSignals { nullptr };
    std::unique_ptr<QObject> m_endDelivery;
    ErrorPresenter m_presenter;
    ModalOnCompositor m_modalOnCompositor;
};

// The one application object, as every part of the program reaches it: set
// as it is made, cleared as it goes.
extern TApplication* Application;

template<typename Form>
void TApplication::CreateForm(Form*& reference)
{
    auto form = std::make_unique<Form>();
    reference = form.get();
    try {
        form->CreateFromLayout(m_resources, ScreenMetrics::Primary());
    } catch (...) {
        reference = nullptr;
        throw;
    }
    if (!m_mainForm)
        adoptMainForm(std::move(form));
    else
        form.release()->setParent(m_mainForm.get(), Qt::Window);
}
