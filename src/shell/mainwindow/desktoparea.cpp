#include "desktoparea.h"

#include <QPainter>
#include <QResizeEvent>

namespace bw {

DesktopArea::DesktopArea(QWidget *parent)
    : QMdiArea(parent)
{
    setObjectName(QStringLiteral("desktop"));
    // The colour of the background picture's corners, so that it blends in.
    setBackground(QColor(236, 239, 242));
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
    const QSize inner = viewport()->size();
    m_imageRect.moveTo((inner.width() - m_imageRect.width()) / 2,
                       (inner.height() - m_imageRect.height()) / 2);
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
