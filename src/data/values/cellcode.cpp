/*
 * Converts between field values and the one number that stands for them in packed storage.
 * number() and value() undo each other for canonical values, blank() gives the number that value()
 * turns back into an empty value, and isCanonical() tells whether a value can be packed without
 * normalizing it first. Text and memo fields have no number: they yield 0 or an invalid variant.
 */
#include "cellcode.h"

#include "decimal.h"
#include "fieldvalue.h"

#include <QDate>
#include <QDateTime>

namespace bw::cellcode {

qint64 number(FieldType type, int decimals, const QVariant &v)
{
    switch (type) {
    case FieldType::Integer: return v.toLongLong();
    // 12.5 in a field with two decimals gives 1250, and value() makes 12.50 of it again.
    case FieldType::Decimal: return v.value<Decimal>().unitsAt(decimals);
    case FieldType::Logical: return v.toBool() ? 1 : 0;
    case FieldType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toJulianDay() : 0;
    }
    case FieldType::DateTime:
        // Rows read for a cursor bring their date-times as stamp numbers.
        if (v.metaType().id() == QMetaType::LongLong)
            return v.toLongLong();
        return fieldvalue::stampOf(v.toDateTime());
    default: return 0;
    }
}

QVariant value(FieldType type, int decimals, qint64 n)
{
    switch (type) {
    case FieldType::Integer: return QVariant::fromValue(n);
    case FieldType::Decimal: return QVariant::fromValue(Decimal(n, decimals));
    case FieldType::Logical: return n != 0;
    case FieldType::Date: return n == 0 ? QDate() : QDate::fromJulianDay(n);
    case FieldType::DateTime: return fieldvalue::dateTimeOfStamp(n);
    default: return QVariant();
    }
}

qint64 blank(FieldType type)
{
    // For dates 0 means empty, but dateTimeOfStamp() takes only kNoStamp as empty.
    return type == FieldType::DateTime ? fieldvalue::kNoStamp : 0;
}

bool isCanonical(const Field &field, const QVariant &v)
{
    if (v.isNull())
        return false;
    switch (field.type) {
    case FieldType::Integer: return v.metaType().id() == QMetaType::LongLong;
    case FieldType::Logical: return v.metaType().id() == QMetaType::Bool;
    case FieldType::Date: return v.metaType().id() == QMetaType::QDate;
    case FieldType::Memo: return v.metaType().id() == QMetaType::QString;
    case FieldType::Text: {
        if (v.metaType().id() != QMetaType::QString)
            return false;
        // The type was checked just above, so the string can be read in place without a copy.
        // Empty text is reported as not canonical.
        const QString &text = *static_cast<const QString *>(v.constData());
        return !text.isEmpty() && !text.back().isSpace();
    }
    case FieldType::Decimal:
        // The scale must match as well: 12.5 is equal to 12.50 but not canonical for a field with
        // two decimals.
        return v.metaType() == QMetaType::fromType<Decimal>() && v.value<Decimal>().scale() == field.decimals;
    case FieldType::DateTime: return false;
    }
    return false;
}

} // namespace bw::cellcode
