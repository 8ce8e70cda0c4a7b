#include "desktoparea.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace bw {

DesktopArea::DesktopArea(QWidget *parent)
    : QMdiArea(parent)
{
    setObjectName(QStringLiteral("desktop"));
    // The colour of the background picture's corners, so that it blends in.
    setBackground(QColor(236, 239, 242));
    // A screen larger than the area stays reachable, and the area never
    // asks the main window to grow for it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DesktopArea::cascade()
{
    cascadeSubWindows();
    keepInside();
}

void DesktopArea::arrangeAll()
{
    tileSubWindows();
    keepInside();
}

void DesktopArea::keepInside()
{
    const QList<QMdiSubWindow *> windows = subWindowList();
    for (QMdiSubWindow *sub : windows)
        keepInside(sub);
}

void DesktopArea::keepInside(QMdiSubWindow *sub)
{
    // Tiles and cascades never go below a screen's minimum size, so with
    // several screens open some may stick out, as may a screen restored from
    // maximised: it is moved back into the area (overlapping others if it
    // must), shrunk only as far as its minimum allows.
    if (!sub->isVisible() || sub->isMaximized() || sub->isMinimized())
        return;
    const QRect room = viewport()->rect();
    QRect r = sub->geometry();
    r.setWidth(qMax(sub->minimumSizeHint().width(), qMin(r.width(), room.width())));
    r.setHeight(qMax(sub->minimumSizeHint().height(), qMin(r.height(), room.height())));
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    r.moveTopLeft(QPoint(qMax(r.left(), room.left()), qMax(r.top(), room.top())));
    if (r != sub->geometry())
        sub->setGeometry(r);
}

bool DesktopArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool filtered = QMdiArea::eventFilter(watched, event);
    if (event->type() == QEvent::WindowStateChange) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            // After the change has settled: the restored geometry is set last.
            QTimer::singleShot(0, sub, [this, sub] { keepInside(sub); });
        }
    }
    return filtered;
}

bool DesktopArea::addimagetodesktop(const QString &file)
{
    if (hasImage())
        return true;
    QPixmap source(file);
    if (source.isNull())
        return false;
    const int height = qRound(viewport()->height() * 0.9);
    if (height <= 0)
        return false;
    m_source = source;
    m_oImage = source.scaledToHeight(height, Qt::SmoothTransformation);
    m_imageRect = QRect(QPoint(0, 0), m_oImage.size());
    CenterImage();
    viewport()->update();
    return true;
}

void DesktopArea::CenterImage()
{
    if (!hasImage())
        return;
    m_imageRect.moveCenter(viewport()->rect().center());
    viewport()->update();
}

void DesktopArea::removeImage()
{
    m_source = QPixmap();
    m_oImage = QPixmap();
    m_imageRect = QRect();
    viewport()->update();
}

void DesktopArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    if (!hasImage())
        return;
    QPainter painter(viewport());
    painter.drawPixmap(m_imageRect.topLeft(), m_oImage);
}

void DesktopArea::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    CenterImage();
}

} // namespace bw
