#pragma once

#include <memory>

class QSocketNotifier;

// SIGTERM and SIGHUP, the requests to end (a session ending, a service
// manager stopping the program), caught so that one arriving at any moment
// of start-up or teardown ends the program with status 0 instead of killing
// it. The handler only notes the request and writes to a pipe; once the
// event loop runs, a notifier on the pipe hands the request to the loop,
// which quits and releases the window as when it is closed.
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

    // Whether a signal has come since the handlers were installed.
    bool Requested() const noexcept;

    // Wakes the event loop once a signal has come, or at once if one came
    // before. Needs a QCoreApplication and must not outlive it.
    std::unique_ptr<QSocketNotifier> Notifier() const;
    // Empties the pipe, so that the notifier rests until the next signal.
    void Drain() const;

private:
    EndSignals();
};
