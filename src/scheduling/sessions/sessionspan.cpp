#include "sessionspan.h"

#include "scheduling/common/sessionclock.h"

#include <algorithm>

namespace bw {

qint64 SessionSpan::lengthSeconds(const QVariant &hours)
{
    if (!hours.isValid() || hours.isNull())
        return 0;
    qint64 hundredths = 0;
    if (hours.canConvert<Decimal>() && hours.userType() == qMetaTypeId<Decimal>())
        hundredths = hours.value<Decimal>().unitsAt(2);
    else
        hundredths = Decimal::fromString(hours.toString()).unitsAt(2);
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
    if (span.start.isValid())
        span.end = span.start.addSecs(lengthSeconds(hours));
    return span;
}

namespace sessionoverlap {

bool overlaps(const SessionSpan &a, const SessionSpan &b)
{
    if (!a.valid() || !b.valid())
        return false;
    if (!a.hasLength() && !b.hasLength())
        return a.start == b.start;
    if (!a.hasLength())
        return b.start <= a.start && a.start < b.end;
    if (!b.hasLength())
        return a.start <= b.start && b.start < a.end;
    return a.start < b.end && b.start < a.end;
}

QSet<qint64> overlapping(QList<SessionSpan> spans)
{
    QSet<qint64> found;
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const SessionSpan &s) { return !s.valid(); }),
                spans.end());
    std::sort(spans.begin(), spans.end(),
              [](const SessionSpan &a, const SessionSpan &b) { return a.start < b.start; });
    // Sweep in start order: each span is compared with the later ones that
    // start before it ends (or at its instant).
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const SessionSpan &a = spans.at(i);
        for (qsizetype j = i + 1; j < spans.size(); ++j) {
            const SessionSpan &b = spans.at(j);
            if (b.start > a.end || (b.start == a.end && a.hasLength()))
                break;
            if (overlaps(a, b)) {
                found.insert(a.key);
                found.insert(b.key);
            }
        }
    }
    return found;
}

} // namespace sessionoverlap

} // namespace bw
