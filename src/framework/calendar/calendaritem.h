#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace bw {

// One entry of the month calendar, placed on the day of its date and stacked
// with the other entries of that day in the order they were added.
struct CalendarItem {
    QDateTime date;
    // Run on a click: `window` is the calendar, or the overflow list the
    // item was clicked in.
    std::function<void(QWidget *window)> clickAction;
    // Run on a right-click with the item's day.
    std::function<void(const QDate &day, QWidget *window)> rightClickAction;
    // File name or resource path of a small picture; empty or unreadable shows none.
    QString picture;
    QString caption;
    // An invalid colour leaves the background transparent.
    QColor background;
    QString kind;
    qint64 key = 0;
};

} // namespace bw
