#pragma once

#include "data/values/decimal.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <vector>

namespace bw {

// A session as a span of time: from its start (date, 12-hour time text and
// AM/PM read together) for its estimated length in hours. A session without
// a length (0, empty or negative) is an instant: it holds only its start.
// Times are the studio's wall clock (held as UTC, so without zone lookups).
struct SessionSpan {
    qint64 key = 0;
    QDateTime start;
    QDateTime end; // equal to start for a session without a length
    QString client;

    bool valid() const { return start.isValid(); }
    bool hasLength() const { return end > start; }

    // Invalid when the date is empty or the time is not a time of day.
    static SessionSpan of(qint64 key, const QDate &date, const QString &time, const QString &ampm,
                          const QVariant &hours, const QString &client = QString());
    // The length in whole seconds: hours to two decimals, times 3600.
    static qint64 lengthSeconds(const QVariant &hours);
};

namespace sessionoverlap {

// A span in seconds of the wall clock, [start, end); end == start is an instant.
struct Interval {
    qint64 start = 0;
    qint64 end = 0;
};
// The interval of a date, a time of day and a length in seconds (negative: none).
Interval interval(const QDate &date, const QTime &time, qint64 lengthSeconds);

bool overlaps(const Interval &a, const Interval &b);
// For each interval whether it overlaps another of the list; any order.
std::vector<bool> overlapping(const std::vector<Interval> &intervals);

// Spans are half open, [start, end): a session that ends when another
// starts does not overlap it. An instant overlaps a span that holds it
// (start <= t < end) and another instant at the same minute.
bool overlaps(const SessionSpan &a, const SessionSpan &b);

// The keys of spans that overlap at least one other span of the list;
// the list needs no order.
QSet<qint64> overlapping(QList<SessionSpan> spans);

} // namespace sessionoverlap

} // namespace bw
