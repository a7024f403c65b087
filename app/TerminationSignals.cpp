/*
 * Carries a signal out of handler context into the event loop: the handler leaves a byte in a
 * pipe, the notifier wakes on its read end, and Drain empties it and quits. The pipe is a file
 * global because a signal handler receives no object pointer.
 */
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = { -1, -1 };

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending quit; losing this byte is harmless.
    (void)!write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    // Installed only once the pipe exists; if creating it failed, both signals keep the action
    // they had.
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    m_notifier.reset(); // before its descriptor goes
    for (int& end : pipeEnds) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

void TerminationSignals::Drain()
{
    char buffer[16];
    // The read end is non-blocking, so an empty pipe ends this loop with -1 instead of stalling
    // the event loop.
    while (read(pipeEnds[0], buffer, sizeof buffer) > 0) { }
    // Leaves every running loop, a modal dialog's included.
    QCoreApplication::quit();
}
