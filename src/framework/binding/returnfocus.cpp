/*
 * Gives a control the focus by trying again on a timer for a limited time. Each call makes a
 * helper object that is a child of the control, so it dies with the control, or deletes itself
 * once its time is up or the control is hidden.
 */
#include "returnfocus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace bw {

namespace {

constexpr int StepMs = 25;
constexpr int SettleMs = 600;

class FocusReturn : public QObject {
public:
    explicit FocusReturn(QWidget *control) : QObject(control), m_control(control)
    {
        m_clock.start();
        m_timer.setInterval(StepMs);
        connect(&m_timer, &QTimer::timeout, this, &FocusReturn::step);
        m_timer.start();
        // The first try comes as soon as the event loop runs again, without waiting for the first
        // 25 ms tick.
        QTimer::singleShot(0, this, &FocusReturn::step);
    }

private:
    void step()
    {
        if (!m_control || !m_control->isVisible() || m_clock.elapsed() > SettleMs) {
            deleteLater();
            return;
        }
        QWidget *window = m_control->window();
        // Another window the user went to keeps the focus.
        QWidget *active = QApplication::activeWindow();
        // This only skips the current tick; the timer keeps running, so the focus is still set if
        // the user comes back within the 600 ms.
        if (active && active != window && !QApplication::activeModalWidget())
            return;
        if (!m_control->hasFocus())
            m_control->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> m_control;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace

void returnfocus(QWidget *control)
{
    if (!control)
        return;
    // One return at a time per control.
    for (QObject *child : control->children())
        if (dynamic_cast<FocusReturn *>(child))
            delete child;
    new FocusReturn(control);
}

} // namespace bw
