#pragma once

#include "calendaritem.h"

#include <QHash>
#include <QList>

#include <vector>

namespace bw {

// Every item given to the calendar, reachable by day without a search, so
// that loading many items and drawing a month stay quick.
class CalendarItems {
public:
    void clear();
    void add(CalendarItem item);
    void reserve(int count) { m_items.reserve(size_t(count)); }
    int count() const { return int(m_items.size()); }
    const CalendarItem &at(int index) const { return m_items.at(size_t(index)); }
    // Positions of the items of a day, in the order they were added.
    QList<int> on(const QDate &day) const { return m_byDay.value(day.toJulianDay()); }
    int countOn(const QDate &day) const;

private:
    std::vector<CalendarItem> m_items;
    QHash<qint64, QList<int>> m_byDay;
};

} // namespace bw
