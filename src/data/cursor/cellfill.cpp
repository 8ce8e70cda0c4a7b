#include "cellfill.h"

namespace bw {

CursorFill::CursorFill(ColumnStore &data, const QList<Field> &fields, std::function<void()> begun,
                       std::function<void()> rowAdded)
    : m_data(data), m_fields(fields), m_begun(std::move(begun)), m_rowAdded(std::move(rowAdded))
{
}

QList<const Field *> CursorFill::begin(const QStringList &columns)
{
    m_begun();
    m_fieldOf.assign(size_t(columns.size()), -1);
    QList<const Field *> targets(columns.size(), nullptr);
    for (int f = 0; f < m_fields.size(); ++f) {
        const qsizetype column = columns.indexOf(m_fields[f].name);
        if (column >= 0 && m_fieldOf[size_t(column)] < 0) {
            m_fieldOf[size_t(column)] = f;
            targets[column] = &m_fields[f];
        }
    }
    return targets;
}

void CursorFill::endRow()
{
    m_data.endRow();
    m_rowAdded();
}

TableLoad::TableLoad(ColumnStore &data, RowIndex &rows, const QList<Field> &fields, qint64 &maxVersion)
    : m_data(data), m_rows(rows), m_fields(fields), m_maxVersion(maxVersion)
{
    m_mark.type = FieldType::Integer;
}

QList<const Field *> TableLoad::begin(const QStringList &columns)
{
    QList<const Field *> targets(columns.size(), nullptr);
    for (int i = 0; i < columns.size(); ++i)
        targets[i] = i < kMarks ? &m_mark : (i - kMarks < m_fields.size() ? &m_fields[i - kMarks] : nullptr);
    return targets;
}

void TableLoad::number(int column, qint64 value)
{
    switch (column) {
    case 0: m_rowid = value; break;
    case 1: m_version = value; break;
    case 2: m_deleted = value != 0; break;
    default: m_data.appendNumber(column - kMarks, value); break;
    }
}

void TableLoad::text(int column, QByteArrayView utf8)
{
    if (column >= kMarks)
        m_data.appendText(column - kMarks, utf8);
}

void TableLoad::string(int column, const QString &text)
{
    if (column >= kMarks)
        m_data.appendText(column - kMarks, text);
}

void TableLoad::endRow()
{
    m_data.endRow();
    m_rows.addStored(m_rowid, m_version, m_deleted);
    m_maxVersion = qMax(m_maxVersion, m_version);
}

} // namespace bw
