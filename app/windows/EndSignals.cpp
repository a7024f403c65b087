#include "app/EndSignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <cstdio>

#include <windows.h>

namespace {

std::atomic<bool> requested { false };

// Sees every message Qt takes from the thread's queue or is sent, before Qt
// does. Windows sends the end of the session to each top-level window of the
// program, Qt's hidden ones among them: the first WM_ENDSESSION that says
// the session does end is the request.
class SessionEnd final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SessionEnd(std::function<void()> onRequest)
        : m_onRequest(std::move(onRequest))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~SessionEnd() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
            return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        if (msg.message != WM_ENDSESSION || msg.wParam == FALSE || requested.exchange(true))
            return false;
        m_onRequest();
        // Windows ends the process once this message is answered, whatever
        // the loop would still do, and chooses the status itself: the
        // program ends here, with 0, as the loop's end would. It has nothing
        // of the user's to save, and the system reclaims what the process
        // holds, as it would have a moment later.
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), 0);
        return true;
    }

private:
    std::function<void()> m_onRequest;
};

}

EndSignals EndSignals::Catch()
{
    return EndSignals();
}

// The session's end reaches the program only through its windows' messages,
// which flow once the event loop runs: there is nothing to install before.
EndSignals::EndSignals() = default;
EndSignals::~EndSignals() = default;

bool EndSignals::Requested() const noexcept
{
    return requested;
}

std::unique_ptr<QObject> EndSignals::Deliver(std::function<void()> onRequest) const
{
    return std::make_unique<SessionEnd>(std::move(onRequest));
}
