#pragma once

#include <QObject>

class QSocketNotifier;

namespace bw {

// Turns SIGTERM and SIGINT into a signal of the event loop: the handler
// only writes to a pipe, which the event loop watches.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; a signal that arrives before watch() waits in
    // the pipe.
    static bool install();
    // Starts watching the pipe; `requested` fires in the event loop.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void requested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace bw
