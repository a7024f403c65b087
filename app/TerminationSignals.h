#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP (a session ending, a service manager stopping the
// program) into a quit of the event loop, so the window is released as when
// it is closed. The handler only writes to a pipe; the loop sleeps on it.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void Drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
