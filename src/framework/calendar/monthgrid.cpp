/*
 * Maps days to rectangles and points back to days for one month page. setMonth fixes the first day
 * shown and setArea the pixels; everything else is computed from these on each call, so both must
 * be set before the results mean anything. Each cell holds a day number strip and below it equal
 * rows, called slots.
 */
#include "monthgrid.h"

namespace bw {

void MonthGrid::setMonth(int year, int month, Qt::DayOfWeek firstDayOfWeek)
{
    m_year = year;
    m_month = month;
    const QDate firstOfMonth(year, month, 1);
    // Days to step back to the start of the week: for a month starting on Wednesday (3) in weeks
    // from Sunday (7), (3 - 7 + 7) % 7 = 3.
    const int back = (firstOfMonth.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    m_first = firstOfMonth.addDays(-back);
}

void MonthGrid::setArea(const QRect &area, int weekdayHeight, int dayNumberHeight, int rowHeight)
{
    m_area = area;
    m_weekdayHeight = weekdayHeight;
    m_dayNumberHeight = dayNumberHeight;
    // Row heights are divided by later, so zero must not get in.
    m_rowHeight = qMax(1, rowHeight);
}

// Columns and weeks share out the pixels that do not divide evenly.
int MonthGrid::columnLeft(int column) const
{
    // Multiplying before dividing spreads the remainder: at width 100 the columns start at 0, 14,
    // 28, 42, 57, so the fourth is 15 wide.
    return m_area.left() + column * m_area.width() / 7;
}

int MonthGrid::columnWidth(int column) const
{
    return columnLeft(column + 1) - columnLeft(column);
}

int MonthGrid::rowTop(int week) const
{
    const int height = m_area.height() - m_weekdayHeight;
    return m_area.top() + m_weekdayHeight + week * height / weeks;
}

int MonthGrid::weekHeight(int week) const
{
    return rowTop(week + 1) - rowTop(week);
}

QRect MonthGrid::weekdayRect(int column) const
{
    return QRect(columnLeft(column), m_area.top(), columnWidth(column), m_weekdayHeight);
}

QRect MonthGrid::cellRect(const QDate &day) const
{
    const qint64 offset = m_first.daysTo(day);
    if (offset < 0 || offset >= weeks * 7)
        return QRect();
    const int week = int(offset / 7);
    const int column = int(offset % 7);
    return QRect(columnLeft(column), rowTop(week), columnWidth(column), weekHeight(week));
}

QDate MonthGrid::dateAt(const QPoint &pos) const
{
    // The weekday headings belong to no day.
    if (!m_area.contains(pos) || pos.y() < rowTop(0))
        return QDate();
    int column = 0;
    while (column < 6 && pos.x() >= columnLeft(column + 1))
        ++column;
    int week = 0;
    while (week < weeks - 1 && pos.y() >= rowTop(week + 1))
        ++week;
    return m_first.addDays(week * 7 + column);
}

int MonthGrid::capacity() const
{
    // The lowest week decides, so all cells hold equally many rows. With 90 pixels, a 16 pixel
    // strip and rows of 20, (90 - 16 - 1) / 20 gives 3.
    int smallest = weekHeight(0);
    for (int week = 1; week < weeks; ++week)
        smallest = qMin(smallest, weekHeight(week));
    return qMax(1, (smallest - m_dayNumberHeight - 1) / m_rowHeight);
}

int MonthGrid::shownItems(int itemCount) const
{
    // On overflow one row is given up for the "more" line.
    return overflows(itemCount) ? capacity() - 1 : itemCount;
}

QRect MonthGrid::rowRect(const QDate &day, int slot) const
{
    const QRect cell = cellRect(day);
    if (cell.isNull())
        return QRect();
    return QRect(cell.left(), cell.top() + m_dayNumberHeight + slot * m_rowHeight, cell.width(), m_rowHeight);
}

int MonthGrid::slotAt(const QDate &day, const QPoint &pos) const
{
    const QRect cell = cellRect(day);
    if (!cell.contains(pos))
        return -1;
    const int y = pos.y() - cell.top() - m_dayNumberHeight;
    if (y < 0)
        return -1;
    const int slot = y / m_rowHeight;
    // Pixels left over below the last full row belong to no slot.
    return slot < capacity() ? slot : -1;
}

} // namespace bw
