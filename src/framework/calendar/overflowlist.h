#pragma once

#include "calendaritem.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;

namespace bw {

class MonthCalendar;

// The small window that lists every item of one day when the day's cell
// cannot show them all. Actions of items clicked here get this window.
class OverflowList : public QWidget {
    Q_OBJECT
public:
    explicit OverflowList(MonthCalendar *calendar);

    MonthCalendar *calendar() const { return m_calendar; }
    QDate day() const { return m_day; }
    int count() const { return int(m_items.size()); }
    const CalendarItem &item(int row) const { return m_items.at(row); }
    QListWidget *list() const { return m_list; }

    // Shows the day's items with the window's top left at `at` (global).
    void showDay(const QDate &day, const QList<CalendarItem> &items, const QPoint &at);
    // Closes the list and gives the calendar the focus back.
    void dismiss();
    // Shows the day's items again after the calendar's items changed.
    void refill(const QList<CalendarItem> &items);

signals:
    void itemClicked(int row);
    void itemRightClicked(int row);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MonthCalendar *m_calendar;
    QDate m_day;
    QList<CalendarItem> m_items;
    QLabel *m_title;
    QListWidget *m_list;
};

} // namespace bw
