/*
 * Stores items in one vector and indexes their positions by Julian day.
 */
#include "calendaritems.h"

namespace bw {

void CalendarItems::clear()
{
    m_items.clear();
    m_byDay.clear();
}

void CalendarItems::add(CalendarItem item)
{
    const qint64 day = item.date.date().toJulianDay();
    m_items.push_back(std::move(item));
    // The push comes first, so the new item's position is size minus one.
    m_byDay[day].append(int(m_items.size()) - 1);
}

int CalendarItems::countOn(const QDate &day) const
{
    const auto it = m_byDay.constFind(day.toJulianDay());
    return it == m_byDay.constEnd() ? 0 : int(it->size());
}

} // namespace bw
