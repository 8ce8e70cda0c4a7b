/*
 * Shows a data-layer cursor to the report engine as ReportRows. Each call asks the cursor afresh
 * and nothing is cached, so the cursor must outlive this object.
 */
#include "output/print/cursorrows.h"

#include "data/cursor/cursor.h"
#include "data/values/decimal.h"

namespace bw::output {

CursorRows::CursorRows(const Cursor &cursor)
    : m_cursor(cursor)
{
}

QStringList CursorRows::fieldNames() const
{
    QStringList names;
    for (int f = 0; f < m_cursor.fieldCount(); ++f)
        names.append(m_cursor.fieldName(f));
    return names;
}

int CursorRows::rowCount() const
{
    return m_cursor.count();
}

QVariant CursorRows::value(int row, int field) const
{
    const QVariant v = m_cursor.valueAt(row, field);
    // Display code gets the decimal as text, while decimal() below hands over the Decimal itself,
    // so totals need no parsing.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v;
}

std::optional<Decimal> CursorRows::decimal(int row, int field) const
{
    const QVariant v = m_cursor.valueAt(row, field);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return decimalOf(v);
}

FieldKind CursorRows::fieldKind(int field) const
{
    // The declared type decides, not a sample, so a column of nulls still has its kind. The name
    // matters for Decimal fields alone: "fee_amt" is Money, "hours_qty" is Number.
    const Field &f = m_cursor.field(field);
    switch (f.type) {
    case FieldType::Integer:
        return FieldKind::Integer;
    case FieldType::Decimal:
        return f.name.endsWith(QLatin1String("_amt")) ? FieldKind::Money : FieldKind::Number;
    case FieldType::Logical:
        return FieldKind::Logical;
    case FieldType::Date:
        return FieldKind::Date;
    case FieldType::DateTime:
        return FieldKind::DateTime;
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return FieldKind::Text;
}

} // namespace bw::output
