#pragma once

#include <QDate>
#include <QPoint>
#include <QRect>

namespace bw {

// Where things are on a month page: six weeks of seven day cells under a
// row of weekday names, each cell with its day number on top and item rows
// below. When a day has more items than fit, the last row that fits shows
// how many more there are and opens the overflow list.
class MonthGrid {
public:
    static constexpr int weeks = 6;

    void setMonth(int year, int month, Qt::DayOfWeek firstDayOfWeek = Qt::Sunday);
    void setArea(const QRect &area, int weekdayHeight, int dayNumberHeight, int rowHeight);

    int year() const { return m_year; }
    int month() const { return m_month; }
    QDate firstShown() const { return m_first; }
    QDate lastShown() const { return m_first.addDays(weeks * 7 - 1); }
    bool inMonth(const QDate &day) const { return day.year() == m_year && day.month() == m_month; }

    QRect weekdayRect(int column) const;
    QRect cellRect(const QDate &day) const;
    QDate dateAt(const QPoint &pos) const;

    // Item rows that fit in one cell.
    int capacity() const;
    // How many of a day's items its cell shows, the rest being in the overflow list.
    int shownItems(int itemCount) const;
    bool overflows(int itemCount) const { return itemCount > capacity(); }
    QRect rowRect(const QDate &day, int slot) const;
    // The row under a point of a day's cell, or -1 above the rows or below the last.
    int slotAt(const QDate &day, const QPoint &pos) const;

private:
    int columnWidth(int column) const;
    int columnLeft(int column) const;
    int rowTop(int week) const;
    int weekHeight(int week) const;

    int m_year = 2000;
    int m_month = 1;
    QDate m_first;
    QRect m_area;
    int m_weekdayHeight = 0;
    int m_dayNumberHeight = 0;
    int m_rowHeight = 1;
};

} // namespace bw
