#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/values/decimal.h"

#include <optional>

namespace bw::output {

// How a field's values are shown in a layout and typed in a workbook.
enum class FieldKind { Text, Integer, Number, Money, Logical, Date, DateTime };

// The rows a report prints: field names, row count and values. The print
// set, any cursor of the data layer and the in-memory rows of tests all
// appear to the report engine through this view.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Kind of a field; by default read from its name suffix and its values.
    virtual FieldKind fieldKind(int field) const;
    // A numeric value as an exact decimal, for totals; empty when the value
    // is empty or not a number. By default read from value().
    virtual std::optional<Decimal> decimal(int row, int field) const;
};

// An exact decimal of a number held in a variant (integer, decimal text,
// double, or Decimal); empty when it holds none.
std::optional<Decimal> decimalOf(const QVariant &value);

// Kind implied by a field name's suffix (_amt money, _dte date ...) and,
// failing that, by the type of a sample value.
FieldKind kindOf(const QString &fieldName, const QVariant &sample);

} // namespace bw::output
