/*
 * Watches native X11 events ahead of the toolkit and picks out left-button clicks on the toolbar's
 * Exit button while a modal dialog is active. nativeEventFilter() reads core and X Input events
 * alike and passes window and position to takeClick(), which asks onBlockedExit() whether the spot
 * counts. A press followed by a release there queues the toolbar's exit(); other events go on to
 * the toolkit untouched.
 */
#include "exitpastmodal.h"

#include "tbrbw.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace bw {

namespace {
constexpr int LeftButton = 1;

// The X Input extension's number: the toolkit takes pointer events through
// it where the server offers it.
int inputExtension()
{
    // The interface is null when the application does not run on X11; -1 then tells the filter to
    // look at core events only.
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return -1;
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(name), name), nullptr);
    const int opcode = reply && reply->present ? reply->major_opcode : -1;
    // xcb hands the reply over as malloc'ed memory owned by the caller; free() accepts the null of
    // a failed query.
    std::free(reply);
    return opcode;
}
} // namespace

ExitPastModal::ExitPastModal(tbrbw *toolbar)
    : m_toolbar(toolbar)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_inputExtension = inputExtension();
        qApp->installNativeEventFilter(this);
    }
}

ExitPastModal::~ExitPastModal()
{
    // The application object may already be gone when the toolbar is destroyed late.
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
    // winId() would create a native window where none exists, so the handle is checked first.
    if (!window->windowHandle() || quint32(window->winId()) != nativeWindow)
        return false;
    // X11 reports device pixels while widgets use logical ones: at a ratio of 2, the point 300,80
    // becomes 150,40.
    const qreal ratio = window->devicePixelRatioF();
    const QPoint at(qRound(x / ratio), qRound(y / ratio));
    return button->rect().contains(button->mapFrom(window, at));
}

bool ExitPastModal::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client with SendEvent; without the mask 0x84 would
    // not be recognised as a button press, 4.
    const int type = event->response_type & ~0x80;
    bool press = false;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto *click = reinterpret_cast<const xcb_button_press_event_t *>(event);
        if (click->detail != LeftButton)
            return false;
        press = type == XCB_BUTTON_PRESS;
        return takeClick(press, click->event, click->event_x, click->event_y);
    }
    // Extension events share one generic type, so the extension's number has to match before the
    // event type means anything.
    if (type == XCB_GE_GENERIC && m_inputExtension >= 0) {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (generic->extension != m_inputExtension
            || (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE))
            return false;
        const auto *click = reinterpret_cast<const xcb_input_button_press_event_t *>(event);
        if (click->detail != LeftButton)
            return false;
        press = generic->event_type == XCB_INPUT_BUTTON_PRESS;
        // Positions come in 16.16 fixed point.
        return takeClick(press, click->event, click->event_x >> 16, click->event_y >> 16);
    }
    return false;
}

bool ExitPastModal::takeClick(bool press, quint32 nativeWindow, int x, int y)
{
    if (!onBlockedExit(nativeWindow, x, y)) {
        // Letting go anywhere else cancels the click, as with an ordinary button.
        if (!press)
            m_pressed = false;
        return false;
    }
    if (press) {
        m_pressed = true;
        return true;
    }
    // A click is a press and a release on the button; exit runs once the
    // native event is done with.
    if (m_pressed) {
        m_pressed = false;
        QMetaObject::invokeMethod(m_toolbar.data(), &tbrbw::exit, Qt::QueuedConnection);
    }
    // The release is swallowed like the press, so the toolkit does not see half a click.
    return true;
}

} // namespace bw
