#include "frmmain.h"

#include "desktoparea.h"
#include "screenpos.h"

#include "framework/app/appvalues.h"
#include "framework/pictures/pictures.h"

#include <QCloseEvent>

namespace bw {

frmmain::frmmain(QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(new DesktopArea(this))
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(app::gcappname());
    setWindowIcon(picture(QStringLiteral("MIC.ICO")));
    setCentralWidget(m_desktop);
    resize(1024, 720);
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
    // The frame is known only now: set the outer size stored once more.
    if (!m_shownOnce && m_screenpos && !m_screenpos->placement().maximised)
        m_screenpos->apply();
    m_shownOnce = true;
}

} // namespace bw
