/*
 * Decides how a field is shown and turns variants into exact decimals for totals. The two
 * ReportRows defaults read through value() and pass the result to kindOf() and decimalOf(), so a
 * source that supplies just names, a count and values gets both, while one that knows its types
 * can override them.
 */
#include "output/engine/reportrows.h"

#include <QDate>
#include <QDateTime>

namespace bw::output {

FieldKind ReportRows::fieldKind(int field) const
{
    const QString name = fieldNames().value(field);
    QVariant sample;
    const int rows = rowCount();
    // Stops at the first value that is not null and gives up after 50 rows, so a large set is not
    // read through. If all were null, the name and whatever type the last null carries decide.
    for (int row = 0; row < rows && row < 50; ++row) {
        sample = value(row, field);
        if (!sample.isNull())
            break;
    }
    return kindOf(name, sample);
}

std::optional<Decimal> ReportRows::decimal(int row, int field) const
{
    return decimalOf(value(row, field));
}

std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Decimal::fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // 15 significant digits undo the binary noise of a stored decimal.
        const double d = value.toDouble();
        // A stored 0.30000000000000004 becomes "0.3". A small value such as 0.00001 comes out as
        // "1e-05", so it is written again in fixed notation before parsing.
        const QString text = QString::number(d, 'g', 15);
        return Decimal::parse(text.contains(QLatin1Char('e')) ? QString::number(d, 'f', Decimal::MaxScale) : text);
    }
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty() ? std::nullopt : Decimal::parse(value.toString());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return std::nullopt;
}

FieldKind kindOf(const QString &fieldName, const QVariant &sample)
{
    const QString name = fieldName.toLower();
    // These two suffixes outrank the sample's type: an integer 1 in a _flg field is Logical. The
    // suffixes further down count only when the type settles nothing, so a _dte field holding a
    // QDateTime stays DateTime.
    if (name.endsWith(QLatin1String("_amt")))
        return FieldKind::Money;
    if (name.endsWith(QLatin1String("_flg")))
        return FieldKind::Logical;
    switch (sample.metaType().id()) {
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::Bool:
        return FieldKind::Logical;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Number;
    default:
        break;
    }
    if (name.endsWith(QLatin1String("_dte")))
        return FieldKind::Date;
    if (name.endsWith(QLatin1String("_pk")) || name.endsWith(QLatin1String("_fk"))
        || name.endsWith(QLatin1String("_seq")) || name.endsWith(QLatin1String("_num")))
        return FieldKind::Integer;
    if (name.endsWith(QLatin1String("_qty")) || name.endsWith(QLatin1String("_val")))
        return FieldKind::Number;
    return FieldKind::Text;
}

} // namespace bw::output
