#pragma once

#include "data/values/decimal.h"

#include <QDateTime>

namespace bw::entryhours {

// The length of a time entry in hours: (end - start) in seconds / 3600,
// rounded to two decimals, halves away from zero. 0.00 when either end is
// missing.
Decimal hours(const QDateTime &start, const QDateTime &end);
// "2.00": the form the total box shows.
QString text(const Decimal &hours);

} // namespace bw::entryhours
