#pragma once

#include <QObject>

class QEventLoop;

namespace bw {

// The pause before a locked file or record is tried again: a number of
// seconds during which the event loop keeps running; a key press ends it early.
class LockWait : public QObject {
public:
    // A whole number of seconds from 1 to 4.
    static int randomSeconds();
    // True when a key press ended the wait.
    bool wait(int seconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEventLoop *m_loop = nullptr;
    bool m_keyed = false;
};

} // namespace bw
