#pragma once

#include "calendaritems.h"
#include "monthgrid.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace bw {

class OverflowList;

// A month page of day cells with the items of each day stacked in its cell.
// A click on an item's background or a double-click on its picture or
// caption runs its click action; a right-click on it runs its right-click
// action. Days have their own double-click and right-click signals. Only the
// shown month is drawn, so many items cost nothing until their month shows.
// From the keyboard: the arrow keys move the selected day, Page Up and Page
// Down change the month, Enter books an empty day (its double-click) or
// lists a day's items, and the menu key offers the day's menu.
class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    void clearItems();
    void addItem(CalendarItem item);
    // Room for that many items, when a caller knows how many it will add.
    void reserveItems(int count) { m_items.reserve(count); }
    int itemCount() const { return m_items.count(); }
    const CalendarItems &items() const { return m_items; }
    QList<CalendarItem> itemsOn(const QDate &day) const;

    int year() const { return m_grid.year(); }
    int month() const { return m_grid.month(); }
    void showMonth(int year, int month);
    void nextMonth();
    void previousMonth();
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    QDate selectedDate() const { return m_selected; }
    // The day the keyboard works on; another month is shown when needed.
    void selectDate(const QDate &day);

    // Where a day's position-th item is drawn; null when it is only in the overflow list.
    QRect itemRect(const QDate &day, int position) const;
    // The row that opens a day's overflow list; null when everything fits.
    QRect moreRect(const QDate &day) const;
    QRect cellRect(const QDate &day) const { return m_grid.cellRect(day); }
    const MonthGrid &grid() const { return m_grid; }
    OverflowList *overflowList() const { return m_overflow; }
    void openOverflow(const QDate &day);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void itemClicked(const bw::CalendarItem &item, QWidget *window);
    void itemRightClicked(const bw::CalendarItem &item, const QDate &day, QWidget *window);
    void dayClicked(const QDate &day);
    void dayDoubleClicked(const QDate &day);
    void dayRightClicked(const QDate &day);
    void monthChanged(int year, int month);
    // After the page has been built anew: another month, or items changed.
    void redrawn();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Hit {
        QDate day;
        int item = -1;
        int part = 0;
        bool more = false;
    };
    Hit hitAt(const QPoint &pos) const;
    void layoutPage();
    void scheduleRefresh();
    void refresh();
    void runClick(const CalendarItem &item, QWidget *window);
    void runRightClick(const CalendarItem &item, const QDate &day, QWidget *window);
    void paintDay(QPainter &painter, const QDate &day);

    CalendarItems m_items;
    MonthGrid m_grid;
    Qt::DayOfWeek m_firstDay;
    QDate m_selected;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_title;
    OverflowList *m_overflow;
    bool m_refreshPending = false;
    // The release that ends a double-click belongs to it.
    bool m_inDoubleClick = false;
    // The item whose background a single click ran, and when: the
    // double-click made of that click must not run it again.
    int m_singleClickItem = -1;
    quint64 m_singleClickTime = 0;
};

} // namespace bw
