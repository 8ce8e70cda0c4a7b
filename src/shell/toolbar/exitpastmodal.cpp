#include "exitpastmodal.h"

#include "tbrbw.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace bw {

namespace {
constexpr int LeftButton = 1;
}

ExitPastModal::ExitPastModal(tbrbw *toolbar)
    : m_toolbar(toolbar)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        qApp->installNativeEventFilter(this);
}

ExitPastModal::~ExitPastModal()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool ExitPastModal::onBlockedExit(quint32 nativeWindow, int x, int y) const
{
    if (!m_toolbar || !QApplication::activeModalWidget())
        return false;
    QAction *exitAction = m_toolbar->button(QStringLiteral("cmdExit"));
    QWidget *button = exitAction ? m_toolbar->widgetForAction(exitAction) : nullptr;
    if (!button || !button->isVisible() || !exitAction->isEnabled())
        return false;
    QWidget *window = button->window();
    if (!window->windowHandle() || quint32(window->winId()) != nativeWindow)
        return false;
    const qreal ratio = window->devicePixelRatioF();
    const QPoint at(qRound(x / ratio), qRound(y / ratio));
    return button->rect().contains(button->mapFrom(window, at));
}

bool ExitPastModal::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const int type = event->response_type & ~0x80;
    if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE)
        return false;
    const auto *click = reinterpret_cast<const xcb_button_press_event_t *>(event);
    if (click->detail != LeftButton)
        return false;
    if (!onBlockedExit(click->event, click->event_x, click->event_y)) {
        if (type == XCB_BUTTON_RELEASE)
            m_pressed = false;
        return false;
    }
    if (type == XCB_BUTTON_PRESS) {
        m_pressed = true;
        return true;
    }
    // A click is a press and a release on the button; exit runs once the
    // native event is done with.
    if (m_pressed) {
        m_pressed = false;
        QMetaObject::invokeMethod(m_toolbar.data(), &tbrbw::exit, Qt::QueuedConnection);
    }
    return true;
}

} // namespace bw
