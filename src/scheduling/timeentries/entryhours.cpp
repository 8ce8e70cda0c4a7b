/*
 * Turns a pair of date-times into hours with two decimals and their text; 5400 seconds, for
 * example, become 1.50.
 */
#include "entryhours.h"

namespace bw::entryhours {

Decimal hours(const QDateTime &start, const QDateTime &end)
{
    if (!start.isValid() || !end.isValid())
        return Decimal(0, 2);
    const qint64 seconds = start.secsTo(end);
    return Decimal::fromInt(seconds).dividedBy(Decimal::fromInt(3600), 2);
}

QString text(const Decimal &hours)
{
    return hours.toString(2);
}

} // namespace bw::entryhours
