/*
 * Turns a session's date, time text, AM/PM and hours into a span and tests spans for shared time.
 * The tests run on plain intervals in seconds; the versions for sessions convert their spans and
 * pass them on. For a whole list the intervals are sorted by start, so each is compared only with
 * those that can still reach it. Spans without a valid start take no part.
 */
#include "sessionspan.h"

#include "scheduling/common/sessionclock.h"

#include <algorithm>

namespace bw {

qint64 SessionSpan::lengthSeconds(const QVariant &hours)
{
    if (!hours.isValid() || hours.isNull())
        return 0;
    qint64 hundredths = 0;
    // A Decimal is used directly; other types go through their text, so 1.5 held as a double also
    // becomes 150 hundredths.
    if (hours.canConvert<Decimal>() && hours.userType() == qMetaTypeId<Decimal>())
        hundredths = hours.value<Decimal>().unitsAt(2);
    else
        hundredths = Decimal::fromString(hours.toString()).unitsAt(2);
    // A hundredth of an hour is 36 seconds: 1.5 hours are 150 hundredths and give 5400 seconds.
    return hundredths > 0 ? hundredths * 36 : 0;
}

SessionSpan SessionSpan::of(qint64 key, const QDate &date, const QString &time, const QString &ampm,
                            const QVariant &hours, const QString &client)
{
    SessionSpan span;
    span.key = key;
    span.client = client;
    // Wall-clock time, held without a zone: comparing many spans then
    // costs no time-zone lookups.
    const QTime at = sessionclock::timeofday(time, ampm);
    if (date.isValid() && at.isValid())
        span.start = QDateTime(date, at, Qt::UTC);
    // Without a valid start the end stays invalid too, and valid() answers for both.
    if (span.start.isValid())
        span.end = span.start.addSecs(lengthSeconds(hours));
    return span;
}

namespace sessionoverlap {

Interval interval(const QDate &date, const QTime &time, qint64 lengthSeconds)
{
    Interval i;
    // Counting days as well as seconds puts all intervals on one line, so a session from 11 PM for
    // two hours reaches into the next day without a special case.
    i.start = date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
    i.end = i.start + qMax<qint64>(0, lengthSeconds);
    return i;
}

bool overlaps(const Interval &a, const Interval &b)
{
    const bool aLength = a.end > a.start;
    const bool bLength = b.end > b.start;
    if (!aLength && !bLength)
        return a.start == b.start;
    // An instant at 10:00 lies within 10:00 to 11:00, but one at 11:00 does not.
    if (!aLength)
        return b.start <= a.start && a.start < b.end;
    if (!bLength)
        return a.start <= b.start && b.start < a.end;
    // Both comparisons are strict: 10:00 to 12:00 and 12:00 to 13:00 only touch, as 12:00 < 12:00
    // fails.
    return a.start < b.end && b.start < a.end;
}

std::vector<bool> overlapping(const std::vector<Interval> &intervals)
{
    std::vector<bool> found(intervals.size(), false);
    // Positions are sorted in place of the intervals, so the results can be written back in the
    // caller's order.
    std::vector<size_t> order(intervals.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t x, size_t y) { return intervals[x].start < intervals[y].start; });
    // Sweep in start order: each interval is compared with the later ones
    // that start before it ends (or at its instant).
    for (size_t i = 0; i < order.size(); ++i) {
        const Interval &a = intervals[order[i]];
        const bool aLength = a.end > a.start;
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Interval &b = intervals[order[j]];
            // Later intervals start no earlier, so none of them can overlap either. An instant
            // goes on at its own second, because another instant or a span starting there does
            // overlap it.
            if (b.start > a.end || (b.start == a.end && aLength))
                break;
            if (overlaps(a, b)) {
                found[order[i]] = true;
                found[order[j]] = true;
            }
        }
    }
    return found;
}

namespace {
Interval of(const SessionSpan &s)
{
    return interval(s.start.date(), s.start.time(), s.start.secsTo(s.end));
}
} // namespace

bool overlaps(const SessionSpan &a, const SessionSpan &b)
{
    if (!a.valid() || !b.valid())
        return false;
    return overlaps(of(a), of(b));
}

QSet<qint64> overlapping(QList<SessionSpan> spans)
{
    // Invalid spans go before the intervals are built, so that position i means the same session
    // in both lists. The list is taken by value, so the caller's own stays whole.
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const SessionSpan &s) { return !s.valid(); }),
                spans.end());
    std::vector<Interval> intervals;
    intervals.reserve(size_t(spans.size()));
    for (const SessionSpan &s : spans)
        intervals.push_back(of(s));
    const std::vector<bool> found = overlapping(intervals);
    QSet<qint64> keys;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i])
            keys.insert(spans.at(qsizetype(i)).key);
    return keys;
}

} // namespace sessionoverlap

} // namespace bw
