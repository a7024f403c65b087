#pragma once

#include <functional>
#include <memory>

class QObject;

// The requests to end that come from outside the program, caught so that one
// arriving at any moment ends the program with status 0 instead of killing
// it. Each system has its own, in a file of its own:
//
// - Linux (EndSignals.cpp): SIGTERM and SIGHUP (a session ending, a service
//   manager stopping the program), at any moment of start-up or teardown.
//   The handler only notes the request and writes to a pipe; once the event
//   loop runs, a notifier on the pipe hands the request to the loop, which
//   quits and releases the window as when it is closed.
// - Windows (windows/EndSignals.cpp): the end of the session, which Windows
//   tells the program's windows (WM_QUERYENDSESSION, then WM_ENDSESSION).
//   Windows ends the process as soon as WM_ENDSESSION has been answered, with
//   a status of its own choosing; the program ends itself first, with 0.
//
// Caught first thing in main, before anything else is built. When the
// object goes, at the very end, the signals are ignored: the program is
// ending anyway.
class EndSignals {
public:
    // Installs the handlers of both signals.
    [[nodiscard]] static EndSignals Catch();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Whether a request has come since they were caught.
    bool Requested() const noexcept;

    // Hands each request to `onRequest` from the event loop, or at once once
    // the loop runs if one came before, for as long as the returned object
    // lives. Needs a QCoreApplication and must not outlive it; null where
    // requests cannot reach a running loop.
    [[nodiscard]] std::unique_ptr<QObject> Deliver(std::function<void()> onRequest) const;

private:
    EndSignals();
};
