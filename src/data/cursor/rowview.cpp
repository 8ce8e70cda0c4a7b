/*
 * Answers queries about one row by passing them to the cursor; a field index out of range gives an
 * invalid QVariant instead.
 */
#include "rowview.h"

#include "cursor.h"

namespace bw {

QVariant RowView::value(int field) const
{
    return field < 0 || field >= m_cursor.fieldCount() ? QVariant() : m_cursor.valueOf(m_position, field);
}

QVariant RowView::value(const QString &field) const
{
    return value(m_cursor.fieldIndex(field));
}

int RowView::recno() const
{
    return m_cursor.m_rows.recno(m_position);
}

bool RowView::isDeleted() const
{
    return m_cursor.deletedOf(m_position);
}

} // namespace bw
