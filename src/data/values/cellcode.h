#pragma once

#include "data/schema/field.h"

#include <QVariant>

namespace bw::cellcode {

// The packed form a column store keeps a value in, and that readers of
// large results hand over without a QVariant each: text and memo fields as
// UTF-8, every other field as one number (integers as they are, decimals in
// units of their last decimal, flags 0 or 1, dates as Julian days with 0 for
// an empty date, date-times as stamps of fieldvalue).
inline bool isText(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

// The number of a canonical value of a field that is not text.
qint64 number(FieldType type, int decimals, const QVariant &canonical);
// The canonical value of that number.
QVariant value(FieldType type, int decimals, qint64 number);
// The number of an empty value.
qint64 blank(FieldType type);

// Whether `value` is already canonical for `field` (fieldvalue::normalize
// would give it back unchanged), so that it can be packed as it is.
bool isCanonical(const Field &field, const QVariant &value);

} // namespace bw::cellcode
