/*
 * Tests a variant in a fixed order: invalid or null first, then the custom decimal type by its
 * registered id, then the built-in types by theirs.
 */
#include "emptyvalue.h"

#include "data/values/decimal.h"

#include <QDate>
#include <QDateTime>

namespace bw {

bool isemptyvalue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().isZero();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty();
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() == 0.0;
    // Other types are judged by their text, so a type without a text conversion gives an empty
    // string and counts as not filled in.
    default:
        return value.toString().trimmed().isEmpty();
    }
}

} // namespace bw
