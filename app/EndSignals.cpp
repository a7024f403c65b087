#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Process-wide and never closed: a handler running on another thread (Qt's
// own threads do not block signals) may still be writing when the object
// goes, and a closed descriptor could by then stand for another file.
int pipeEnds[2] = { -1, -1 };
volatile std::sig_atomic_t requested = 0;

extern "C" void onEndSignal(int)
{
    const int savedErrno = errno;
    requested = 1;
    const char byte = 1;
    // A full pipe already holds a pending quit; losing this byte is harmless.
    (void)!write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void setDisposition(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}

EndSignals EndSignals::Catch()
{
    return EndSignals();
}

EndSignals::EndSignals()
{
    // Without a pipe the handler still notes the request, which is read
    // before the window is shown; only a signal during the loop would wait
    // for the next event.
    if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        pipeEnds[0] = pipeEnds[1] = -1;
    setDisposition(onEndSignal);
}

EndSignals::~EndSignals()
{
    setDisposition(SIG_IGN);
}

bool EndSignals::Requested() const noexcept
{
    return requested != 0;
}

std::unique_ptr<QObject> EndSignals::Deliver(std::function<void()> onRequest) const
{
    if (pipeEnds[0] < 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [onRequest = std::move(onRequest)] {
        // Emptied first, so that the notifier rests until the next signal.
        char buffer[16];
        while (read(pipeEnds[0], buffer, sizeof buffer) > 0) { }
        onRequest();
    });
    return notifier;
}
