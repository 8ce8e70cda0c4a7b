/*
 * Stores rows as lists of values that are read by position.
 */
#include "output/engine/memoryrows.h"

namespace bw::output {

MemoryRows::MemoryRows(QStringList fields)
    : m_fields(std::move(fields))
{
}

QVariant MemoryRows::value(int row, int field) const
{
    // A row out of range gives a null value, as does a field past the end of a short row.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(field);
}

void MemoryRows::setFields(const QStringList &fields)
{
    // Stored rows match the old fields by position, so they go when the fields change.
    m_fields = fields;
    m_rows.clear();
}

void MemoryRows::append(const QVariantList &row)
{
    m_rows.append(row);
}

} // namespace bw::output
