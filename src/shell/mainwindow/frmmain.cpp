#include "frmmain.h"

#include "desktoparea.h"
#include "screenpos.h"

#include "framework/app/appvalues.h"
#include "framework/pictures/pictures.h"

#include <QCloseEvent>
#include <QTimer>

namespace bw {

frmmain::frmmain(QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(new DesktopArea(this))
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(app::gcappname());
    setWindowIcon(picture(QStringLiteral("MIC.ICO")));
    setCentralWidget(m_desktop);
    // Holds every screen at its designed size; a smaller main window
    // scrolls its inner area.
    resize(DefaultSize);
}

frmmain::~frmmain() = default;

ScreenPos *frmmain::createScreenPos()
{
    m_screenpos = std::make_unique<ScreenPos>(this);
    return m_screenpos.get();
}

bool frmmain::addimagetodesktop(const QString &file)
{
    const bool added = m_desktop->addimagetodesktop(file);
    update();
    return added;
}

void frmmain::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_closingNormally)
        emit closeRequested();
}

void frmmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
}

void frmmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The window manager frames the window a moment after it is shown;
    // until then the outer size cannot be set exactly. A desktop without
    // frames never gives one: the placement stands as applied.
    if (m_screenpos && !m_screenpos->placement().maximised) {
        m_awaitingFrame = true;
        QTimer::singleShot(FrameWaitMs, this, [this] { m_awaitingFrame = false; });
        placeInFrame();
    }
}

bool frmmain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (m_awaitingFrame
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        placeInFrame();
    return handled;
}

void frmmain::placeInFrame()
{
    if (isMaximized() || isFullScreen()) {
        m_awaitingFrame = false;
        return;
    }
    if (ScreenPos::frameMargins(this).isNull())
        return;
    m_awaitingFrame = false;
    m_screenpos->apply();
}

} // namespace bw
