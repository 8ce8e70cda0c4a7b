/*
 * Shows one notice at a time and removes it at the next key press or click. Replacing, clearing
 * and user input all go through dismiss(), which ends the application-wide event filter and
 * empties the shared pointer before closing the window.
 */
#include "transientnotice.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>

namespace bw {

namespace {
// Turns null by itself if the notice is deleted some other way.
QPointer<TransientNotice> g_current;
}

TransientNotice::TransientNotice(const QString &text)
    : QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("transientnotice"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(10);
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("background: #ffffe1; color: black;"));
    adjustSize();
    QWidget *anchor = QApplication::activeWindow();
    const QRect area = anchor ? anchor->frameGeometry()
                              : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                               : QRect(0, 0, 800, 600));
    // Centring needs the final size, so it comes after adjustSize().
    move(area.center() - rect().center());
    qApp->installEventFilter(this);
}

TransientNotice *TransientNotice::display(const QString &text)
{
    if (g_current)
        g_current->dismiss();
    auto *notice = new TransientNotice(text);
    g_current = notice;
    notice->show();
    return notice;
}

TransientNotice *TransientNotice::current()
{
    return g_current.data();
}

void TransientNotice::clear()
{
    if (g_current)
        g_current->dismiss();
}

void TransientNotice::dismiss()
{
    qApp->removeEventFilter(this);
    if (g_current == this)
        g_current = nullptr;
    // Deletion on close is deferred to the event loop, so the object still exists when
    // eventFilter() goes on.
    close();
}

bool TransientNotice::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        dismiss();
        break;
    default:
        break;
    }
    // The base filter does not consume the event, so the key press or click still reaches its
    // target.
    return QLabel::eventFilter(watched, event);
}

} // namespace bw
