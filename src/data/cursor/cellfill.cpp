/*
 * Describes a query result as a table and takes its rows into a column store. Both fillers answer
 * begin() with one target field per result column, where nullptr marks a column without a field,
 * and close each row in endRow(). CursorFill matches columns to fields by name. TableLoad goes by
 * position: leading mark columns carry row id, version and deleted flag, and the row id decides
 * whether the following cells are appended, overwritten or skipped.
 */
#include "cellfill.h"

namespace bw {

TableDef describeResult(const QString &name, const QList<ResultColumn> &columns)
{
    TableDef def;
    def.name = name.trimmed().toLower();
    for (const ResultColumn &column : columns) {
        Field f;
        if (column.source) {
            f = *column.source;
            // A result column takes over its source field's definition, except that it does not
            // generate keys.
            f.autoKey = false;
        } else {
            f.type = column.computed;
        }
        f.name = column.name;
        def.fields << f;
    }
    return def;
}

CursorFill::CursorFill(ColumnStore &data, const QList<Field> &fields,
                       std::function<void(const QList<ResultColumn> &)> begun, std::function<void()> rowAdded)
    : m_data(data), m_fields(fields), m_begun(std::move(begun)), m_rowAdded(std::move(rowAdded))
{
}

QList<const Field *> CursorFill::begin(const QList<ResultColumn> &columns)
{
    m_begun(columns);
    m_fieldOf.assign(size_t(columns.size()), -1);
    QList<const Field *> targets(columns.size(), nullptr);
    for (int f = 0; f < m_fields.size(); ++f) {
        qsizetype column = -1;
        for (qsizetype i = 0; i < columns.size() && column < 0; ++i)
            if (columns[i].name == m_fields[f].name)
                column = i;
        // A column feeds one field at most. Of two fields with the same name the first gets the
        // column and the second stays unmatched; of two columns with the same name only the first
        // is used.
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

TableLoad::TableLoad(ColumnStore &data, RowIndex &rows, const QList<Field> &fields, qint64 &maxVersion,
                     Held held)
    : m_data(data), m_rows(rows), m_fields(fields), m_maxVersion(maxVersion), m_held(std::move(held))
{
    m_mark.type = FieldType::Integer;
}

QList<const Field *> TableLoad::begin(const QList<ResultColumn> &columns)
{
    QList<const Field *> targets(columns.size(), nullptr);
    // Column kMarks belongs to field 0, the next one to field 1; columns beyond the last field get
    // nullptr.
    for (int i = 0; i < columns.size(); ++i)
        targets[i] = i < kMarks ? &m_mark : (i - kMarks < m_fields.size() ? &m_fields[i - kMarks] : nullptr);
    return targets;
}

void TableLoad::number(int column, qint64 value)
{
    switch (column) {
    case 0:
        m_rowid = value;
        // This must arrive before the other cells of the row, which depend on m_pos and m_keep.
        // Without m_held no lookup takes place and every row is appended.
        m_pos = m_held ? m_rows.posOfRowid(value) : -1;
        m_keep = m_pos >= 0 && m_held(m_pos);
        break;
    case 1: m_version = value; break;
    case 2: m_deleted = value != 0; break;
    default:
        if (m_pos < 0)
            m_data.appendNumber(column - kMarks, value);
        else if (!m_keep)
            m_data.setNumber(m_pos, column - kMarks, value);
        break;
    }
}

void TableLoad::text(int column, QByteArrayView utf8)
{
    // Marks are taken through number() only, so text in these columns is dropped.
    if (column < kMarks)
        return;
    if (m_pos < 0)
        m_data.appendText(column - kMarks, utf8);
    else if (!m_keep)
        m_data.setText(m_pos, column - kMarks, utf8);
}

void TableLoad::string(int column, const QString &text)
{
    if (column < kMarks)
        return;
    if (m_pos < 0)
        m_data.appendText(column - kMarks, text);
    else if (!m_keep)
        m_data.setText(m_pos, column - kMarks, text.toUtf8());
}

void TableLoad::endRow()
{
    ++m_read;
    // Kept rows count here too, so the maximum covers each row read.
    m_maxVersion = qMax(m_maxVersion, m_version);
    // A row already present gets its new version and deleted flag even when m_keep left its cells
    // alone.
    if (m_pos >= 0) {
        m_rows.setVersion(m_pos, m_version);
        m_rows.setDeleted(m_pos, m_deleted);
        return;
    }
    // Store and index each gain one row here, because m_pos addresses the same row in both.
    m_data.endRow();
    m_rows.addStored(m_rowid, m_version, m_deleted);
}

} // namespace bw
