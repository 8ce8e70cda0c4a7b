#pragma once

#include <QObject>
#include <QPointer>

class QEventLoop;
#include <QWidget>

namespace bw {

// The pause before a locked file or record is tried again: a number of
// seconds during which the event loop keeps running; a key press ends it
// early. The statement that waits belongs to a screen, so for the wait no
// input reaches any window: a modal note says what is going on, and every
// click, key, shortcut and close request of the user is held back (a key
// only ends the wait). The screen is thus still there for the retry.
class LockWait : public QObject {
public:
    ~LockWait() override;
    // A whole number of seconds from 1 to 4.
    static int randomSeconds();
    // True when a key press ended the wait.
    bool wait(int seconds);
    // The note shown during the wait; nullptr outside a wait.
    QWidget *note() const { return m_note.data(); }

    static QString noteText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEventLoop *m_loop = nullptr;
    QPointer<QWidget> m_note;
    bool m_keyed = false;
};

} // namespace bw
