#pragma once

#include "output/engine/reportrows.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace bw::output {

// The text forms of values in layouts: dates as month/day/four-digit year,
// date and time with a 12-hour clock, money and quantities with two
// decimals rounded half away from zero, logicals as Yes/No.
namespace format {
QString date(const QDate &date);
QString dateTime(const QDateTime &dateTime);
// Two decimals, thousands grouped: "1,234.50"; empty for an empty value.
QString money(const QVariant &value);
QString number(const QVariant &value, int decimals = 2);
QString value(const QVariant &value, FieldKind kind);

// Decimal text of a numeric value rounded half away from zero, without
// grouping: "-12.35". Empty when the value is not a number.
QString decimalText(const QVariant &value, int decimals);
// Value as a double, for sums and workbooks; ok false when not numeric.
double toDouble(const QVariant &value, bool *ok = nullptr);
} // namespace format

} // namespace bw::output
