#include "lockwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace bw {

int LockWait::randomSeconds()
{
    return QRandomGenerator::global()->bounded(1, 5);
}

bool LockWait::wait(int seconds)
{
    m_keyed = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) {
        QThread::sleep(seconds);
        return false;
    }
    QEventLoop loop;
    m_loop = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    app->installEventFilter(this);
    timer.start(seconds * 1000);
    loop.exec();
    app->removeEventFilter(this);
    m_loop = nullptr;
    return m_keyed;
}

bool LockWait::eventFilter(QObject *watched, QEvent *event)
{
    if (m_loop && event->type() == QEvent::KeyPress) {
        m_keyed = true;
        m_loop->quit();
        return true; // the key only ends the wait
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bw
