#pragma once

#include "framework/calendar/calendaritem.h"

#include <QColor>
#include <QDate>
#include <QHash>

#include <vector>

namespace bw {

class DataSession;

// The sessions the calendar shows, read once per reload into the working
// cursor tmpSess (every session with its client's name, sessions without a
// client left out) and kept in date-and-time order, so that the items of any range of
// days are made only when that range is shown.
class CalendarSessions {
public:
    static constexpr const char *Alias = "tmpSess";

    struct Entry {
        qint64 key = 0;
        // When it starts on the wall clock (a stamp of fieldvalue): 200,000
        // local date-times would each look up the zone, and compare so too.
        qint64 stamp = 0;
        QDateTime when() const;
        QDate date() const;
        QString caption;
        QString picture;
        bool tentative = false;
        bool overlapping = false; // overlaps another session that is not cancelled
    };

    // Rebuilds tmpSess in `ds` (sess_type open there gives the pictures):
    // with `upcomingOnly` only sessions from today on.
    bool load(DataSession &ds, bool upcomingOnly);
    // The query load() runs; with `upcomingOnly` it takes today's date as
    // its one parameter.
    static QString query(bool upcomingOnly);
    int count() const { return int(m_entries.size()); }
    const Entry &at(int index) const { return m_entries.at(size_t(index)); }

    // Items of the sessions from `first` to `last`, coloured per day in
    // start order with the title-bar colour's pair or the tentative pair;
    // actions are left for the screen to fill.
    QList<CalendarItem> items(const QDate &first, const QDate &last, const QColor &titleBar) const;

    // Days from `first` to `last` with sessions that overlap, each with the
    // tool tip of its mark: the captions of that day's overlapping sessions.
    QHash<QDate, QString> overlapmarks(const QDate &first, const QDate &last) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace bw
