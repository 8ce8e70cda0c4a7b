/*
 * Lays out, paints and hit-tests one item's row. Painting and hit-testing both take their
 * rectangles from pictureRect and captionRect, so a change there moves what is seen and what is
 * clicked together.
 */
#include "itemrow.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

namespace bw::itemrow {

namespace {
constexpr int margin = 2;
constexpr int gap = 3;
} // namespace

int height(const QFontMetrics &metrics)
{
    // With a font 14 pixels high the picture decides: 16 + 2 * 2 = 20.
    return qMax(pictureSize, metrics.height()) + 2 * margin;
}

QRect pictureRect(const QRect &row)
{
    return QRect(row.left() + margin, row.top() + (row.height() - pictureSize) / 2, pictureSize, pictureSize);
}

QRect captionRect(const QRect &row, const CalendarItem &item, const QFontMetrics &metrics)
{
    // The picture's place is kept even without a picture, so captions line up. In a row from x 0
    // to 99 the caption starts at 21 and has at most 77 pixels.
    const int left = pictureRect(row).right() + 1 + gap;
    const int available = qMax(0, row.right() - margin - left + 1);
    const int width = qMin(available, metrics.horizontalAdvance(item.caption));
    return QRect(left, row.top() + margin, width, row.height() - 2 * margin);
}

Part partAt(const QRect &row, const CalendarItem &item, const QFontMetrics &metrics, const QPoint &pos)
{
    if (!row.contains(pos))
        return Part::None;
    if (!picture(item.picture).isNull() && pictureRect(row).contains(pos))
        return Part::Picture;
    if (captionRect(row, item, metrics).contains(pos))
        return Part::Caption;
    // The space right of a short caption ends up here, as does the place of a picture that is not
    // shown.
    return Part::Background;
}

void paint(QPainter &painter, const QRect &row, const CalendarItem &item)
{
    if (item.background.isValid() && item.background.alpha() > 0)
        painter.fillRect(row.adjusted(1, 0, -1, 0), item.background);
    const QPixmap pixmap = picture(item.picture);
    if (!pixmap.isNull())
        painter.drawPixmap(pictureRect(row), pixmap);
    const QRect caption = captionRect(row, item, painter.fontMetrics());
    const QRect textArea(caption.left(), caption.top(), row.right() - margin - caption.left() + 1, caption.height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(item.caption, Qt::ElideRight, textArea.width()));
}

QPixmap picture(const QString &name)
{
    static QHash<QString, QPixmap> cache;
    if (name.isEmpty())
        return QPixmap();
    auto it = cache.constFind(name);
    if (it == cache.constEnd()) {
        QPixmap pixmap(name);
        if (!pixmap.isNull() && pixmap.size() != QSize(pictureSize, pictureSize))
            pixmap = pixmap.scaled(pictureSize, pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A picture that failed to load is kept as a null pixmap too, so its name is not tried
        // again.
        it = cache.insert(name, pixmap);
    }
    return *it;
}

} // namespace bw::itemrow
