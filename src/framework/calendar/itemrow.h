#pragma once

#include "calendaritem.h"

#include <QPixmap>
#include <QRect>

class QFontMetrics;
class QPainter;

namespace bw::itemrow {

// The parts of one item's row: its picture at the left, its caption, and
// the background around them.
enum class Part { None, Background, Picture, Caption };

constexpr int pictureSize = 16;

int height(const QFontMetrics &metrics);
QRect pictureRect(const QRect &row);
// Where the caption's text is drawn: as wide as the text, within the row.
QRect captionRect(const QRect &row, const CalendarItem &item, const QFontMetrics &metrics);
Part partAt(const QRect &row, const CalendarItem &item, const QFontMetrics &metrics, const QPoint &pos);
void paint(QPainter &painter, const QRect &row, const CalendarItem &item);
// Pictures are read once per name and kept.
QPixmap picture(const QString &name);

} // namespace bw::itemrow
