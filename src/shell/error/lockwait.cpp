#include "lockwait.h"

#include <QCoreApplication>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace bw {

namespace {

// Over the window the user works in; a window of its own when there is none.
QWidget *makeNote(QWidget *over)
{
    auto *note = new QWidget(over, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    note->setAttribute(Qt::WA_DeleteOnClose, false);
    note->setWindowTitle(QCoreApplication::translate("bw::lockwait", "Please Wait"));
    note->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(note);
    auto *text = new QLabel(LockWait::noteText(), note);
    text->setWordWrap(true);
    layout->addWidget(text);
    note->adjustSize();
    return note;
}

// Events by which the user acts on a window.
bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

LockWait::~LockWait()
{
    delete m_note.data();
}

QString LockWait::noteText()
{
    return QCoreApplication::translate("bw::lockwait", "The file or record is in use by another user. It is tried again in a moment; "
                          "press any key to try again now.");
}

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
    if (qobject_cast<QApplication *>(app)) {
        m_note = makeNote(QApplication::activeWindow());
        m_note->show();
    }
    timer.start(seconds * 1000);
    loop.exec();
    app->removeEventFilter(this);
    delete m_note.data();
    m_loop = nullptr;
    return m_keyed;
}

bool LockWait::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_loop)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        m_keyed = true;
        m_loop->quit();
        return true; // the key only ends the wait
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a plain key press: no shortcut fires.
        event->accept();
        return true;
    }
    // A close request of the user (the close box); closes by the program
    // itself are not spontaneous and go through.
    if (event->type() == QEvent::Close && event->spontaneous() && watched != m_note.data())
        return true;
    if (isUserInput(event))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace bw
